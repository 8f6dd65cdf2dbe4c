/*
 * Answers Weibo- and QQ-shaped OAuth requests on a loopback port. authorize redirects back with a
 * code or an error, token checks the code, the secret and the redirect_uri remembered from
 * authorize, and the profile endpoints check the token. Every request is logged in requests.
 * m_answer, m_tokenStatus, m_tokenOverride, m_tokenDelayMs and m_profileFails let a test choose
 * failures. point() writes the endpoint URLs and secret into the app settings so the code under
 * test calls this server, and authorize must come before token, since the token check compares
 * against the redirect_uri seen there.
 */
#include "support/fakeoauthprovider.h"

#include "platform/core/appdirs.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

using Status = QHttpServerResponder::StatusCode;

namespace {
QString value(const QUrlQuery &query, const char *key)
{
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}
} // namespace

FakeOAuthProvider::FakeOAuthProvider(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // Port 0 lets the system choose a free port, and the port returned here is what origin()
    // builds on.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString FakeOAuthProvider::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Answers 404 for any request the handler leaves unanswered.
void FakeOAuthProvider::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(Status::NotFound);
}

bool FakeOAuthProvider::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // For example, a GET of /qq/oauth2.0/me?access_token=t is logged as "GET
    // /qq/oauth2.0/me?access_token=t", and a POST also logs a space and its body.
    requests << (post ? QStringLiteral("POST ") : QStringLiteral("GET "))
            + request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)
            + (post ? QStringLiteral(" ") + QString::fromUtf8(request.body()) : QString());
    const QUrlQuery query(request.url());

    if (path == QLatin1String("/weibo/oauth2/authorize")
        || path == QLatin1String("/qq/oauth2.0/authorize")) {
        QHttpServerResponder responder = makeResponder(request, socket);
        // The redirect URI is stored before validation, so the later token request is compared
        // against whatever authorize last received.
        m_redirectUri = value(query, "redirect_uri");
        QUrl back(m_redirectUri);
        // Rejects the request unless response_type is code, a client_id is given and redirect_uri
        // parses as a URL.
        if (value(query, "response_type") != QLatin1String("code")
            || value(query, "client_id").isEmpty() || !back.isValid()) {
            responder.write(Status::BadRequest);
            return true;
        }
        QUrlQuery answer;
        if (m_answer == Answer::Refuse)
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        else
            answer.addQueryItem(QStringLiteral("code"), Code);
        // state echoes the caller's value unless WrongState is chosen, in which case "forged"
        // comes back and a client that checks state must refuse it.
        answer.addQueryItem(QStringLiteral("state"),
            m_answer == Answer::WrongState ? QStringLiteral("forged") : value(query, "state"));
        // setQuery replaces any query the redirect URI already carried with the code or error and
        // the state.
        back.setQuery(answer);
        responder.writeStatusLine(Status::Found);
        responder.writeHeader("Location", back.toEncoded());
        // With Content-Length 0 the client knows the empty redirect response is complete.
        responder.writeHeader("Content-Length", "0");
        responder.writeBody(QByteArray());
        return true;
    }
    if (path == QLatin1String("/weibo/oauth2/access_token")
        || path == QLatin1String("/qq/oauth2.0/token")) {
        const bool weibo = path.startsWith(QLatin1String("/weibo/"));
        // Weibo takes a posted form, QQ a GET with the parameters in the address.
        const QUrlQuery form = weibo ? QUrlQuery(QString::fromUtf8(request.body())) : query;
        // post == weibo requires Weibo to POST and QQ to GET, and code, grant_type, secret,
        // client_id and redirect_uri must all match.
        const bool good = post == weibo && value(form, "code") == Code
            && value(form, "grant_type") == QLatin1String("authorization_code")
            && value(form, "client_secret") == AppSecret && !value(form, "client_id").isEmpty()
            && value(form, "redirect_uri") == m_redirectUri;
        QByteArray type = weibo ? "application/json" : "text/html";
        QByteArray body;
        // m_tokenStatus applies to good requests, overrides included, while bad requests always
        // get 400.
        int status = m_tokenStatus;
        if (!good) {
            status = 400;
            body = R"({"error":"invalid_grant"})";
        } else if (m_tokenOverride) {
            type = m_tokenType;
            body = m_tokenBody;
        } else if (weibo) {
            body = QStringLiteral(R"({"access_token":"%1","expires_in":7200,"uid":"%2"})")
                       .arg(Token, Uid)
                       .toUtf8();
        } else {
            body = QStringLiteral("access_token=%1&expires_in=7200&refresh_token=r-1")
                       .arg(Token)
                       .toUtf8();
        }
        if (m_tokenDelayMs < 0)
            return true; // the provider never answers
        // The response is built by hand, with "X" as its reason phrase, so that it can be written
        // later from the timer.
        QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
        if (!type.isEmpty())
            raw += "Content-Type: " + type + "\r\n";
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        // The QPointer skips the write if the socket is gone when the delay ends, and the timer is
        // tied to this server.
        QPointer<QTcpSocket> to(socket);
        QTimer::singleShot(m_tokenDelayMs, this, [to, raw] {
            if (to)
                to->write(raw);
        });
        return true;
    }

    // The remaining endpoints answer at once through a responder.
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString token = value(query, "access_token");
    // QQ's openid endpoint wraps its JSON in a callback( ... ) call, and a wrong token gets an
    // error payload in the same wrapping.
    if (path == QLatin1String("/qq/oauth2.0/me")) {
        responder.write(token == Token
                ? QStringLiteral("callback( {\"client_id\":\"1104837562\",\"openid\":\"%1\"} );\n")
                      .arg(OpenId)
                      .toUtf8()
                : QByteArrayLiteral("callback( {\"error\":100016} );\n"),
            QByteArrayLiteral("text/html"));
        return true;
    }
    if (path == QLatin1String("/qq/user/get_user_info")) {
        // The profile needs the token, the openid from /me and a consumer key, and m_profileFails
        // forces a failure.
        const bool good = !m_profileFails && token == Token && value(query, "openid") == OpenId
            && !value(query, "oauth_consumer_key").isEmpty();
        responder.write(good
                ? QStringLiteral(R"({"ret":0,"msg":"","nickname":"%1"})").arg(Name).toUtf8()
                : QByteArrayLiteral(R"({"ret":1002,"msg":"请先登录"})"),
            QByteArrayLiteral("application/json"));
        return true;
    }
    if (path == QLatin1String("/weibo/2/users/show.json")) {
        // A bad token, a wrong uid or a forced failure gets 401 with Weibo's error JSON.
        if (m_profileFails || token != Token || value(query, "uid") != Uid) {
            responder.write(
                QByteArrayLiteral(R"({"error":"invalid_access_token","error_code":21332})"),
                QByteArrayLiteral("application/json"), Status::Unauthorized);
            return true;
        }
        responder.write(
            QStringLiteral(R"({"id":%1,"idstr":"%1","screen_name":"%2"})").arg(Uid, Name).toUtf8(),
            QByteArrayLiteral("application/json"));
        return true;
    }
    // Unknown paths get 404, and true is still returned so no other handler runs.
    responder.write(Status::NotFound);
    return true;
}

