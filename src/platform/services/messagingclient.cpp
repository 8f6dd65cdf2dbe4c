#include "platform/services/messagingclient.h"

QString LocalMessagingClient::initializeWithAppKey(const QString &appKey)
{
    if (appKey.isEmpty())
        return QStringLiteral("no application key");
    m_appKey = appKey;
    return {};
}
