/*
 * Tests DiskCacheHelper, which stores JSON values and models in the shared DiskCache with either a
 * default timeout or no timeout. The init step gives each test a fresh data directory and a
 * freshly reset shared cache, and pins the clock to a fixed time. Tests then call Clock::advance
 * to make entries expire. Two small model classes check that an archived model comes back only as
 * the class it was stored as.
 */
#include "kit/categories/diskcache_helper.h"
#include "platform/core/clock.h"
#include "support/testdatadir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

// A model with two properties, enough to see an archive go round through the disk cache.
class DiskCacheProbeModel final : public ATCModel
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int count MEMBER count)
public:
    // A Q_INVOKABLE default constructor lets Qt's meta-object system create the model when an
    // archive is read back.
    Q_INVOKABLE DiskCacheProbeModel() = default;
    // Both fields are exposed as properties, which is how their values travel through the archive.
    QString name;
    int count = 0;
};
ZT_REGISTER_MODEL(DiskCacheProbeModel)
ZT_DEFINE_MODEL(DiskCacheProbeModel)

class OtherProbeModel final : public ATCModel
{
    Q_OBJECT
public:
    Q_INVOKABLE OtherProbeModel() = default;
};
ZT_REGISTER_MODEL(OtherProbeModel)
ZT_DEFINE_MODEL(OtherProbeModel)

class TestDiskCacheHelper : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The directory is created before the shared cache is reset, so the new cache starts
        // against this test's directory.
        m_dir = std::make_unique<TestDataDir>();
        DiskCache::resetShared();
        // A fixed time means expiry depends only on the test's own advance calls.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'600'000'000));
    }
    void cleanup()
    {
        // The shared cache is reset while its data directory still exists, and the real clock is
        // restored for the next test.
        DiskCache::resetShared();
        Clock::setReal();
        m_dir.reset();
    }

    void jsonValuesGoRound_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("object") << QJsonValue(
            QJsonObject {{QStringLiteral("a"), 1}, {QStringLiteral("名"), QStringLiteral("值")}});
        QTest::newRow("array") << QJsonValue(QJsonArray {1, QStringLiteral("x"), QJsonValue()});
        QTest::newRow("text") << QJsonValue(QStringLiteral("12345"));
        QTest::newRow("number") << QJsonValue(2.5);
        QTest::newRow("bool") << QJsonValue(true);
        // JSON null round-trips as null, which stays distinct from the undefined value that means
        // nothing is stored.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }
    void jsonValuesGoRound()
    {
        QFETCH(QJsonValue, value);
        QVERIFY(DiskCacheHelper::setJson(value, QStringLiteral("k")));
        QCOMPARE(DiskCacheHelper::jsonForKey(QStringLiteral("k")), value);
    }

    void defaultTimeOutAndForever()
    {
        QVERIFY(DiskCacheHelper::setJson(QJsonValue(1), QStringLiteral("day")));
        QVERIFY(DiskCacheHelper::setForeverJson(QJsonValue(2), QStringLiteral("always")));
        // Exactly one day later the default-timeout entry has expired, so that timeout is at most
        // a day, while the forever entry is still there.
        Clock::advance(std::chrono::seconds(86'400));
        QVERIFY(DiskCacheHelper::jsonForKey(QStringLiteral("day")).isUndefined());
        QCOMPARE(DiskCacheHelper::jsonForKey(QStringLiteral("always")), QJsonValue(2));
    }

    void missingOrForeignBytesReadAsNothing()
    {
        QVERIFY(DiskCacheHelper::jsonForKey(QStringLiteral("none")).isUndefined());
        // Bytes written straight into the cache that are not a stored value read back as undefined
        // JSON and as no model.
        QVERIFY(DiskCache::shared().set(QStringLiteral("raw"), QByteArray("\xff\xff\x01", 3)));
        QVERIFY(DiskCacheHelper::jsonForKey(QStringLiteral("raw")).isUndefined());
        QVERIFY(!DiskCacheHelper::objectForKey<DiskCacheProbeModel>(QStringLiteral("raw")));
        // An empty key is refused.
        QVERIFY(!DiskCacheHelper::setJson(QJsonValue(1), QString()));
        // Storing nothing under a key removes what was there.
        QVERIFY(DiskCacheHelper::setJson(QJsonValue(1), QStringLiteral("k")));
        QVERIFY(DiskCacheHelper::setJson(QJsonValue(QJsonValue::Undefined), QStringLiteral("k")));
        QVERIFY(!DiskCache::shared().contains(QStringLiteral("k")));
    }

    void modelsGoRoundAndKeepTheirClass()
    {
        DiskCacheProbeModel model;
        model.name = QStringLiteral("课程");
        model.count = 7;
        QVERIFY(DiskCacheHelper::setForeverObject(&model, QStringLiteral("m")));
        // A year later the forever entry still reads back.
        Clock::advance(std::chrono::hours(24 * 365));
        const auto back = DiskCacheHelper::objectForKey<DiskCacheProbeModel>(QStringLiteral("m"));
        QVERIFY(back);
        QCOMPARE(back->name, model.name);
        QCOMPARE(back->count, 7);
        // Asked for another class, the archive gives nothing.
        QVERIFY(!DiskCacheHelper::objectForKey<OtherProbeModel>(QStringLiteral("m")));
        // Storing a null model pointer succeeds and clears the key, so the next read gives
        // nothing.
        QVERIFY(DiskCacheHelper::setObject(ATCModelPtr(), QStringLiteral("m")));
        QVERIFY(!DiskCacheHelper::objectForKey<DiskCacheProbeModel>(QStringLiteral("m")));
    }

private:
    std::unique_ptr<TestDataDir> m_dir;
};

QTEST_GUILESS_MAIN(TestDiskCacheHelper)
#include "tst_diskcache_helper.moc"
