#include "platform/services/shareclient.h"

#include "platform/core/softassert.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

void KeptSettingsShareClient::setWeChat(
    const QString &appId, const QString &, const QUrl &landingUrl)
{
    m_weChatId = appId;
    m_weChatLanding = landingUrl;
}

void KeptSettingsShareClient::setQQ(const QString &appId, const QString &, const QUrl &landingUrl)
{
    // The QQ key is a secret: nothing here signs in with it.
    m_qqId = appId;
    m_qqLanding = landingUrl;
}

void LocalShareClient::share(const QString &platform, const ShareContent &content, QWidget *,
    QObject *context, std::function<void()> finished)
{
    m_shares.append({platform, content});
    qCInfo(
        lcZhitu, "share to %s kept on this machine (no share target here)", qPrintable(platform));
    if (!finished || !context)
        return;
    // Done on the next turn, as a share screen closes after the call that opened it.
    QTimer::singleShot(0, context, std::move(finished));
}
