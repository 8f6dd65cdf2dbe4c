/*
 * Checks LumoSDKHelper's message builders against FakeMessaging: each slot starts logged in as
 * zt_amy so builders can fill the sender, then checks kind, fields and local files of the returned
 * messages. init installs the fake, registers the account and waits for the login answer; cleanup
 * resets Services before dropping the data directory.
 */
#include "chat/kit/helper/lumosdkhelper.h"
#include "platform/services/services.h"
#include "support/fakes/fakemessaging.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBuilders : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;

    // Yields an empty array when the file cannot be opened, so a missing file fails the comparison
    // instead of throwing.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        FakeMessaging chat = FakeMessaging::install();
        chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        bool done = false;
        chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        // Login answers through a callback, so the event loop runs until it does.
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
    }
    void cleanup()
    {
        Services::reset();
        m_data.reset();
    }

    void aTextGoesWithCodesAndItsExtension()
    {
        const QJsonObject ext {{u"em_expression_id"_s, u"e3"_s}, {u"em_is_big_expression"_s, true}};
        const MessagePtr m
            = LumoSDKHelper::sendTextMessage(u"好的😃"_s, u"zt_kefu"_s, ChatType::Chat, ext);
        QCOMPARE(m->body.kind, BodyKind::Text);
        // The emoji becomes its bracketed code in the body, while the extension is kept as given.
        QCOMPARE(m->body.text, u"好的[:D]"_s);
        QCOMPARE(m->ext, ext);
        QCOMPARE(m->conversationId, u"zt_kefu"_s);
        // In a single chat the recipient is the conversation, and the sender is the logged-in
        // account.
        QCOMPARE(m->to, m->conversationId);
        QCOMPARE(m->from, u"zt_amy"_s);
        QCOMPARE(m->status, MessageStatus::Pending);
        QVERIFY(!m->messageId.isEmpty());
        QCOMPARE(
            LumoSDKHelper::sendTextMessage(u"x"_s, u"room"_s, ChatType::ChatRoom, {})->chatType,
            ChatType::ChatRoom);
    }

    void picturesKeepTheirBytesOrBecomeJpeg()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        // Data is stored byte for byte as given, and its size is read from the image, 64 by 48.
        const MessagePtr library
            = LumoSDKHelper::sendImageMessageWithImageData(png, u"zt_kefu"_s, ChatType::Chat, {});
        QCOMPARE(library->body.kind, BodyKind::Image);
        QCOMPARE(library->body.displayName, u"image.png"_s);
        QCOMPARE(read(library->body.localPath), png);
        QCOMPARE(library->body.size, QSizeF(64, 48));

        // An image is re-encoded as JPEG though its name stays image.png, and lands in a separate
        // file.
        const MessagePtr camera
            = LumoSDKHelper::sendImageMessageWithImage(image, u"zt_kefu"_s, ChatType::Chat, {});
        QCOMPARE(camera->body.displayName, u"image.png"_s);
        QCOMPARE(QImageReader(camera->body.localPath).format(), QByteArray("jpeg"));
        QVERIFY(camera->body.localPath != library->body.localPath);
    }

    void mediaAndPlacesAreBuiltAsGiven()
    {
        // Video keeps the caller's path; the voice duration and the location's address and
        // latitude pass through unchanged.
        const MessagePtr video = LumoSDKHelper::sendVideoMessageWithURL(
            QUrl::fromLocalFile(u"/tmp/clip.mp4"_s), u"zt_kefu"_s, ChatType::Chat, {});
        QCOMPARE(video->body.kind, BodyKind::Video);
        QCOMPARE(video->body.localPath, u"/tmp/clip.mp4"_s);
        QCOMPARE(video->body.displayName, u"video.mp4"_s);

        const MessagePtr voice = LumoSDKHelper::sendVoiceMessageWithLocalPath(
            u"/tmp/v.amr"_s, 7, u"zt_kefu"_s, ChatType::Chat, {});
        QCOMPARE(voice->body.kind, BodyKind::Voice);
        QCOMPARE(voice->body.displayName, u"audio"_s);
        QCOMPARE(voice->body.duration, 7);

        const MessagePtr place = LumoSDKHelper::sendLocationMessageWithLatitude(
            39.9, 116.4, u"北京"_s, u"zt_kefu"_s, ChatType::Chat, {});
        QCOMPARE(place->body.kind, BodyKind::Location);
        QCOMPARE(place->body.address, u"北京"_s);
        QCOMPARE(place->body.latitude, 39.9);
    }
};

QTEST_MAIN(TestBuilders)
#include "tst_builders.moc"
