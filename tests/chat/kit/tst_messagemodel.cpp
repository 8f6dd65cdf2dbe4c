/*
 * Checks LumoMessageModel, the per-row view of a chat message, across text, picture, voice, file
 * and location bodies. Each slot builds a ChatMessage through messageWith and wraps it in a model.
 * Status and read state are read from the message itself, so a change to the message after the
 * model exists is visible through it. Picture rows use the shared PictureThumbnails cache: a row
 * starts without a thumbnail, one load decodes it at the row's thumbnail size, and a later row for
 * the same file finds it there. Pictures are blue PNGs in a temporary directory owned by the test
 * object.
 */
#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/model/picturethumbnails.h"
#include "support/waits.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Direction decides the sender: Send makes "zt_amy" the from field, and Receive makes it
// "zt_kefu".
MessagePtr messageWith(const MessageBody &body, MessageDirection direction)
{
    auto m = ChatMessage::create(u"zt_kefu"_s, u"zt_amy"_s, u"zt_kefu"_s, body);
    m->direction = direction;
    m->from = direction == MessageDirection::Send ? u"zt_amy"_s : u"zt_kefu"_s;
    return m;
}
} // namespace

class TestMessageModel : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Writes a blue width × height PNG named like "400x300.png" and returns its path, so each size
    // gets its own file.
    QString picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = m_dir.filePath(u"%1x%2.png"_s.arg(width).arg(height));
        image.save(path);
        return path;
    }

