/*
 * Keeps the conversation list's models in one list. `reload` queries every conversation, sorts the
 * infos newest first and makes a model per info. `sort` re-sorts present rows only when the first
 * row is the list's own model class. `remove` deletes from the store before touching the list. The
 * client is the given one, or else the app's.
 */
#include "chat/kit/conversation/conversationrows.h"

#include "chat/kit/conversation/conversationtexts.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"

#include <algorithm>

ConversationRows::ConversationRows(MessagingClient *client)
    : m_client(client)
{ }

MessagingClient &ConversationRows::client() const
{
    return m_client ? *m_client : Services::messaging();
}

void ConversationRows::reload(const MakeModel &makeModel)
{
    QList<ConversationInfo> conversations = client().allConversations();
    // The infos are ordered before any models exist, so even a host's models come in newest-first
    // order.
    sortNewestFirst(conversations);
    m_models.clear();
    m_models.reserve(conversations.size());
    for (const ConversationInfo &conversation : conversations) {
        if (ConversationModelPtr model = makeModel(conversation))
            m_models.append(std::move(model));
    }
}

void ConversationRows::sort()
{
    // Rows of a host's own model class are left in the host's order.
    if (m_models.size() < 2 || !dynamic_cast<LumoConversationModel *>(m_models.first().get()))
        return;
    // The sort is stable, so rows with equal stamps keep their order.
    std::stable_sort(m_models.begin(), m_models.end(),
        [](const ConversationModelPtr &a, const ConversationModelPtr &b) {
            return isNewerConversation(a->conversation(), b->conversation());
        });
}

bool ConversationRows::remove(qsizetype row)
{
    if (row < 0 || row >= m_models.size())
        return false;
    // The row stays whenever the store refuses, so the list never drops a conversation that still
    // exists.
    if (!client().deleteConversation(m_models[row]->conversation().conversationId, true))
        return false;
    m_models.removeAt(row);
    return true;
}
