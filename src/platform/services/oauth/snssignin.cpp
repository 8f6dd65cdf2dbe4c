#include "platform/services/oauth/snssignin.h"

#include "platform/services/oauth/oauthlibrary.h"
#include "platform/services/servicekeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

#include <utility>

namespace {

std::unique_ptr<SnsSignIn> &sharedSlot()
{
    static std::unique_ptr<SnsSignIn> client;
    return client;
}

OAuthSignIn::PageOpener &pageOpener()
{
    static OAuthSignIn::PageOpener opener;
    return opener;
}

// The settings of one provider, named by the platform ("sina" → "weibo...").
struct Provider
{
    QString clientId;
    QString secret;
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QUrl profileUrl;
};

std::optional<Provider> providerFor(const QString &platform)
{
    const auto url
        = [](const QString &name) { return QUrl(ServiceKeys::setting(name), QUrl::StrictMode); };
    Provider provider;
    if (platform == QLatin1String("sina")) {
        provider = {ServiceKeys::setting(ServiceKeys::WeiboAppKey),
            ServiceKeys::setting(QStringLiteral("weiboAppSecret")),
            url(QStringLiteral("weiboAuthorizeUrl")), url(QStringLiteral("weiboTokenUrl")),
            url(QStringLiteral("weiboProfileUrl"))};
    } else if (platform == QLatin1String("qq")) {
        provider = {ServiceKeys::setting(ServiceKeys::QQAppId),
            ServiceKeys::setting(ServiceKeys::QQAppKey), url(QStringLiteral("qqAuthorizeUrl")),
            url(QStringLiteral("qqTokenUrl")), url(QStringLiteral("qqProfileUrl"))};
    } else {
        return std::nullopt;
    }
    if (!provider.authorizeUrl.isValid() || !provider.tokenUrl.isValid()
        || !provider.profileUrl.isValid())
        return std::nullopt;
    return provider;
}

QString firstText(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
        if (value.isDouble())
            return QString::number(value.toInteger());
    }
    return {};
}

} // namespace

SnsSignIn &SnsSignIn::shared()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<OAuthSignIn>();
    return *slot;
}

void SnsSignIn::setShared(std::unique_ptr<SnsSignIn> client)
{
    sharedSlot() = std::move(client);
}

// Everything one sign-in owns; deleted (later) when it ends.
struct OAuthSignIn::Attempt
{
    QString platform;
    Provider provider;
    Done done;
    std::unique_ptr<OAuthGrant> grant;
    QPointer<QNetworkAccessManager> network;
    QPointer<QTimer> timer;
    std::function<void()> closePage;
};

OAuthSignIn::OAuthSignIn(QObject *parent)
    : QObject(parent)
{ }

OAuthSignIn::~OAuthSignIn()
{
    if (m_attempt)
        finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});
}

void OAuthSignIn::setPageOpener(PageOpener opener)
{
    pageOpener() = std::move(opener);
}

std::optional<SnsAccount> OAuthSignIn::account(const QString &platform) const
{
    const auto it = m_accounts.constFind(platform);
    return it == m_accounts.cend() ? std::nullopt : std::optional<SnsAccount>(*it);
}

