#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

// What one share hands the client: the text and picture of every target, and the settings of
// the targets that read them.
struct ShareContent
{
    QString text;
    QByteArray image; // the picture's bytes as downloaded; empty shares the text alone
    QUrl imageUrl; // where the picture came from: the web share pages show it from there
    int weChatMessageType = 0; // kWeChatWebPage: the WeChat targets send a web page
    QUrl weChatUrl; // the page of both WeChat targets
    QUrl qqUrl;
    QUrl qzoneUrl;
    QString qqTitle;
    QString qzoneTitle;
    QString emailTitle;

    static constexpr int kWeChatWebPage = 4;
};

// The social share and sign-in client: configured at launch, handed the URLs that come back to
// the app, and asked by the share panel's hosts to share to one target.
class ShareClient
{
public:
    // The targets, by the names the client knows them.
    static constexpr char kSina[] = "sina";
    static constexpr char kWeChatSession[] = "wxsession";
    static constexpr char kWeChatTimeline[] = "wxtimeline";
    static constexpr char kQQ[] = "qq";
    static constexpr char kQZone[] = "qzone";
    static constexpr char kEmail[] = "email";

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

    // Shares `content` to `platform` (one of the names above), showing the client's own screen
    // inside `presenter`. `finished` runs once, on the main thread, when that screen is done,
    // unless `context` is gone first.
    virtual void share(const QString &platform, const ShareContent &content, QWidget *presenter,
        QObject *context, std::function<void()> finished)
        = 0;
};

// What the desktop's clients share: the configuration is kept (no application of the
// providers is here to use it; the WeChat secret is not kept at all), and no URL the app is
// handed is the client's own.
class KeptSettingsShareClient : public ShareClient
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
    QString m_qqId;
    QUrl m_weChatLanding;
    QUrl m_qqLanding;
    QUrl m_ssoRedirect;
};

// A client that only records: a share is kept (nothing leaves the machine) and its screen is
// done at once. The app's own client on the desktop is DesktopShareClient
// (share/desktopshareclient.h).
class LocalShareClient final : public KeptSettingsShareClient
{
public:
    struct Share
    {
        QString platform;
        ShareContent content;
    };

    void share(const QString &platform, const ShareContent &content, QWidget *presenter,
        QObject *context, std::function<void()> finished) override;

    // Every share asked for in this run, in order.
    const QList<Share> &shares() const { return m_shares; }

private:
    QList<Share> m_shares;
};
