#include "platform/messaging/chatmessage.h"

#include "platform/core/clock.h"

#include <QUuid>

bool MessageBody::hasAttachment() const
{
    return kind == BodyKind::Image || kind == BodyKind::Video || kind == BodyKind::Voice
        || kind == BodyKind::File;
}

MessageBody MessageBody::textBody(const QString &text)
{
    MessageBody body;
    body.kind = BodyKind::Text;
    body.text = text;
    return body;
}

QSharedPointer<ChatMessage> ChatMessage::create(const QString &conversationId, const QString &from,
    const QString &to, const MessageBody &body, const QJsonObject &ext)
{
    auto message = QSharedPointer<ChatMessage>::create();
    message->messageId = newMessageId();
    message->conversationId = conversationId;
    message->from = from;
    message->to = to;
    message->body = body;
    message->ext = ext;
    message->timestamp = Clock::nowMSecs();
    message->isRead = true; // our own messages never count as unread
    return message;
}

QString ChatMessage::newMessageId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
