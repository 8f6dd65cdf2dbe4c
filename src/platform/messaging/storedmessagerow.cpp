#include "platform/messaging/storedmessagerow.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

namespace StoredMessageRow {

// The body as the store keeps it: the payload's fields and what only this device knows (its
// files and their download states).
QByteArray bodyToJson(const MessageBody &b)
{
    QJsonObject o;
    auto text = [&o](const char *key, const QString &value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    auto number = [&o](const char *key, double value) {
        if (value != 0)
            o.insert(QLatin1String(key), value);
    };
    text("text", b.text);
    text("name", b.displayName);
    text("local", b.localPath);
    text("url", b.remotePath);
    text("thumbLocal", b.thumbnailLocalPath);
    text("thumb", b.thumbnailRemotePath);
    number("length", double(b.fileLength));
    number("width", b.size.width());
    number("height", b.size.height());
    number("thumbWidth", b.thumbnailSize.width());
    number("thumbHeight", b.thumbnailSize.height());
    number("duration", b.duration);
    number("lat", b.latitude);
    number("lng", b.longitude);
    text("address", b.address);
    o.insert(QLatin1String("dl"), int(b.downloadStatus));
    o.insert(QLatin1String("thumbDl"), int(b.thumbnailDownloadStatus));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {
DownloadStatus downloadStatus(const QJsonValue &v)
{
    const int n = v.toInt(int(DownloadStatus::Pending));
    return n >= 0 && n <= int(DownloadStatus::Pending) ? DownloadStatus(n)
                                                       : DownloadStatus::Pending;
}
} // namespace

MessageBody bodyFromJson(BodyKind kind, const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    MessageBody b;
    b.kind = kind;
    b.text = o.value(QLatin1String("text")).toString();
    b.displayName = o.value(QLatin1String("name")).toString();
    b.localPath = o.value(QLatin1String("local")).toString();
    b.remotePath = o.value(QLatin1String("url")).toString();
    b.thumbnailLocalPath = o.value(QLatin1String("thumbLocal")).toString();
    b.thumbnailRemotePath = o.value(QLatin1String("thumb")).toString();
    b.fileLength = qint64(o.value(QLatin1String("length")).toDouble());
    b.size = QSizeF(
        o.value(QLatin1String("width")).toDouble(), o.value(QLatin1String("height")).toDouble());
    b.thumbnailSize = QSizeF(o.value(QLatin1String("thumbWidth")).toDouble(),
        o.value(QLatin1String("thumbHeight")).toDouble());
    b.duration = o.value(QLatin1String("duration")).toInt();
    b.latitude = o.value(QLatin1String("lat")).toDouble();
    b.longitude = o.value(QLatin1String("lng")).toDouble();
    b.address = o.value(QLatin1String("address")).toString();
    b.downloadStatus = downloadStatus(o.value(QLatin1String("dl")));
    b.thumbnailDownloadStatus = downloadStatus(o.value(QLatin1String("thumbDl")));
    return b;
}

QByteArray extToJson(const QJsonObject &ext)
{
    return ext.isEmpty() ? QByteArray("{}") : QJsonDocument(ext).toJson(QJsonDocument::Compact);
}

const QString &columns()
{
    static const QString list = QStringLiteral(
        "conversation, id, chat_type, direction, sender, receiver, status, timestamp, is_read, "
        "read_acked, deliver_acked, kind, body, ext");
    return list;
}

ChatMessage messageFromRow(const QSqlQuery &q, int first)
{
    ChatMessage m;
    m.conversationId = q.value(first + 0).toString();
    m.messageId = q.value(first + 1).toString();
    m.chatType = clampedEnum(q.value(first + 2).toInt(), ChatType::Chat, ChatType::ChatRoom);
    m.direction = clampedEnum(
        q.value(first + 3).toInt(), MessageDirection::Send, MessageDirection::Receive);
    m.from = q.value(first + 4).toString();
    m.to = q.value(first + 5).toString();
    m.status
        = clampedEnum(q.value(first + 6).toInt(), MessageStatus::Pending, MessageStatus::Failed);
    m.timestamp = q.value(first + 7).toLongLong();
    m.isRead = q.value(first + 8).toBool();
    m.isReadAcked = q.value(first + 9).toBool();
    m.isDeliverAcked = q.value(first + 10).toBool();
    const BodyKind kind
        = clampedEnum(q.value(first + 11).toInt(), BodyKind::Text, BodyKind::Command);
    m.body = bodyFromJson(kind, q.value(first + 12).toByteArray());
    m.ext = QJsonDocument::fromJson(q.value(first + 13).toByteArray()).object();
    return m;
}

} // namespace StoredMessageRow