private slots:
    void textsShowTheirEmojiAndDirection()
    {
        // "[:D]" is the wire code for 😃, so the model's text shows the emoji in place of the code.
        MessagePtr sent = messageWith(MessageBody::textBody(u"好的[:D]"_s), MessageDirection::Send);
        LumoMessageModel model(sent);
        QVERIFY(model.isSender());
        QCOMPARE(model.bodyType(), BodyKind::Text);
        QCOMPARE(model.text(), u"好的😃"_s);
        QCOMPARE(model.nickname(), u"zt_amy"_s);
        // A fresh model reports -1 as its cell height.
        QCOMPARE(model.cellHeight(), -1.0);
        QVERIFY(model.fileLocalPath().isNull());
        QVERIFY(
            !LumoMessageModel(messageWith(MessageBody::textBody(u"x"_s), MessageDirection::Receive))
                 .isSender());

        // State is read through from the message, not copied.
        QCOMPARE(model.messageStatus(), MessageStatus::Pending);
        sent->status = MessageStatus::Delivered;
        sent->isReadAcked = true;
        QCOMPARE(model.messageStatus(), MessageStatus::Delivered);
        QVERIFY(model.isMessageRead());
        model.setIsMessageRead(false); // the model's own flag is never what it answers
        QVERIFY(model.isMessageRead());
    }

    // The thumbnail keeps the aspect ratio and is scaled down to an area of at most 40000. For 400
    // × 300 = 120000, the factor is √(40000 / 120000) ≈ 0.57735, giving 230.94 × 173.21. A 4032 ×
    // 3024 photo has the same ratio and ends the same. 200 × 200 is exactly 40000 and 30 × 20 is
    // under it, so both stay as they are.
    void picturesGetAThumbnailOfAtMostFortyThousandPoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("thumbnail");
        QTest::newRow("400 x 300") << 400 << 300 << QSizeF(230.94, 173.21);
        QTest::newRow("200 x 200 is its own") << 200 << 200 << QSizeF(200, 200);
        QTest::newRow("small") << 30 << 20 << QSizeF(30, 20);
        QTest::newRow("12-megapixel photo") << 4032 << 3024 << QSizeF(230.94, 173.21);
    }

    void picturesGetAThumbnailOfAtMostFortyThousandPoints()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSizeF, thumbnail);
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = picture(width, height);
        body.size = QSizeF(width, height);
        body.remotePath = u"https://up.example/1"_s;
        // The cache is shared across slots and rows, so it is emptied first; otherwise a thumbnail
        // from an earlier row could already be at hand.
        PictureThumbnails::shared().clear();
        LumoMessageModel model(messageWith(body, MessageDirection::Receive));
        // The row holds no photo: its picture comes later, decoded at the row's size.
        QVERIFY(model.image().isNull());
        QVERIFY(model.thumbnailImage().isNull());
        QImage decoded;
        QObject receiver;
        // The receiver is the callback's context object. The picture arrives later, hence the QTRY
        // wait.
        PictureThumbnails::shared().load(body.localPath, model.thumbnailImageSize(), &receiver,
            [&decoded](const QImage &picture) { decoded = picture; });
        QTRY_VERIFY_WITH_TIMEOUT(!decoded.isNull(), TestWaits::kTryMs);
        // The decoded size is compared with the thumbnail size rounded to whole pixels: 230.94 ×
        // 173.21 becomes 231 × 173.
        QCOMPARE(QSizeF(decoded.size()), model.thumbnailImageSize().toSize());
        // A row built again finds it at hand.
        const LumoMessageModel again(messageWith(body, MessageDirection::Receive));
        QCOMPARE(again.thumbnailImage(), decoded);
        QVERIFY(qAbs(model.thumbnailImageSize().width() - thumbnail.width()) < 0.01);
        QVERIFY(qAbs(model.thumbnailImageSize().height() - thumbnail.height()) < 0.01);
        QCOMPARE(model.imageSize(), QSizeF(width, height));
        QCOMPARE(model.fileURLPath(), u"https://up.example/1"_s);
        QCOMPARE(model.fileLocalPath(), body.localPath);
    }

    // A sent picture names no address even with remotePath set. A local file that does not exist
    // gives a null image, a null thumbnail and a 0 × 0 thumbnail size.
    void onlyAReceivedPictureNamesItsAddressAndAMissingFileLeavesItEmpty()
    {
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = m_dir.filePath(u"missing.png"_s);
        body.remotePath = u"https://up.example/2"_s;
        LumoMessageModel sent(messageWith(body, MessageDirection::Send));
        QVERIFY(sent.fileURLPath().isEmpty());
        QVERIFY(sent.image().isNull());
        QVERIFY(sent.thumbnailImage().isNull());
        QCOMPARE(sent.thumbnailImageSize(), QSizeF(0, 0));
    }

    void voiceStartsPlayedOnlyWhenMarked()
    {
        MessageBody body;
        body.kind = BodyKind::Voice;
        body.duration = 7;
        auto marked = messageWith(body, MessageDirection::Receive);
        // Only the "isPlayed" key in the message's ext map marks a voice as played; the same body
        // without it is unplayed.
        marked->ext.insert(u"isPlayed"_s, true);
        const LumoMessageModel played(marked);
        QVERIFY(played.isMediaPlayed());
        QVERIFY(!played.isMediaPlaying());
        QCOMPARE(played.mediaDuration(), 7.0);
        QVERIFY(!LumoMessageModel(messageWith(body, MessageDirection::Receive)).isMediaPlayed());
    }

    // Sizes below 1024 bytes print with six decimals and "B". From 1024 they print with two
    // decimals in kB, and from 1048576 in MB. 1048575 bytes is 1023.999 kB, shown rounded as
    // "1024.00kB". The last two rows sit at 2014 × 1048576 = 2111832064 bytes: one byte less still
    // shows "2014.00MB", and the limit itself gives a null string.
    void fileSizesRead_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << 512.0 << u"512.000000B"_s;
        QTest::newRow("1023") << 1023.0 << u"1023.000000B"_s;
        QTest::newRow("1024") << 1024.0 << u"1.00kB"_s;
        QTest::newRow("1048575") << 1'048'575.0 << u"1024.00kB"_s;
        QTest::newRow("1048576") << 1'048'576.0 << u"1.00MB"_s;
        QTest::newRow("just under the limit") << 2'111'832'063.0 << u"2014.00MB"_s;
        QTest::newRow("the 2014 MB limit") << 2'111'832'064.0 << QString();
    }

    void fileSizesRead()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        MessageBody body;
        body.kind = BodyKind::File;
        body.fileLength = qint64(bytes);
        body.displayName = u"讲义.pdf"_s;
        const LumoMessageModel model(messageWith(body, MessageDirection::Receive));
        QCOMPARE(model.fileSizeDes(), text);
        // QCOMPARE treats a null and an empty QString as equal, so nullness is checked separately.
        QCOMPARE(model.fileSizeDes().isNull(), text.isNull());
        QCOMPARE(model.fileIconName(), u"chat_item_file"_s);
        QCOMPARE(model.fileName(), u"讲义.pdf"_s);
    }

    void locationsCarryTheirPlace()
    {
        MessageBody body;
        body.kind = BodyKind::Location;
        body.latitude = 31.23;
        body.longitude = 121.47;
        body.address = u"上海市"_s;
        const LumoMessageModel model(messageWith(body, MessageDirection::Receive));
        QCOMPARE(model.address(), u"上海市"_s);
        QCOMPARE(model.latitude(), 31.23);
        // A location carries no local file path.
        QVERIFY(model.fileLocalPath().isNull());
    }
};

QTEST_MAIN(TestMessageModel)
#include "tst_messagemodel.moc"
