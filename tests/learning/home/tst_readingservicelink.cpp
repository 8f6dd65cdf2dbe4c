#include "kit/categories/stringmd5.h"
#include "learning/home/readingservicelink.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
const ReadingServiceLink::Config kConfig {u"0123456789abcdefghijk"_s, u"http://read.example.com/"_s,
    u"http%3a%2f%2fread.example.com%2fhome%3fa%3d1"_s};

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The keys of the link's query, each decoded once.
QMap<QString, QString> queryOf(const QUrl &link)
{
    QMap<QString, QString> keys;
    const QByteArray query = link.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        keys.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))),
            QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
    }
    return keys;
}
} // namespace

// The sign-on link: signed over name, signing text and GMT hour; the name cannot break out of
// its key; the landing address goes in exactly as configured.
class TestReadingServiceLink final : public QObject
{
    Q_OBJECT

private slots:
    void link_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("signedName"); // what the signature covers
        QTest::addColumn<QString>("hour");
        const QDateTime utc(QDate(2024, 3, 5), QTime(23, 59, 59), QTimeZone::utc());
        // The same instant in Beijing time is already the next day there.
        const QDateTime beijing = utc.toTimeZone(QTimeZone("Asia/Shanghai"));
        QTest::newRow("learner, late hour") << u"amy"_s << utc << u"amy"_s << u"2024030523"_s;
        QTest::newRow("local time zone counts as GMT")
            << u"amy"_s << beijing << u"amy"_s << u"2024030523"_s;
        QTest::newRow("next hour") << u"amy"_s << utc.addSecs(1) << u"amy"_s << u"2024030600"_s;
        QTest::newRow("guest") << QString() << utc << u"youke"_s << u"2024030523"_s;
        QTest::newRow("name with keys and Chinese")
            << u"张&redirecturl=evil#x"_s << utc << u"张&redirecturl=evil#x"_s << u"2024030523"_s;
    }
    void link()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, at);
        QFETCH(QString, signedName);
        QFETCH(QString, hour);

        const QUrl link = ReadingServiceLink::build(kConfig, name, at);
        QVERIFY(link.isValid());
        QCOMPARE(link.scheme(), u"http"_s);
        QCOMPARE(link.host(), u"read.example.com"_s);
        QCOMPARE(link.path(), u"/api/Authentification/UnityAuth"_s);
        QVERIFY(!link.hasFragment());

        const auto keys = queryOf(link);
        QCOMPARE(keys.keys(), (QStringList {u"loginname"_s, u"redirecturl"_s, u"signkey"_s}));
        QCOMPARE(keys.value(u"loginname"_s), signedName);
        QCOMPARE(keys.value(u"signkey"_s), md5((signedName + kConfig.signText + hour).toUtf8()));
        QCOMPARE(ReadingServiceLink::signKey(signedName, kConfig.signText, hour),
            keys.value(u"signkey"_s));
        // Stored encoded and not encoded again: one decoding gives the landing page. (The URL
        // type writes hex digits in upper case, which means the same.)
        const QByteArray sent = link.toEncoded();
        QVERIFY(
            sent.toLower().endsWith(QByteArray("&redirecturl=" + kConfig.landingAddress.toUtf8())));
        QVERIFY(!sent.contains("%25"));
        QCOMPARE(keys.value(u"redirecturl"_s), u"http://read.example.com/home?a=1"_s);
    }

    // The signature changes with the hour and nothing else of the time.
    void signatureFollowsTheHour()
    {
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
        const auto key = [](const QDateTime &at) {
            return queryOf(ReadingServiceLink::build(kConfig, u"amy"_s, at)).value(u"signkey"_s);
        };
        QCOMPARE(key(start.addSecs(3599)), key(start));
        QVERIFY(key(start.addSecs(3600)) != key(start));
    }
};

QTEST_GUILESS_MAIN(TestReadingServiceLink)
#include "tst_readingservicelink.moc"
