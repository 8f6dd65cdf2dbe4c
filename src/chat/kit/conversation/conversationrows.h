#pragma once

#include "chat/kit/conversation/iconversationmodel.h"

#include <QList>

#include <functional>

class MessagingClient;

// The rows of the conversation list over the messaging client's store: loaded in one store
// query, newest first, and deleted with their messages. Main thread.
class ConversationRows final
{
public:
    // A model for a conversation, or nullptr to leave it out.
    using MakeModel = std::function<ConversationModelPtr(const ConversationInfo &)>;

    // Over the app's messaging client when none is given.
    explicit ConversationRows(MessagingClient *client = nullptr);

    const QList<ConversationModelPtr> &models() const { return m_models; }
    qsizetype size() const { return m_models.size(); }
    ConversationModelPtr at(qsizetype row) const { return m_models.value(row); }

    // Every conversation of the account, newest first, through `makeModel`.
    void reload(const MakeModel &makeModel);
    // Puts the present rows back in the newest-first order (when they are the list's own
    // models).
    void sort();
    // Deletes the conversation of `row` with its messages. The row goes only when the store
    // deleted them; false leaves it in place.
    bool remove(qsizetype row);

private:
    MessagingClient &client() const;

    MessagingClient *m_client;
    QList<ConversationModelPtr> m_models;
};
