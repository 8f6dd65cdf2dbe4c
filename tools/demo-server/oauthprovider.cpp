/*
 * Plays the Weibo and QQ sign-in servers for the demo. answer splits the path into provider and
 * step and dispatches to authorize, token, openId or profile, with 404 for anything else.
 * authorize serves an allow page; once the learner answers, it redirects to the loopback
 * redirect_uri with a one-time code, which m_codes records with the provider and that exact
 * redirect_uri. token accepts each code once, checks it against that record and issues a token
 * kept in m_tokens. openId and profile answer only for a token the same provider issued, so calls
 * run authorize, token, openId (QQ only), then profile.
 */
#include "oauthprovider.h"

#include "apirequest.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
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
// Any provider other than "weibo" gets the QQ identity; the callers pass only "weibo" or "qq".
DemoIdentity identityOf(const QString &provider)
{
    return provider == QLatin1String("weibo")
        ? DemoIdentity {"2783001", "微博学员小周"}
        : DemoIdentity {"8A3F0C6D2E9B4F17A5C0D3E6B9F2A471", "QQ学员小吴"};
}
} // namespace

HttpReply OAuthProvider::answer(const QHttpServerRequest &request, const QString &path)
{
    // For "qq/oauth2.0/me", section 0 gives "qq" and the rest gives "oauth2.0/me". A path without
    // a slash leaves step empty and falls through to 404.
    const QString provider = path.section(QLatin1Char('/'), 0, 0);
    const QString step = path.section(QLatin1Char('/'), 1);
    if (provider == QLatin1String("weibo")) {
        if (step == QLatin1String("oauth2/authorize"))
            return authorize(provider, request);
        if (step == QLatin1String("oauth2/access_token"))
            return token(provider, request);
        if (step == QLatin1String("2/users/show.json"))
            return profile(provider, request);
    } else if (provider == QLatin1String("qq")) {
        if (step == QLatin1String("oauth2.0/authorize"))
            return authorize(provider, request);
        if (step == QLatin1String("oauth2.0/token"))
            return token(provider, request);
        if (step == QLatin1String("oauth2.0/me"))
            return openId(request);
        if (step == QLatin1String("user/get_user_info"))
            return profile(provider, request);
    }
    return HttpReply::text(404, "not found\n");
}