void FakeOAuthProvider::point() const
{
    auto settings = AppDirs::settings();
    const QString weibo = origin() + QStringLiteral("/weibo/");
    settings->setValue(QStringLiteral("services/weiboAuthorizeUrl"),
        QString(weibo + QStringLiteral("oauth2/authorize")));
    settings->setValue(QStringLiteral("services/weiboTokenUrl"),
        QString(weibo + QStringLiteral("oauth2/access_token")));
    settings->setValue(QStringLiteral("services/weiboProfileUrl"),
        QString(weibo + QStringLiteral("2/users/show.json")));
    settings->setValue(QStringLiteral("services/weiboAppSecret"), AppSecret);
    const QString qq = origin() + QStringLiteral("/qq/");
    settings->setValue(QStringLiteral("services/qqAuthorizeUrl"),
        QString(qq + QStringLiteral("oauth2.0/authorize")));
    settings->setValue(
        QStringLiteral("services/qqTokenUrl"), QString(qq + QStringLiteral("oauth2.0/token")));
    settings->setValue(
        QStringLiteral("services/qqOpenIdUrl"), QString(qq + QStringLiteral("oauth2.0/me")));
    settings->setValue(QStringLiteral("services/qqProfileUrl"),
        QString(qq + QStringLiteral("user/get_user_info")));
    // The QQ app key is set to AppSecret, the value the token check compares client_secret
    // against.
    settings->setValue(QStringLiteral("services/qqAppKey"), AppSecret);
}
