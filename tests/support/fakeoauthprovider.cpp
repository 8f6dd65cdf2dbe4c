#include "support/fakeoauthprovider.h"

#include "platform/core/appdirs.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

using Status = QHttpServerResponder::StatusCode;

FakeOAuthProvider::FakeOAuthProvider(QObject *parent)
    : QAbstractHttpServer(parent)
{
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString FakeOAuthProvider::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeOAuthProvider::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(Status::NotFound);
}

bool FakeOAuthProvider::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    QHttpServerResponder responder = makeResponder(request, socket);
    const QUrlQuery query(request.url());
    if (path == QLatin1String("/oauth/authorize")) {
        QUrl back(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery answer;
        if (m_answer == Answer::Refuse)
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        else
            answer.addQueryItem(QStringLiteral("code"), Code);
        answer.addQueryItem(QStringLiteral("state"),
            m_answer == Answer::WrongState
                ? QStringLiteral("forged")
                : query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        back.setQuery(answer);
        responder.writeStatusLine(Status::Found);
        responder.writeHeader("Location", back.toEncoded());
        responder.writeHeader("Content-Length", "0");
        responder.writeBody(QByteArray());
        return true;
    }
    if (path == QLatin1String("/oauth/token")) {
        const QUrlQuery form(QString::fromUtf8(request.body()));
        if (m_tokenStatus != 200 || form.queryItemValue(QStringLiteral("code")) != Code) {
            responder.write(QByteArrayLiteral(R"({"error":"invalid_grant"})"),
                QByteArrayLiteral("application/json"),
                m_tokenStatus != 200 ? Status(m_tokenStatus) : Status::BadRequest);
        } else if (m_shape == TokenShape::Json) {
            responder.write(QStringLiteral(R"({"access_token":"%1","expires_in":7200,"uid":"%2"})")
                                .arg(Token, Uid)
                                .toUtf8(),
                QByteArrayLiteral("application/json"));
        } else {
            responder.write(QStringLiteral("access_token=%1&expires_in=7200&openid=%2")
                                .arg(Token, Uid)
                                .toUtf8(),
                QByteArrayLiteral("application/x-www-form-urlencoded"));
        }
        return true;
    }
    QByteArray bearer;
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0)
            bearer = value;
    }
    if (path != QLatin1String("/oauth/profile") || bearer != "Bearer " + Token.toUtf8()) {
        responder.write(QByteArrayLiteral(R"({"error":"invalid_token"})"),
            QByteArrayLiteral("application/json"), Status::Unauthorized);
        return true;
    }
    responder.write(QStringLiteral(R"({"idstr":"%1","screen_name":"%2"})")
                        .arg(query.queryItemValue(QStringLiteral("uid")), Name)
                        .toUtf8(),
        QByteArrayLiteral("application/json"));
    return true;
}

void FakeOAuthProvider::point() const
{
    auto settings = AppDirs::settings();
    const QString base = origin() + QStringLiteral("/oauth/");
    for (const QString &prefix : {QStringLiteral("weibo"), QStringLiteral("qq")}) {
        settings->setValue(QStringLiteral("services/%1AuthorizeUrl").arg(prefix),
            QString(base + QStringLiteral("authorize")));
        settings->setValue(QStringLiteral("services/%1TokenUrl").arg(prefix),
            QString(base + QStringLiteral("token")));
        settings->setValue(QStringLiteral("services/%1ProfileUrl").arg(prefix),
            QString(base + QStringLiteral("profile")));
    }
}
