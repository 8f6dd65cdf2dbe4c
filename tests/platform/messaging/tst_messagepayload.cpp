#include "platform/messaging/messagepayload.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// JSON written with single quotes, for readability in tables.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}
} // namespace

class TestMessagePayload : public QObject
{
    Q_OBJECT
private slots:
    void everyKindTravelsWithItsFields_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("image") << int(BodyKind::Image);
        QTest::newRow("video") << int(BodyKind::Video);
        QTest::newRow("voice") << int(BodyKind::Voice);
        QTest::newRow("file") << int(BodyKind::File);
        QTest::newRow("location") << int(BodyKind::Location);
        QTest::newRow("command") << int(BodyKind::Command);
        QTest::newRow("text with extension") << int(BodyKind::Text);
    }

    void everyKindTravelsWithItsFields()
    {
        QFETCH(int, kind);
        MessageBody b;
        b.kind = BodyKind(kind);
        if (b.kind == BodyKind::Command) {
            b.text = u"refresh"_s;
        } else if (b.kind == BodyKind::Location) {
            b.latitude = 39.9;
            b.longitude = 116.4;
            b.address = u"北京市海淀区"_s;
        } else if (b.kind != BodyKind::Text) {
            b.remotePath = u"https://up.example.com/chat/files/7"_s;
            b.thumbnailRemotePath = u"https://up.example.com/chat/files/8"_s;
            b.displayName = u"报告 2024.pdf"_s;
            b.fileLength = 123'456;
            b.size = QSizeF(400, 300);
            b.thumbnailSize = QSizeF(120, 90);
            b.duration = 12;
            b.localPath = u"/home/me/secret.amr"_s; // stays on this device
        } else {
            b.text = u"你好"_s;
        }
        const QJsonObject ext {{u"isPlayed"_s, true}};
        const QByteArray wire = MessagePayload::encode(b, ext);
        QVERIFY(!wire.contains("secret"));
        QCOMPARE(QJsonDocument::fromJson(wire).object().value(u"v"_s).toInt(), 1);

        const MessagePayload::Decoded d
            = MessagePayload::decode(MessagePayload::plainBody(b), wire);
        QVERIFY(d.readable);
        QCOMPARE(d.ext, ext);
        QCOMPARE(d.body.kind, b.kind);
        QCOMPARE(d.body.text, b.text);
        QCOMPARE(d.body.remotePath, b.remotePath);
        QCOMPARE(d.body.thumbnailRemotePath, b.thumbnailRemotePath);
        QCOMPARE(d.body.displayName, b.displayName);
        QCOMPARE(d.body.fileLength, b.fileLength);
        QCOMPARE(d.body.size, b.size);
        QCOMPARE(d.body.thumbnailSize, b.thumbnailSize);
        QCOMPARE(d.body.duration, b.duration);
        QCOMPARE(d.body.latitude, b.latitude);
        QCOMPARE(d.body.longitude, b.longitude);
        QCOMPARE(d.body.address, b.address);
        QVERIFY(d.body.localPath.isEmpty());
    }

    void aPlainTextNeedsNoPayload()
    {
        QVERIFY(MessagePayload::encode(MessageBody::textBody(u"hi"_s), {}).isEmpty());
        const auto d = MessagePayload::decode(u"hi [:D]"_s, {});
        QVERIFY(d.readable);
        QCOMPARE(d.body.kind, BodyKind::Text);
        QCOMPARE(d.body.text, u"hi [:D]"_s);
    }

    void aDamagedPayloadKeepsTheMessageWithItsBody_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("not json") << QByteArray("{\"v\":1,\"kind\":");
        QTest::newRow("an array") << QByteArray("[1,2]");
        QTest::newRow("no version") << json("{'kind':'image'}");
        QTest::newRow("version as text") << json("{'v':'1','kind':'image'}");
        QTest::newRow("fractional version") << json("{'v':1.5,'kind':'image'}");
        QTest::newRow("unknown kind") << json("{'v':1,'kind':'hologram'}");
        QTest::newRow("kind as number") << json("{'v':1,'kind':2}");
        QTest::newRow("null") << QByteArray("null");
    }

    void aDamagedPayloadKeepsTheMessageWithItsBody()
    {
        QFETCH(QByteArray, payload);
        const auto d = MessagePayload::decode(u"原文"_s, payload);
        QVERIFY(!d.readable);
        QCOMPARE(d.body.kind, BodyKind::Text);
        QCOMPARE(d.body.text, u"原文"_s);
    }

    void outOfRangeValuesReadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("duration");
        QTest::addColumn<double>("latitude");
        QTest::newRow("file address") << json("{'v':1,'kind':'voice','url':'file:///etc/passwd'}")
                                      << QString() << qint64(0) << 0 << 0.0;
        QTest::newRow("relative address")
            << json("{'v':1,'kind':'voice','url':'../../x'}") << QString() << qint64(0) << 0 << 0.0;
        QTest::newRow("negatives") << json("{'v':1,'kind':'voice','length':-5,'duration':-3}")
                                   << QString() << qint64(0) << 0 << 0.0;
        QTest::newRow("huge") << json("{'v':1,'kind':'voice','length':1e300,'duration':1e12}")
                              << QString() << qint64(0) << 0 << 0.0;
        QTest::newRow("wrong types") << json("{'v':1,'kind':'voice','url':5,'length':'9'}")
                                     << QString() << qint64(0) << 0 << 0.0;
        QTest::newRow("latitude past the pole")
            << json("{'v':1,'kind':'location','lat':91,'lng':10}") << QString() << qint64(0) << 0
            << 0.0;
        QTest::newRow("a later version keeps what it shares")
            << json("{'v':2,'kind':'voice','url':'https://h/a','length':3,'duration':2,'new':1}")
            << u"https://h/a"_s << qint64(3) << 2 << 0.0;
    }

    void outOfRangeValuesReadAsNothing()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, url);
        QFETCH(qint64, length);
        QFETCH(int, duration);
        QFETCH(double, latitude);
        const auto d = MessagePayload::decode(u"x"_s, payload);
        QVERIFY(d.readable);
        QCOMPARE(d.body.remotePath, url);
        QCOMPARE(d.body.fileLength, length);
        QCOMPARE(d.body.duration, duration);
        QCOMPARE(d.body.latitude, latitude);
    }
};

QTEST_GUILESS_MAIN(TestMessagePayload)
#include "tst_messagepayload.moc"
