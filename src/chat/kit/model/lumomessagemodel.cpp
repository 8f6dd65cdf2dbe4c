/*
 * Builds a message row's display fields once from a message. The constructor copies the body and,
 * based on its kind, fills only that kind's fields: emoji text, picture sizes with any cached row
 * picture, location, voice length and played mark, or file name and size text. Message id, status,
 * chat type, read mark and local file path are read from the live message on every call and fall
 * back to defaults when the message is null. Two static helpers scale a picture and format a byte
 * count.
 */
#include "chat/kit/model/lumomessagemodel.h"

#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/model/picturethumbnails.h"

#include <QPainter>

bool isPlayedMark(const QJsonObject &ext)
{
    const QJsonValue played = ext.value(QLatin1String("isPlayed"));
    return played.isBool() ? played.toBool() : played.toDouble(0) != 0;
}

LumoMessageModel::LumoMessageModel(const MessagePtr &message)
    : m_message(message)
{
    // With a null message every field keeps its default, and the row height stays -1.
    if (!message)
        return;
    // The copied body keeps `bodyType()` as it was at construction, while `fileLocalPath()` reads
    // the message's current body.
    m_firstMessageBody = message->body;
    m_nickname = message->from;
    m_isSender = message->direction == MessageDirection::Send;
    const MessageBody &body = m_firstMessageBody;
    switch (body.kind) {
    case BodyKind::Text:
        m_text = LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
        break;
    case BodyKind::Image:
        // Only the size comes from the file here; the row's picture is decoded off the main
        // thread at that size (PictureThumbnails), and the full photo is read only to view it.
        m_thumbnailImageSize = PictureThumbnails::rowSize(PictureThumbnails::rowSource(body));
        m_thumbnailImage = PictureThumbnails::shared().cached(PictureThumbnails::rowSource(body));
        m_imageSize = body.size;
        // For pictures only received messages get the remote path; videos and voice get it in both
        // directions.
        if (!m_isSender)
            m_fileURLPath = body.remotePath;
        break;
    case BodyKind::Video:
        m_thumbnailImageSize = body.thumbnailSize;
        m_thumbnailImage = PictureThumbnails::shared().cached(body.thumbnailLocalPath);
        // A video row uses the same small picture as both its image and its thumbnail.
        m_image = m_thumbnailImage;
        m_fileURLPath = body.remotePath;
        break;
    case BodyKind::Location:
        m_address = body.address;
        m_latitude = body.latitude;
        m_longitude = body.longitude;
        break;
    case BodyKind::Voice:
        m_mediaDuration = body.duration;
        m_isMediaPlayed = isPlayedMark(message->ext);
        m_fileURLPath = body.remotePath;
        break;
    case BodyKind::File:
        m_fileIconName = QStringLiteral("chat_item_file");
        m_fileName = body.displayName;
        m_fileSize = double(body.fileLength);
        // For example, 1536 bytes gives "1.50kB".
        m_fileSizeDes = fileSizeDescription(m_fileSize);
        break;
    case BodyKind::Command:
        break;
    }
}

QString LumoMessageModel::messageId() const
{
    return m_message ? m_message->messageId : QString();
}

MessageStatus LumoMessageModel::messageStatus() const
{
    // A null message counts as still pending.
    return m_message ? m_message->status : MessageStatus::Pending;
}

ChatType LumoMessageModel::messageType() const
{
    return m_message ? m_message->chatType : ChatType::Chat;
}

bool LumoMessageModel::isMessageRead() const
{
    // The read mark is the message's read acknowledgement; a null message is unread.
    return m_message && m_message->isReadAcked;
}

QString LumoMessageModel::fileLocalPath() const
{
    if (!m_message)
        return {};
    switch (m_message->body.kind) {
    case BodyKind::Image:
    case BodyKind::Video:
    case BodyKind::Voice:
    case BodyKind::File:
        return m_message->body.localPath;
    default:
        return {};
    }
}

QImage LumoMessageModel::scaleImage(const QImage &image, float scale)
{
    // `!(scale > 0)` also rejects NaN, which `scale <= 0` would let through.
    if (image.isNull() || !(scale > 0))
        return {};
    // For example, a 100x40 image at 0.25 becomes 25x10; a tiny scale still gives at least 1x1.
    const QSize size(
        std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale)));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return out;
}

QString LumoMessageModel::fileSizeDescription(double b)
{
    if (b < 1024)
        return QString::asprintf("%fB", b);
    if (b < 1'048'576)
        return QString::asprintf("%.2fkB", b / 1024);
    // The limit is 2014 MB as the kit has always had it, not 2048.
    if (b < 2'111'832'064.0)
        return QString::asprintf("%.2fMB", b / 1'048'576);
    // Sizes at or past the limit give a null string, and the row shows no size text.
    return {};
}