HttpReply OAuthProvider::authorize(const QString &provider, const QHttpServerRequest &request)
{
    const QUrlQuery query(request.url());
    // redirect_uri is fully decoded before parsing, so a percent-encoded address is judged by its
    // real host.
    const QUrl back(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // Only a loopback return address is served: the demo never sends a code elsewhere.
    if (!back.isValid() || back.host() != QLatin1String("127.0.0.1"))
        return HttpReply::text(400, "redirect_uri must be a loopback address\n");
    // state goes back unchanged whether the learner allows or denies.
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // An "answer" of allow or deny marks the second visit, from a link on the allow page. Any
    // other value, or none, shows the page again.
    if (query.queryItemValue(QStringLiteral("answer")) == QLatin1String("allow")
        || query.queryItemValue(QStringLiteral("answer")) == QLatin1String("deny")) {
        QUrl target = back;
        QUrlQuery result;
        if (query.queryItemValue(QStringLiteral("answer")) == QLatin1String("allow")) {
            // Codes take the shared serial, so the first grant of a run is "demo-code-1". The
            // redirect address is stored fully encoded so token can compare it in the same form.
            const QString code = QStringLiteral("demo-code-%1").arg(++m_serial);
            m_codes.insert(code, {provider, back.toString(QUrl::FullyEncoded)});
            result.addQueryItem(QStringLiteral("code"), code);
        } else {
            result.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        }
        result.addQueryItem(QStringLiteral("state"), state);
        // setQuery replaces any query the redirect_uri already carried with just the code or error
        // and the state.
        target.setQuery(result);
        HttpReply reply;
        // The 302 sends the browser back to the app's loopback address; the body stays empty.
        reply.status = 302;
        reply.headers = {{"Location", target.toEncoded()}, {"Content-Type", "text/plain"}};
        return reply;
    }
    // The allow page: two links back to this address with the learner's answer.
    QUrl allow = request.url();
    // Both links keep every original parameter, redirect_uri and state included, and only add the
    // answer, so the second visit passes the same loopback check.
    QUrlQuery allowQuery(query);
    allowQuery.addQueryItem(QStringLiteral("answer"), QStringLiteral("allow"));
    allow.setQuery(allowQuery);
    QUrl deny = request.url();
    QUrlQuery denyQuery(query);
    denyQuery.addQueryItem(QStringLiteral("answer"), QStringLiteral("deny"));
    deny.setQuery(denyQuery);
    const QString title = provider == QLatin1String("weibo") ? QStringLiteral("微博授权")
                                                             : QStringLiteral("QQ授权");
    // %1 appears twice and takes the title both times. The links are HTML-escaped because an
    // encoded URL may hold "&".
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

namespace {
// QQ answers its errors as "callback( {...} );", Weibo as a JSON object.
HttpReply providerError(const QString &provider, int code, const char *text)
{
    // Both formats carry the same error object and differ only in wrapping and status: Weibo gets
    // status 400, QQ status 200 with the JSON inside a callback call.
    const QJsonObject error {{QStringLiteral("error"), code},
        {QStringLiteral("error_description"), QString::fromLatin1(text)}};
    if (provider == QLatin1String("weibo"))
        return HttpReply::json(error, 400);
    HttpReply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "callback( " + QJsonDocument(error).toJson(QJsonDocument::Compact) + " );\n";
    return reply;
}
} // namespace

HttpReply OAuthProvider::token(const QString &provider, const QHttpServerRequest &request)
{
    // Weibo takes the exchange as a posted form, QQ as the parameters of a GET.
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // This demands POST for Weibo and anything but POST for QQ; a mismatch is 405.
    if (post != (provider == QLatin1String("weibo")))
        return HttpReply::text(405, "method not allowed\n");
    const ApiRequest fields = ApiRequest::fromHttp(request, QStringLiteral("token"));
    const QString code = fields.value(QStringLiteral("code"));
    const auto grant = m_codes.constFind(code);
    // Every failed check gives the same invalid_grant error: a code that is unknown, belongs to
    // the other provider or was already used, missing client credentials, or a different
    // redirect_uri. The redirect_uri is re-encoded as at authorize, so an equal address escaped
    // differently still matches.
    if (grant == m_codes.cend() || grant->provider != provider
        || fields.value(QStringLiteral("grant_type")) != QLatin1String("authorization_code")
        || fields.value(QStringLiteral("client_id")).isEmpty()
        || fields.value(QStringLiteral("client_secret")).isEmpty()
        || QUrl(fields.value(QStringLiteral("redirect_uri"))).toString(QUrl::FullyEncoded)
            != grant->redirectUri)
        return providerError(provider, 100019, "invalid_grant");
    // Erasing the code before issuing makes it single-use: a second exchange with it gets
    // invalid_grant.
    m_codes.erase(grant);
    // The serial goes up again, so after a first grant of "demo-code-1" the token is
    // "demo-token-2".
    const QString token = QStringLiteral("demo-token-%1").arg(++m_serial);
    m_tokens.insert(token, provider);
    if (provider == QLatin1String("qq")) {
        // QQ answers form-encoded, as text/html, and names the account in a call of its own.
        HttpReply reply;
        reply.headers = {{"Content-Type", "text/html"}};
        // The refresh token reuses the serial just taken by the access token, e.g.
        // "demo-refresh-2" beside "demo-token-2"; no route above accepts it.
        reply.body
            = QStringLiteral("access_token=%1&expires_in=7776000&refresh_token=demo-refresh-%2")
                  .arg(token)
                  .arg(m_serial)
                  .toUtf8();
        return reply;
    }
    // Weibo returns the uid with the token, so its profile call needs no open-id step.
    return HttpReply::json(QJsonObject {{QStringLiteral("access_token"), token},
        {QStringLiteral("expires_in"), 157679999},
        {QStringLiteral("uid"), QString::fromLatin1(identityOf(provider).uid)}});
}

HttpReply OAuthProvider::openId(const QHttpServerRequest &request)
{
    // Only the query string is read, so the token must come as a URL parameter. A token that is
    // unknown or was issued for Weibo fails the check.
    const QString token = QUrlQuery(request.url()).queryItemValue(QStringLiteral("access_token"));
    if (m_tokens.value(token) != QLatin1String("qq"))
        return providerError(QStringLiteral("qq"), 100016, "access token check failed");
    const QJsonObject me {{QStringLiteral("client_id"), QStringLiteral("demo")},
        {QStringLiteral("openid"), QString::fromLatin1(identityOf(QStringLiteral("qq")).uid)}};
    HttpReply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = "callback( " + QJsonDocument(me).toJson(QJsonDocument::Compact) + " );\n";
    return reply;
}

HttpReply OAuthProvider::profile(const QString &provider, const QHttpServerRequest &request)
{
    const QUrlQuery query(request.url());
    const QString token = query.queryItemValue(QStringLiteral("access_token"));
    const DemoIdentity who = identityOf(provider);
    // QQ reports its errors in the body with a non-zero "ret" and HTTP 200. It also requires the
    // openid from the me call and a non-empty oauth_consumer_key.
    if (provider == QLatin1String("qq")) {
        if (m_tokens.value(token) != provider
            || query.queryItemValue(QStringLiteral("openid")) != QLatin1String(who.uid)
            || query.queryItemValue(QStringLiteral("oauth_consumer_key")).isEmpty()) {
            return HttpReply::json(QJsonObject {{QStringLiteral("ret"), 1002},
                {QStringLiteral("msg"), QStringLiteral("请先登录")}});
        }
        return HttpReply::json(
            QJsonObject {{QStringLiteral("ret"), 0}, {QStringLiteral("msg"), QString()},
                {QStringLiteral("nickname"), QString::fromUtf8(who.name)}});
    }
    // Weibo's profile needs its own token and the uid that token was returned with; otherwise it
    // answers 401 with an error code.
    if (m_tokens.value(token) != provider
        || query.queryItemValue(QStringLiteral("uid")) != QLatin1String(who.uid))
        return HttpReply::json(
            QJsonObject {{QStringLiteral("error"), QStringLiteral("invalid_access_token")},
                {QStringLiteral("error_code"), 21332}},
            401);
    // The uid goes out twice, as a number under "id" and as text under "idstr".
    return HttpReply::json(
        QJsonObject {{QStringLiteral("id"), QString::fromLatin1(who.uid).toLongLong()},
            {QStringLiteral("idstr"), QString::fromLatin1(who.uid)},
            {QStringLiteral("screen_name"), QString::fromUtf8(who.name)},
            {QStringLiteral("name"), QString::fromUtf8(who.name)}});
}
