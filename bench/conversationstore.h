#pragma once

#include "platform/messaging/messagestore.h"

// An account's store with `conversations` conversations of `messagesEach` texts each, sent to
// `user`: conversations take turns, so the newest-first order is not the store's, and every fifth
// has no unread message while the others have up to four.
inline void fillConversationStore(
    MessageStore &store, const QString &user, int conversations, int messagesEach)
{
    QList<ChatMessage> batch;
    batch.reserve(qsizetype(conversations) * messagesEach);
    for (int i = 0; i < messagesEach; ++i) {
        for (int c = 0; c < conversations; ++c) {
            ChatMessage m;
            m.conversationId = QStringLiteral("zt_user%1").arg(c);
            m.messageId = QStringLiteral("m%1-%2").arg(c).arg(i);
            m.from = m.conversationId;
            m.to = user;
            m.direction = MessageDirection::Receive;
            m.status = MessageStatus::Delivered;
            m.timestamp = 1'700'000'000'000
                + (qint64(i) * conversations + (c * 7919) % conversations) * 1000;
            m.isRead = i < messagesEach - (c % 5);
            m.body = MessageBody::textBody(QStringLiteral("第 %1 条消息 [:D]").arg(i));
            batch.append(m);
        }
    }
    store.insertAll(batch);
}
