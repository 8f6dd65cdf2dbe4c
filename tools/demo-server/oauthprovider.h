// The outside sign-in providers (Weibo and QQ) as the demo plays them: an allow page that sends
// the browser back with a code, the token exchange and the account profile.
#pragma once

#include "httpreply.h"

#include <QHash>
#include <QString>

class QHttpServerRequest;

class OAuthProvider
{
public:
    static inline const QString kPrefix = QStringLiteral("/oauth/");

    // Answers a path below "/oauth/": "<weibo|qq>/authorize", ".../token", ".../profile".
    HttpReply answer(const QHttpServerRequest &request, const QString &path);

private:
    HttpReply authorize(const QString &provider, const QHttpServerRequest &request);
    HttpReply token(const QString &provider, const QHttpServerRequest &request);
    HttpReply profile(const QString &provider, const QHttpServerRequest &request);

    QHash<QString, QString> m_codes; // code -> provider
    QHash<QString, QString> m_tokens; // token -> provider
    int m_serial = 0;
};
