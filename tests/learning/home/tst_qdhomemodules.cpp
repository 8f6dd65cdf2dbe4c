/*
 * Checks the functions of QDHomeModules that turn the cached "modules" JSON into the home grid.
 * They decide which tiles appear and in what order for internal accounts and guests, and which
 * fields each tile carries to decide what it opens. They also give the picture names start-up
 * prepares and the tile height for a screen size. titles() flattens each entry to
 * "title:imageName", so one list comparison checks order and pictures together.
 */
#include "api/model/home.h"
#include "learning/home/mycollectionviewcell.h"
#include "learning/home/qdhomemodules.h"

#include <QImage>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every area is present: teacher_area shows for internal accounts only and news_area for guests
// only, while the discovery tile appears even though discovery_area is an empty array.
const QByteArray kModules
    = R"({)"
      R"("study_area":{"id":"s1","name":"学习园地","storyboardID":"QDTopicViewControler"},)"
      R"("teacher_area":{"id":"t1","name":"名师讲堂"},)"
      R"("news_area":{"id":"n1","name":"新闻动态"},)"
      R"("reading_area":{"title":"数字阅读","url":"http://example.com/read"},)"
      R"("discovery_area":[]})";

QStringList titles(const ATCModelList &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << QDHomeModules::titleOf(*e) + u':' + QDHomeModules::imageNameOf(*e);
    return out;
}

} // namespace

class TestQDHomeModules final : public QObject
{
    Q_OBJECT

private slots:
    // Fixed tiles stay when modules are missing or malformed. With nothing usable, a guest gets
    // three and an internal account five, with discovery and feedback in a different order. Areas
    // of the wrong JSON type are dropped like missing ones.
    void entries_data()
    {
        QTest::addColumn<QByteArray>("modules");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("internal, every area")
            << kModules << true
            << QStringList {u"培训任务:home_train"_s, u"最近下载:home_down"_s,
                   u"微课视频:home_weike"_s, u"名师讲堂:home_teacher"_s, u"发现:home_find"_s,
                   u"数字阅读:home_read.png"_s, u"学习园地:home_study"_s, u"意见反馈:home_feed"_s};
        QTest::newRow("guest, every area")
            << kModules << false
            << QStringList {u"新闻动态:home_news"_s, u"微课视频:home_weike"_s,
                   u"学习园地:home_study"_s, u"数字阅读:home_read.png"_s, u"意见反馈:home_feed"_s,
                   u"发现:home_find"_s};
        QTest::newRow("guest, nothing cached")
            << QByteArray() << false
            << QStringList {u"微课视频:home_weike"_s, u"意见反馈:home_feed"_s, u"发现:home_find"_s};
        QTest::newRow("internal, modules not an object")
            << QByteArray("[1]") << true
            << QStringList {u"培训任务:home_train"_s, u"最近下载:home_down"_s,
                   u"微课视频:home_weike"_s, u"发现:home_find"_s, u"意见反馈:home_feed"_s};
        QTest::newRow("guest, areas of the wrong kind")
            << QByteArray(R"({"news_area":"x","study_area":[],"reading_area":null})") << false
            << QStringList {u"微课视频:home_weike"_s, u"意见反馈:home_feed"_s, u"发现:home_find"_s};
    }
    void entries()
    {
        QFETCH(QByteArray, modules);
        QFETCH(bool, internal);
        QFETCH(QStringList, expected);
        // Empty input becomes an undefined value, array text an array and anything else an object,
        // so entries() meets each shape the cache may hold.
        const QJsonValue value = modules.isEmpty() ? QJsonValue(QJsonValue::Undefined)
            : QJsonDocument::fromJson(modules).isArray()
            ? QJsonValue(QJsonDocument::fromJson(modules).array())
            : QJsonValue(QJsonDocument::fromJson(modules).object());
        QCOMPARE(titles(QDHomeModules::entries(value, internal)), expected);
    }

    // What a tile opens is decided by these fields: server areas keep their id and screen, the
    // fixed tiles and the reading tile name theirs.
    void entriesCarryWhatTheyOpen()
    {
        // The indices follow the "internal, every area" row: 0 training, 1 downloads, 5 reading, 6
        // study area, 7 feedback.
        const QJsonObject modules = QJsonDocument::fromJson(kModules).object();
        const ATCModelList inner = QDHomeModules::entries(modules, true);
        const auto train = inner.at(0).objectCast<QDCommonChannel>();
        QCOMPARE(train->storyboardID, u"QDTrainViewController"_s);
        QCOMPARE(train->desc, u"在这里你可以完成培训任务"_s);
        QVERIFY(train->id.isEmpty());
        QCOMPARE(inner.at(1).objectCast<QDCommonChannel>()->storyboardID, u"down"_s);
        QCOMPARE(inner.at(5).objectCast<QDReadModel>()->storyboardID, u"read"_s);
        const auto study = inner.at(6).objectCast<QDCommonChannel>();
        QCOMPARE(study->id, u"s1"_s);
        QCOMPARE(study->storyboardID, u"QDTopicViewControler"_s);
        QCOMPARE(inner.at(7).objectCast<QDCommonChannel>()->storyboardID, u"feed"_s);

        const ATCModelList guest = QDHomeModules::entries(modules, false);
        // For a guest the reading tile sits at index 3 and names the web screen instead of "read".
        QCOMPARE(guest.at(3).objectCast<QDReadModel>()->storyboardID, u"QDWebViewController"_s);
    }

    // Start-up prepares these pictures before the grid asks: every tile's picture is among them
    // and is a bundled one, fitted to the tile.
    void pictureNamesCoverEveryTile()
    {
        // Beyond covering every tile, each name must load as a picture whose longer side equals
        // kPictureSide, and a second load must return the same cached image, with an equal
        // cacheKey.
        const QStringList names = QDHomeModules::pictureNames();
        const QJsonObject modules = QJsonDocument::fromJson(kModules).object();
        for (bool internal : {true, false}) {
            for (const ATCModelPtr &entry : QDHomeModules::entries(modules, internal)) {
                const QString name = QDHomeModules::imageNameOf(*entry);
                QVERIFY2(names.contains(name), qPrintable(name));
            }
        }
        for (const QString &name : names) {
            const QImage picture = myCollectionViewCell::tilePicture(name);
            QVERIFY2(!picture.isNull(), qPrintable(name));
            QCOMPARE(qMax(picture.width(), picture.height()), myCollectionViewCell::kPictureSide);
            QCOMPARE(myCollectionViewCell::tilePicture(name).cacheKey(), picture.cacheKey());
        }
    }

    // Height depends on both screen size and account kind: at 375x667 an internal grid gets 108
    // and a guest grid 144, while at 320x568 the internal one is the taller.
    void tileHeight_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<int>("expected");
        QTest::newRow("375x667 internal") << QSizeF(375, 667) << true << 108;
        QTest::newRow("375x667 guest") << QSizeF(375, 667) << false << 144;
        QTest::newRow("320x568 internal") << QSizeF(320, 568) << true << 120;
        QTest::newRow("320x568 guest") << QSizeF(320, 568) << false << 118;
        QTest::newRow("320x480") << QSizeF(320, 480) << false << 120;
    }
    void tileHeight()
    {
        QFETCH(QSizeF, screen);
        QFETCH(bool, internal);
        QFETCH(int, expected);
        QCOMPARE(QDHomeModules::tileHeight(screen, internal), expected);
    }
};

QTEST_MAIN(TestQDHomeModules)
#include "tst_qdhomemodules.moc"
