#include "platform/services/oauth/providerprotocol.h"

#include "platform/services/servicekeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

QUrl settingUrl(const QString &name)
{
    return QUrl(ServiceKeys::setting(name), QUrl::StrictMode);
}

bool usable(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QString text(const QVariantMap &values, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QVariant value = values.value(QLatin1String(key));
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
            return QString::number(value.toLongLong());
        const QString string = value.toString();
        if (!string.isEmpty())
            return string;
    }
    return {};
}

QNetworkRequest requestFor(QUrl url, const QList<std::pair<QString, QString>> &items)
{
    QUrlQuery query(url);
    for (const auto &[key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return QNetworkRequest(url);
}

} // namespace

QVariantMap readProviderReply(const QByteArray &body)
{
    QByteArray content = body.trimmed();
    // QQ wraps its JSON answers in "callback( ... );" unless asked for plain JSON.
    if (content.startsWith("callback(")) {
        const qsizetype close = content.lastIndexOf(')');
        content = close > 9 ? content.mid(9, close - 9).trimmed() : QByteArray();
    }
    if (content.startsWith('{')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(content, &error);
        return document.isObject() ? document.object().toVariantMap() : QVariantMap();
    }
    // Form-encoded pairs; an HTML or other page has none of the names the caller looks for.
    QVariantMap values;
    if (content.contains('<') || content.contains('\n'))
        return values;
    // Read as form encoders write: "+" is a space, "%XX" a byte, the bytes UTF-8 (QUrlQuery would
    // keep a plus, and leave a URL's exceptions encoded).
    const auto decoded = [](QByteArray bytes) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.replace('+', ' ')));
    };
    for (const QByteArray &pair : content.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QString key = decoded(equals < 0 ? pair : pair.left(equals));
        if (!key.isEmpty())
            values.insert(key, equals < 0 ? QString() : decoded(pair.mid(equals + 1)));
    }
    return values;
}

std::optional<ProviderProtocol> ProviderProtocol::forPlatform(const QString &platform)
{
    ProviderProtocol provider;
    if (platform == QLatin1String("sina")) {
        provider.kind = Kind::Weibo;
        provider.clientId = ServiceKeys::setting(ServiceKeys::WeiboAppKey);
        provider.secret = ServiceKeys::setting(QStringLiteral("weiboAppSecret"));
        provider.authorizeUrl = settingUrl(QStringLiteral("weiboAuthorizeUrl"));
        provider.tokenUrl = settingUrl(QStringLiteral("weiboTokenUrl"));
        provider.profileUrl = settingUrl(QStringLiteral("weiboProfileUrl"));
    } else if (platform == QLatin1String("qq")) {
        provider.kind = Kind::QQ;
        provider.clientId = ServiceKeys::setting(ServiceKeys::QQAppId);
        provider.secret = ServiceKeys::setting(ServiceKeys::QQAppKey);
        provider.authorizeUrl = settingUrl(QStringLiteral("qqAuthorizeUrl"));
        provider.tokenUrl = settingUrl(QStringLiteral("qqTokenUrl"));
        provider.openIdUrl = settingUrl(QStringLiteral("qqOpenIdUrl"));
        provider.profileUrl = settingUrl(QStringLiteral("qqProfileUrl"));
        if (!usable(provider.openIdUrl))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!usable(provider.authorizeUrl) || !usable(provider.tokenUrl)
        || !usable(provider.profileUrl))
        return std::nullopt;
    return provider;
}

bool ProviderProtocol::isSetUp() const
{
    return !ServiceKeys::isPlaceholder(clientId) && !ServiceKeys::isPlaceholder(secret);
}

QUrl ProviderProtocol::authorizePage(const QUrl &redirectUri, const QString &state) const
{
    return requestFor(authorizeUrl,
        {{QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("client_id"), clientId},
            {QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded)},
            {QStringLiteral("state"), state}})
        .url();
}

ProviderProtocol::TokenExchange ProviderProtocol::tokenExchange(
    const QString &code, const QUrl &redirectUri) const
{
    const QList<std::pair<QString, QString>> items {
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("client_id"), clientId}, {QStringLiteral("client_secret"), secret},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded)}};
    if (kind == Kind::QQ)
        return {requestFor(tokenUrl, items), std::nullopt};
    QUrlQuery form;
    for (const auto &[key, value] : items)
        form.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QNetworkRequest request(tokenUrl);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return {request, form.query(QUrl::FullyEncoded).toUtf8()};
}

QNetworkRequest ProviderProtocol::openIdRequest(const QString &token) const
{
    return requestFor(openIdUrl, {{QStringLiteral("access_token"), token}});
}

QNetworkRequest ProviderProtocol::profileRequest(const QString &token, const QString &uid) const
{
    if (kind == Kind::Weibo) {
        return requestFor(
            profileUrl, {{QStringLiteral("access_token"), token}, {QStringLiteral("uid"), uid}});
    }
    return requestFor(profileUrl,
        {{QStringLiteral("access_token"), token}, {QStringLiteral("oauth_consumer_key"), clientId},
            {QStringLiteral("openid"), uid}});
}

ProviderProtocol::Profile ProviderProtocol::readProfile(
    const QVariantMap &values, const QString &uid) const
{
    Profile profile;
    if (kind == Kind::Weibo) {
        if (values.contains(QStringLiteral("error_code"))
            || values.contains(QStringLiteral("error")))
            profile.error = text(values, {"error", "error_code"});
        profile.name = text(values, {"screen_name", "name"});
        profile.usid = text(values, {"idstr", "id"});
        if (profile.usid.isEmpty() && profile.error.isEmpty() && !profile.name.isEmpty())
            profile.usid = uid;
    } else {
        // QQ answers every call with "ret": 0 on success and a message otherwise.
        const QVariant ret = values.value(QStringLiteral("ret"));
        if (!ret.isValid() || ret.toInt() != 0)
            profile.error = text(values, {"msg", "ret"});
        profile.usid = uid;
        profile.name = text(values, {"nickname"});
    }
    if (profile.error.isEmpty() && profile.usid.isEmpty())
        profile.error = QStringLiteral("no account in the profile");
    if (!profile.error.isEmpty())
        profile.usid.clear();
    return profile;
}