void OAuthSignIn::login(const QString &platform, QWidget *presenter, Done done)
{
    const auto provider = providerFor(platform);
    if (!provider || !pageOpener()) {
        const SnsResponse response {SnsResponse::NotAvailable, QStringLiteral("not available")};
        QTimer::singleShot(0, this, [done = std::move(done), response] {
            if (done)
                done(response);
        });
        return;
    }
    // One sign-in at a time: a new one ends the one under way.
    if (m_attempt)
        finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});

    auto attempt = std::make_unique<Attempt>();
    attempt->platform = platform;
    attempt->provider = *provider;
    attempt->done = std::move(done);
    attempt->network = new QNetworkAccessManager(this);

    OAuthGrantSetup setup;
    setup.clientId = provider->clientId;
    setup.secret = provider->secret;
    setup.authorizeUrl = provider->authorizeUrl;
    setup.tokenUrl = provider->tokenUrl;
    setup.callbackText = QStringLiteral("正在返回知途...");
    setup.network = attempt->network;
    setup.openPage = [this, presenter = QPointer<QWidget>(presenter)](const QUrl &url) {
        if (!m_attempt)
            return;
        m_attempt->closePage = pageOpener()(presenter, url, [this] {
            if (m_attempt) {
                m_attempt->closePage = {};
                finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});
            }
        });
    };
    // The page has done its work; the token exchange runs on without it.
    setup.pageReturned = [this] {
        if (m_attempt && m_attempt->closePage)
            std::exchange(m_attempt->closePage, {})();
    };
    setup.tokens = [this](const QVariantMap &tokens) {
        const QString token = tokens.value(QStringLiteral("access_token")).toString();
        if (token.isEmpty()) {
            finish({SnsResponse::Failed, QStringLiteral("no access token")});
            return;
        }
        bool ok = false;
        const qint64 seconds = tokens.value(QStringLiteral("expires_in")).toLongLong(&ok);
        const QDateTime expiry
            = ok && seconds > 0 ? QDateTime::currentDateTimeUtc().addSecs(seconds) : QDateTime();
        requestProfile(token, expiry, tokens);
    };
    setup.refused = [this] { finish({SnsResponse::Refused, QStringLiteral("refused")}); };

    // Qt Network Authorization comes with the first sign-in.
    QString error;
    OAuthModule *module = OAuthLibrary::module();
    if (module)
        attempt->grant = module->grant(setup, &error);
    else
        error = OAuthLibrary::errorString();
    if (!attempt->grant) {
        delete attempt->network;
        const SnsResponse response {SnsResponse::Failed, error};
        QTimer::singleShot(0, this, [done = attempt->done, response] {
            if (done)
                done(response);
        });
        return;
    }
    // The flow reports a failed token exchange only in its log: watch the replies themselves.
    connect(attempt->network, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
        if (m_attempt && reply->error() != QNetworkReply::NoError
            && reply->url().adjusted(QUrl::RemoveQuery) == m_attempt->provider.tokenUrl) {
            finish({SnsResponse::Failed, reply->errorString()});
        }
    });

    int timeout = m_timeoutMs;
    if (timeout < 0) {
        const int seconds = ServiceKeys::setting(QStringLiteral("signInTimeoutSeconds")).toInt();
        timeout = (seconds > 0 ? seconds : 300) * 1000;
    }
    attempt->timer = new QTimer(this);
    attempt->timer->setSingleShot(true);
    connect(attempt->timer, &QTimer::timeout, this, [this] {
        finish({SnsResponse::TimedOut, QStringLiteral("timed out")});
    });
    attempt->timer->start(timeout);

    m_attempt = std::move(attempt);
    m_attempt->grant->start();
}

void OAuthSignIn::requestProfile(
    const QString &token, const QDateTime &expiry, const QVariantMap &extra)
{
    if (!m_attempt)
        return;
    const QString uid
        = extra.value(QStringLiteral("uid"), extra.value(QStringLiteral("openid"))).toString();
    QUrl url = m_attempt->provider.profileUrl;
    QUrlQuery query(url);
    if (!uid.isEmpty())
        query.addQueryItem(QStringLiteral("uid"), uid);
    url.setQuery(query);
    QNetworkRequest request(url);
    // The token travels in a header, so it never stands in an address that may be logged.
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_attempt->network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, token, expiry, uid] {
        reply->deleteLater();
        if (!m_attempt)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            finish({SnsResponse::Failed, reply->errorString()});
            return;
        }
        const QJsonObject profile = QJsonDocument::fromJson(reply->readAll()).object();
        SnsAccount account;
        account.usid = firstText(profile, {"idstr", "id", "openid"});
        if (account.usid.isEmpty())
            account.usid = uid;
        account.userName = firstText(profile, {"screen_name", "name", "nickname"});
        account.accessToken = token;
        account.expirationDate = expiry;
        if (account.usid.isEmpty()) {
            finish({SnsResponse::Failed, QStringLiteral("no account in the profile")});
            return;
        }
        finish({SnsResponse::Success, QStringLiteral("success")}, account);
    });
}

void OAuthSignIn::finish(const SnsResponse &response, std::optional<SnsAccount> account)
{
    std::unique_ptr<Attempt> attempt = std::move(m_attempt);
    if (!attempt)
        return;
    if (account)
        m_accounts.insert(attempt->platform, *account);
    if (attempt->closePage)
        attempt->closePage();
    // The grant ends its listener and flow after the signal being handled; the same goes for
    // these, which may be its senders.
    attempt->grant.reset();
    for (QObject *object :
        std::initializer_list<QObject *> {attempt->network.data(), attempt->timer.data()}) {
        if (object)
            object->deleteLater();
    }
    if (attempt->timer)
        attempt->timer->stop();
    if (attempt->done)
        attempt->done(response);
}
