#include "chat/kit/contacts/lumousermodel.h"

#include "chat/kit/kitresources.h"

LumoUserModel::LumoUserModel(const QString &buddy)
    : m_buddy(buddy)
{
    // Decoded once: a list makes one model per contact.
    static const QImage user = kitImage(QStringLiteral("LumoUIResource.bundle/user"));
    m_avatarImage = user;
}
