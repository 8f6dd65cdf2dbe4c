#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

// One chat message as the messaging client keeps it. The client hands out one shared object per
// stored message and updates it in place (delivery state, read marks, downloaded files), so
// whoever holds it reads the current state. Main thread only.

enum class ChatType { Chat = 0, GroupChat = 1, ChatRoom = 2 };
enum class MessageDirection { Send = 0, Receive = 1 };
enum class MessageStatus { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };
// Command messages carry an action for the app and are never stored.
enum class BodyKind {
    Text = 1,
    Image = 2,
    Video = 3,
    Location = 4,
    Voice = 5,
    File = 6,
    Command = 7
};
enum class DownloadStatus { Downloading = 0, Succeeded = 1, Failed = 2, Pending = 3 };

struct MessageBody
{
    BodyKind kind = BodyKind::Text;
    QString text; // text; a command's action

    // Attachments (image, video, voice, file). A display name is only ever shown: the files on
    // this device are named by the client.
    QString displayName;
    QString localPath;
    QString remotePath; // http(s) address on the upload host
    QString thumbnailLocalPath;
    QString thumbnailRemotePath;
    qint64 fileLength = 0; // bytes
    QSizeF size; // image: the picture's size
    QSizeF thumbnailSize; // video: the poster's size
    int duration = 0; // voice and video: whole seconds
    DownloadStatus downloadStatus = DownloadStatus::Pending;
    DownloadStatus thumbnailDownloadStatus = DownloadStatus::Pending;

    // Location.
    double latitude = 0;
    double longitude = 0;
    QString address;

    bool hasAttachment() const;
    static MessageBody textBody(const QString &text);
};

struct ChatMessage
{
    QString messageId; // the stanza id, kept by send and resend
    QString conversationId; // the other party's name, or the room's
    QString from; // sender's name (ours for a sent message; the room nick in a room)
    QString to;
    ChatType chatType = ChatType::Chat;
    MessageDirection direction = MessageDirection::Send;
    MessageStatus status = MessageStatus::Pending;
    qint64 timestamp = 0; // milliseconds since 1970; the server's stamp when it gave one
    bool isRead = false; // seen on this device (unread counts)
    bool isReadAcked = false; // a read acknowledgement was sent (received) or received (sent)
    bool isDeliverAcked = false; // the other party's device confirmed receipt
    QJsonObject ext; // the extension dictionary, as the sender gave it
    MessageBody body;

    // A conversation's messages are in the order of this, and those of one second in the order
    // they arrived: servers stamp whole seconds, so a finer local time tells nothing against
    // their stamps. (MessageStore orders by the same.)
    qint64 orderSecond() const { return timestamp / 1000; }

    // A new unsent message with a fresh id, stamped now (the app's Clock).
    static QSharedPointer<ChatMessage> create(const QString &conversationId, const QString &from,
        const QString &to, const MessageBody &body, const QJsonObject &ext = {});
    static QString newMessageId();
};

using MessagePtr = QSharedPointer<ChatMessage>;

// A conversation with its latest message (null when it has none) and its unread count.
struct ConversationInfo
{
    QString conversationId;
    ChatType type = ChatType::Chat;
    MessagePtr latestMessage;
    int unreadCount = 0;
};

Q_DECLARE_METATYPE(MessagePtr)
