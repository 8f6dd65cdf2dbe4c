#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The values of a provider's reply, read by what the body holds whatever type it declares: a
// JSON object, QQ's "callback( {...} );" wrapper, or form-encoded pairs. Empty when none.
QVariantMap readProviderReply(const QByteArray &body);

// One provider's published OAuth 2 web protocol (authorisation code): Weibo's or QQ's pages and
// the shape of each step. Addresses, ids and secrets are the "services/" settings.
struct ProviderProtocol
{
    enum class Kind { Weibo, QQ };

    Kind kind = Kind::Weibo;
    QString clientId;
    QString secret;
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QUrl openIdUrl; // QQ only: the open id is a step of its own
    QUrl profileUrl;

    // The provider for a platform name ("sina", "qq"); none for another name or a setting that
    // is not a usable address.
    static std::optional<ProviderProtocol> forPlatform(const QString &platform);
    // Whether the app holds its own id and secret at the provider (not a shipped placeholder).
    bool isSetUp() const;

    QUrl authorizePage(const QUrl &redirectUri, const QString &state) const;
    // The code exchange: Weibo posts a form (the body), QQ asks with the parameters in the
    // address (no body).
    struct TokenExchange
    {
        QNetworkRequest request;
        std::optional<QByteArray> body;
    };
    TokenExchange tokenExchange(const QString &code, const QUrl &redirectUri) const;
    QNetworkRequest openIdRequest(const QString &token) const;
    // `uid` is Weibo's user id from the token reply or QQ's open id.
    QNetworkRequest profileRequest(const QString &token, const QString &uid) const;

    // The account named by a profile reply: the outside id and name, or why there is none.
    struct Profile
    {
        QString usid;
        QString name;
        QString error;
    };
    Profile readProfile(const QVariantMap &values, const QString &uid) const;
};
