// The outside sign-in providers (Weibo and QQ) as the demo plays them, on each provider's
// published OAuth 2 web protocol: an allow page that sends the browser back with a code, the
// token exchange, QQ's open-id call and the account profile with the token as a parameter.
#pragma once

#include "httpreply.h"

#include <QHash>
#include <QString>

class QHttpServerRequest;

class OAuthProvider
{
public:
    static inline const QString kPrefix = QStringLiteral("/oauth/");

    // Answers a path below "/oauth/": "weibo/oauth2/authorize", "weibo/oauth2/access_token",
    // "weibo/2/users/show.json"; "qq/oauth2.0/authorize", "qq/oauth2.0/token", "qq/oauth2.0/me",
    // "qq/user/get_user_info".
    HttpReply answer(const QHttpServerRequest &request, const QString &path);

private:
    struct Grant
    {
        QString provider;
        QString redirectUri;
    };
    HttpReply authorize(const QString &provider, const QHttpServerRequest &request);
    HttpReply token(const QString &provider, const QHttpServerRequest &request);
    HttpReply openId(const QHttpServerRequest &request);
    HttpReply profile(const QString &provider, const QHttpServerRequest &request);

    QHash<QString, Grant> m_codes; // code -> who it was given to
    QHash<QString, QString> m_tokens; // token -> provider
    int m_serial = 0;
};
