#include "platform/services/shareclient.h"

void LocalShareClient::setWeChat(
    const QString &appId, const QString &appSecret, const QUrl &landingUrl)
{
    m_weChatId = appId;
    m_weChatSecret = appSecret;
    m_weChatLanding = landingUrl;
}

void LocalShareClient::setQQ(const QString &appId, const QString &appKey, const QUrl &landingUrl)
{
    m_qqId = appId;
    m_qqKey = appKey;
    m_qqLanding = landingUrl;
}
