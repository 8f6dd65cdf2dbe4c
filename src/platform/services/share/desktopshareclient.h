#pragma once

#include "platform/services/shareclient.h"

// The share client of the desktop, where no WeChat, QQ or Weibo application is at hand: "email"
// opens the mail program with the title and text, "sina", "qq" and "qzone" open the providers'
// web share pages in the browser (link, title, text and picture), and the WeChat targets show
// the link as a QR code to scan with the phone. Links go through Services::urlOpener(). No URL
// comes back to the app, so handleOpenUrl() answers "not mine".
class DesktopShareClient final : public ShareClient
{
public:
    void setSupportedOrientations(int mask) override { m_orientations = mask; }
    void setAppKey(const QString &appKey) override { m_appKey = appKey; }
    void setWeChat(const QString &appId, const QString &appSecret, const QUrl &landingUrl) override;
    void setQQ(const QString &appId, const QString &appKey, const QUrl &landingUrl) override;
    void setSinaSsoRedirectUrl(const QUrl &redirectUrl) override { m_ssoRedirect = redirectUrl; }
    bool handleOpenUrl(const QUrl &) override { return false; }
    // The mail program and the browser take the share at once: the share screen is done on the
    // next turn. The QR screen is done when the learner closes it. A target that cannot be
    // reached says why and is done too.
    void share(const QString &platform, const ShareContent &content, QWidget *presenter,
        QObject *context, std::function<void()> finished) override;

private:
    int m_orientations = 0;
    QString m_appKey;
    QString m_weChatId;
    QString m_qqId;
    QUrl m_weChatLanding;
    QUrl m_qqLanding;
    QUrl m_ssoRedirect;
};
