#include "oauthprovider.h"

#include "apirequest.h"

#include <QHttpServerRequest>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The demo's outside accounts: the Weibo one is unknown to the API server, so signing in with
// it leads to the completion form; the QQ one is too.
struct DemoIdentity
{
    const char *uid;
    const char *name;
};
DemoIdentity identityOf(const QString &provider)
{
    return provider == QLatin1String("weibo") ? DemoIdentity {"2783001", "微博学员小周"}
                                              : DemoIdentity {"QQ5501", "QQ学员小吴"};
}
} // namespace

HttpReply OAuthProvider::answer(const QHttpServerRequest &request, const QString &path)
{
    const QString provider = path.section(QLatin1Char('/'), 0, 0);
    const QString step = path.section(QLatin1Char('/'), 1);
    if (provider != QLatin1String("weibo") && provider != QLatin1String("qq"))
        return HttpReply::text(404, "not found\n");
    if (step == QLatin1String("authorize"))
        return authorize(provider, request);
    if (step == QLatin1String("token"))
        return token(provider, request);
    if (step == QLatin1String("profile"))
        return profile(provider, request);
    return HttpReply::text(404, "not found\n");
}

HttpReply OAuthProvider::authorize(const QString &provider, const QHttpServerRequest &request)
{
    const QUrlQuery query(request.url());
    const QUrl back(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // Only a loopback return address is served: the demo never sends a code elsewhere.
    if (!back.isValid() || back.host() != QLatin1String("127.0.0.1"))
        return HttpReply::text(400, "redirect_uri must be a loopback address\n");
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (query.queryItemValue(QStringLiteral("answer")) == QLatin1String("allow")
        || query.queryItemValue(QStringLiteral("answer")) == QLatin1String("deny")) {
        QUrl target = back;
        QUrlQuery result;
        if (query.queryItemValue(QStringLiteral("answer")) == QLatin1String("allow")) {
            const QString code = QStringLiteral("demo-code-%1").arg(++m_serial);
            m_codes.insert(code, provider);
            result.addQueryItem(QStringLiteral("code"), code);
        } else {
            result.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        }
        result.addQueryItem(QStringLiteral("state"), state);
        target.setQuery(result);
        HttpReply reply;
        reply.status = 302;
        reply.headers = {{"Location", target.toEncoded()}, {"Content-Type", "text/plain"}};
        return reply;
    }
    // The allow page: two links back to this address with the learner's answer.
    QUrl allow = request.url();
    QUrlQuery allowQuery(query);
    allowQuery.addQueryItem(QStringLiteral("answer"), QStringLiteral("allow"));
    allow.setQuery(allowQuery);
    QUrl deny = request.url();
    QUrlQuery denyQuery(query);
    denyQuery.addQueryItem(QStringLiteral("answer"), QStringLiteral("deny"));
    deny.setQuery(denyQuery);
    const QString title = provider == QLatin1String("weibo") ? QStringLiteral("微博授权")
                                                             : QStringLiteral("QQ授权");
    const QString html = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width\"><title>%1</title></head><body style=\"font-family:sans-"
        "serif;text-align:center;padding-top:40px\"><h2>%1</h2><p>知途 请求使用你的账号登录</p>"
        "<p><a id=\"allow\" href=\"%2\" style=\"display:inline-block;padding:10px 40px;"
        "background:#e04f38;color:white;text-decoration:none\">允许</a></p><p><a id=\"deny\" "
        "href=\"%3\">拒绝</a></p></body></html>")
                             .arg(title, allow.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                 deny.toString(QUrl::FullyEncoded).toHtmlEscaped());
    return HttpReply::html(html.toUtf8());
}

HttpReply OAuthProvider::token(const QString &provider, const QHttpServerRequest &request)
{
    const ApiRequest fields = ApiRequest::fromHttp(request, QStringLiteral("token"));
    const QString code = fields.value(QStringLiteral("code"));
    if (m_codes.value(code) != provider)
        return HttpReply::json(
            QJsonObject {{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
    m_codes.remove(code);
    const QString token = QStringLiteral("demo-token-%1").arg(++m_serial);
    m_tokens.insert(token, provider);
    const DemoIdentity who = identityOf(provider);
    if (provider == QLatin1String("qq")) {
        // QQ answers form-encoded.
        HttpReply reply;
        reply.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        reply.body = QStringLiteral("access_token=%1&expires_in=7776000&openid=%2")
                         .arg(token, QString::fromLatin1(who.uid))
                         .toUtf8();
        return reply;
    }
    return HttpReply::json(QJsonObject {{QStringLiteral("access_token"), token},
        {QStringLiteral("expires_in"), 157679999},
        {QStringLiteral("uid"), QString::fromLatin1(who.uid)}});
}

HttpReply OAuthProvider::profile(const QString &provider, const QHttpServerRequest &request)
{
    QByteArray bearer;
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0)
            bearer = value;
    }
    const QString token = QString::fromLatin1(bearer).section(QLatin1Char(' '), 1);
    if (m_tokens.value(token) != provider)
        return HttpReply::json(
            QJsonObject {{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
    const DemoIdentity who = identityOf(provider);
    return HttpReply::json(QJsonObject {{QStringLiteral("idstr"), QString::fromLatin1(who.uid)},
        {QStringLiteral("screen_name"), QString::fromUtf8(who.name)}});
}
