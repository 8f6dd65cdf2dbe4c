/*
 * Builds outgoing chat messages of each kind from the caller's content. Each send method fills a
 * MessageBody and passes it to build, which adds the current user as sender, plus the receiver,
 * the extension and the chat type. Picture bytes are first stored as a file by storePicture.
 */
#include "chat/kit/helper/lumosdkhelper.h"

#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUuid>

namespace {

MessagePtr build(const MessageBody &body, const QString &to, ChatType type, const QJsonObject &ext)
{
    const QString from = Services::messaging().currentUsername();
    MessagePtr message = ChatMessage::create(to, from, to, body, ext);
    message->chatType = type;
    return message;
}

// Writes picture bytes to a new file of the chat data folder; its suffix follows the bytes.
QString storePicture(const QByteArray &data, QSize *size)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // The format is detected from the bytes. When none is recognised, the file gets the suffix
    // "img" and the size stays invalid.
    const QByteArray format = reader.format();
    *size = reader.size();
    const QString suffix = format.isEmpty() ? QStringLiteral("img") : QString::fromLatin1(format);
    // Id128 gives the UUID as 32 hex digits with no braces or dashes, so every picture gets a
    // fresh file name.
    const QString path = LMCDDeviceManager::dataPath() + u'/'
        + QUuid::createUuid().toString(QUuid::Id128) + u'.' + suffix;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it at `path` only on commit. A failed or short
    // write therefore leaves no file and answers an empty path, while `size` is set either way.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    return path;
}

} // namespace

LumoSDKHelper *LumoSDKHelper::shareHelper()
{
    // Made on first use and never deleted.
    static LumoSDKHelper *const instance = new LumoSDKHelper;
    return instance;
}

MessagePtr LumoSDKHelper::sendTextMessage(
    const QString &text, const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    return build(
        MessageBody::textBody(LumoConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text)),
        to, messageType, messageExt);
}

MessagePtr LumoSDKHelper::sendImageMessageWithImageData(const QByteArray &imageData,
    const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    MessageBody body;
    body.kind = BodyKind::Image;
    body.displayName = QStringLiteral("image.png");
    QSize size;
    body.localPath = storePicture(imageData, &size);
    // An invalid size from unrecognised bytes becomes an empty QSizeF, and the length is that of
    // the given bytes. A failed store still builds the message, with an empty local path.
    body.size = size.isValid() ? QSizeF(size) : QSizeF();
    body.fileLength = imageData.size();
    return build(body, to, messageType, messageExt);
}

MessagePtr LumoSDKHelper::sendImageMessageWithImage(
    const QImage &image, const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality 100 is the writer's highest; the JPEG bytes then take the same path as any picture
    // data.
    writer.setQuality(100);
    writer.write(image);
    return sendImageMessageWithImageData(jpeg, to, messageType, messageExt);
}

MessagePtr LumoSDKHelper::sendVideoMessageWithURL(
    const QUrl &fileUrl, const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    MessageBody body;
    body.kind = BodyKind::Video;
    // A URL that is not a local file gives an empty path and a file length of 0.
    body.localPath = fileUrl.toLocalFile();
    body.displayName = QStringLiteral("video.mp4");
    body.fileLength = QFileInfo(body.localPath).size();
    return build(body, to, messageType, messageExt);
}

MessagePtr LumoSDKHelper::sendVoiceMessageWithLocalPath(const QString &localPath, qint64 duration,
    const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    MessageBody body;
    body.kind = BodyKind::Voice;
    body.localPath = localPath;
    body.displayName = QStringLiteral("audio");
    // The duration is clamped into int range: -5 becomes 0, and larger values stop at INT_MAX.
    body.duration = int(std::clamp<qint64>(duration, 0, std::numeric_limits<int>::max()));
    body.fileLength = QFileInfo(localPath).size();
    return build(body, to, messageType, messageExt);
}

MessagePtr LumoSDKHelper::sendLocationMessageWithLatitude(double latitude, double longitude,
    const QString &address, const QString &to, ChatType messageType, const QJsonObject &messageExt)
{
    MessageBody body;
    body.kind = BodyKind::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = address;
    return build(body, to, messageType, messageExt);
}
