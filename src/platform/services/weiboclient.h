#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// The Weibo client: the app registers its key at launch; an authorisation request hands the
// learner to Weibo, whose answer comes back later as an opened URL.
class WeiboClient
{
public:
    virtual ~WeiboClient() = default;

    // True when the client accepted the key.
    virtual bool registerApp(const QString &appKey) = 0;
    // True when the request could be sent to Weibo.
    virtual bool sendAuthorizeRequest(
        const QUrl &redirectUrl, const QString &scope, const QVariantMap &userInfo)
        = 0;
};

// Linux has no Weibo application to hand a request to: the key is kept, and an authorisation
// request answers that it could not be sent.
class LocalWeiboClient final : public WeiboClient
{
public:
    bool registerApp(const QString &appKey) override;
    bool sendAuthorizeRequest(const QUrl &, const QString &, const QVariantMap &) override
    {
        return false;
    }

private:
    QString m_appKey;
};
