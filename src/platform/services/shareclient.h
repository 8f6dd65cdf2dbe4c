#pragma once

#include <QString>
#include <QUrl>

// The social share and sign-in client, as far as the app configures it at launch and hands it
// the URLs that come back to the app. Sharing and outside-account sign-in join it later.
class ShareClient
{
public:
    virtual ~ShareClient() = default;

    // The interface orientations its screens support (a bit mask as the platform counts them).
    virtual void setSupportedOrientations(int mask) = 0;
    virtual void setAppKey(const QString &appKey) = 0;
    virtual void setWeChat(const QString &appId, const QString &appSecret, const QUrl &landingUrl)
        = 0;
    virtual void setQQ(const QString &appId, const QString &appKey, const QUrl &landingUrl) = 0;
    virtual void setSinaSsoRedirectUrl(const QUrl &redirectUrl) = 0;
    // True when the URL was the client's own returning URL and it handled it.
    virtual bool handleOpenUrl(const QUrl &url) = 0;
};

// On Linux no WeChat, QQ or Weibo application returns to the app, so no URL is the client's
// own: the configuration is kept and every opened URL is answered "not mine".
class LocalShareClient final : public ShareClient
{
public:
    void setSupportedOrientations(int mask) override { m_orientations = mask; }
    void setAppKey(const QString &appKey) override { m_appKey = appKey; }
    void setWeChat(const QString &appId, const QString &appSecret, const QUrl &landingUrl) override;
    void setQQ(const QString &appId, const QString &appKey, const QUrl &landingUrl) override;
    void setSinaSsoRedirectUrl(const QUrl &redirectUrl) override { m_ssoRedirect = redirectUrl; }
    bool handleOpenUrl(const QUrl &) override { return false; }

private:
    int m_orientations = 0;
    QString m_appKey;
    QString m_weChatId;
    QString m_weChatSecret;
    QString m_qqId;
    QString m_qqKey;
    QUrl m_weChatLanding;
    QUrl m_qqLanding;
    QUrl m_ssoRedirect;
};
