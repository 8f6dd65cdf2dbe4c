/*
 * Builds the default row model for a conversation: the title starts as the conversation id, and
 * the avatar is one of two kit pictures chosen by chat type.
 */
#include "chat/kit/conversation/lumoconversationmodel.h"

#include "chat/kit/kitresources.h"

namespace {
// Decoded once: a list makes one model per conversation.
QImage avatarPicture(ChatType type)
{
    static const QImage user = kitImage(QStringLiteral("LumoUIResource.bundle/user"));
    static const QImage group = kitImage(QStringLiteral("LumoUIResource.bundle/group"));
    // Only ChatType::Chat gets the person picture.
    return type == ChatType::Chat ? user : group;
}
} // namespace

LumoConversationModel::LumoConversationModel(const ConversationInfo &conversation)
    : m_conversation(conversation)
    , m_title(conversation.conversationId)
    , m_avatarImage(avatarPicture(conversation.type))
{ }
