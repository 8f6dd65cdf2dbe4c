#include "platform/services/oauth/snssignin.h"

#include "platform/core/randomtoken.h"
#include "platform/services/oauth/loopbackcallback.h"
#include "platform/services/oauth/providerprotocol.h"
#include "platform/services/servicekeys.h"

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

OAuthSignIn::PageForgetter &pageForgetter()
{
    static OAuthSignIn::PageForgetter forgetter;
    return forgetter;
}

// A provider's replies are small; a larger one is not an answer of the protocol.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr int kRequestTimeoutMs = 30000;

// Why a reply named no values: the provider's own words where it gave some.
QString failureText(const QVariantMap &values, const QString &fallback)
{
    for (const char *key : {"error_description", "error", "msg"}) {
        const QString text = values.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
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
    ProviderProtocol provider;
    QString state;
    Done done;
    QString token;
    QDateTime expiry;
    QPointer<LoopbackCallback> callback;
    QPointer<QNetworkAccessManager> network;
    QPointer<QTimer> timer;
    std::function<void()> closePage;
    // The provider's page shows: the learner closing it cancels the sign-in. An opener that
    // gives no function to close the page may still report it closed.
    bool pageShown = false;
    quint64 serial = 0; // tells this attempt from a later one
};

OAuthSignIn::OAuthSignIn(QObject *parent)
    : QObject(parent)
{ }

OAuthSignIn::~OAuthSignIn()
{
    if (m_attempt)
        finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});
}

void OAuthSignIn::setPageOpener(PageOpener opener, PageForgetter forgetter)
{
    pageOpener() = std::move(opener);
    pageForgetter() = std::move(forgetter);
}

std::optional<SnsAccount> OAuthSignIn::account(const QString &platform) const
{
    const auto it = m_accounts.constFind(platform);
    return it == m_accounts.cend() ? std::nullopt : std::optional<SnsAccount>(*it);
}

void OAuthSignIn::forget()
{
    if (m_attempt)
        finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});
    m_accounts.clear();
    if (pageForgetter())
        pageForgetter()();
}

void OAuthSignIn::login(const QString &platform, QWidget *presenter, Done done)
{
    const auto answerLater = [this](Done done, const SnsResponse &response) {
        QTimer::singleShot(0, this, [done = std::move(done), response] {
            if (done)
                done(response);
        });
    };
    const auto provider = ProviderProtocol::forPlatform(platform);
    // Without the app's own registration the provider would only refuse: say so at once.
    if (!provider || !provider->isSetUp() || !pageOpener()) {
        answerLater(std::move(done), {SnsResponse::NotAvailable, QStringLiteral("not available")});
        return;
    }
    // One sign-in at a time: a new one ends the one under way.
    if (m_attempt)
        finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});

    auto attempt = std::make_unique<Attempt>();
    attempt->platform = platform;
    attempt->provider = *provider;
    attempt->state = randomToken128();
    attempt->done = std::move(done);
    attempt->callback = new LoopbackCallback(this);
    if (!attempt->callback->isListening()) {
        delete attempt->callback;
        answerLater(std::move(attempt->done),
            {SnsResponse::Failed, QStringLiteral("no loopback listener")});
        return;
    }
    attempt->callback->setCallbackText(QStringLiteral("正在返回知途..."));
    attempt->network = new QNetworkAccessManager(this);
    connect(attempt->callback, &LoopbackCallback::answered, this, [this](const QUrlQuery &query) {
        if (!m_attempt)
            return;
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        if (query.hasQueryItem(QStringLiteral("error")) || state != m_attempt->state
            || code.isEmpty()) {
            finish({SnsResponse::Refused, QStringLiteral("refused")});
            return;
        }
        // The page has done its work; the exchange runs on without it.
        m_attempt->pageShown = false;
        if (m_attempt->closePage)
            std::exchange(m_attempt->closePage, {})();
        exchangeCode(code);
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

    const QUrl page
        = attempt->provider.authorizePage(attempt->callback->redirectUri(), attempt->state);
    attempt->pageShown = true;
    const quint64 serial = attempt->serial = ++m_attemptSerial;
    m_attempt = std::move(attempt);
    // Only the closing of this attempt's page counts, while it shows; the opener may report it
    // before it returns, or later from a timer of its own.
    auto closePage = pageOpener()(presenter, page, [self = QPointer<OAuthSignIn>(this), serial] {
        if (!self || !self->m_attempt || self->m_attempt->serial != serial
            || !self->m_attempt->pageShown)
            return;
        self->m_attempt->pageShown = false;
        self->m_attempt->closePage = {};
        self->finish({SnsResponse::Cancelled, QStringLiteral("cancelled")});
    });
    if (m_attempt && m_attempt->serial == serial)
        m_attempt->closePage = std::move(closePage);
}

void OAuthSignIn::exchangeCode(const QString &code)
{
    const auto exchange
        = m_attempt->provider.tokenExchange(code, m_attempt->callback->redirectUri());
    send(exchange.request, exchange.body,
        [this](const QVariantMap &tokens) { tokensReceived(tokens); });
}

void OAuthSignIn::tokensReceived(const QVariantMap &tokens)
{
    const QString token = tokens.value(QStringLiteral("access_token")).toString();
    if (token.isEmpty()) {
        finish({SnsResponse::Failed, failureText(tokens, QStringLiteral("no access token"))});
        return;
    }
    bool ok = false;
    const qint64 seconds = tokens.value(QStringLiteral("expires_in")).toLongLong(&ok);
    m_attempt->token = token;
    m_attempt->expiry
        = ok && seconds > 0 ? QDateTime::currentDateTimeUtc().addSecs(seconds) : QDateTime();
    if (m_attempt->provider.kind == ProviderProtocol::Kind::Weibo) {
        requestProfile(tokens.value(QStringLiteral("uid")).toString());
        return;
    }
    // QQ names the learner's open id in a call of its own.
    send(m_attempt->provider.openIdRequest(token), std::nullopt, [this](const QVariantMap &me) {
        const QString openId = me.value(QStringLiteral("openid")).toString();
        if (openId.isEmpty()) {
            finish({SnsResponse::Failed, failureText(me, QStringLiteral("no open id"))});
            return;
        }
        requestProfile(openId);
    });
}

void OAuthSignIn::requestProfile(const QString &uid)
{
    send(m_attempt->provider.profileRequest(m_attempt->token, uid), std::nullopt,
        [this, uid](const QVariantMap &values) {
            const ProviderProtocol::Profile profile = m_attempt->provider.readProfile(values, uid);
            if (!profile.error.isEmpty()) {
                finish({SnsResponse::Failed, profile.error});
                return;
            }
            SnsAccount account;
            account.usid = profile.usid;
            account.userName = profile.name;
            account.accessToken = m_attempt->token;
            account.expirationDate = m_attempt->expiry;
            finish({SnsResponse::Success, QStringLiteral("success")}, account);
        });
}

void OAuthSignIn::send(
    const QNetworkRequest &request, const std::optional<QByteArray> &body, Answer answer)
{
    QNetworkRequest bounded(request);
    bounded.setTransferTimeout(kRequestTimeoutMs);
    QNetworkReply *reply
        = body ? m_attempt->network->post(bounded, *body) : m_attempt->network->get(bounded);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer = std::move(answer)] {
        reply->deleteLater();
        if (!m_attempt || reply->manager() != m_attempt->network)
            return;
        // Whatever type the reply declares (or none), its body says what it holds.
        const QVariantMap values = reply->error() == QNetworkReply::OperationCanceledError
            ? QVariantMap()
            : readProviderReply(reply->read(kMaxReplyBytes));
        if (reply->error() != QNetworkReply::NoError) {
            finish({SnsResponse::Failed, failureText(values, reply->errorString())});
            return;
        }
        if (values.isEmpty()) {
            finish({SnsResponse::Failed, QStringLiteral("the provider's reply names nothing")});
            return;
        }
        answer(values);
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
    // These may be the senders of the signal being handled: delete them after it.
    if (attempt->callback) {
        attempt->callback->close();
        attempt->callback->deleteLater();
    }
    if (attempt->timer)
        attempt->timer->stop();
    for (QObject *object :
        std::initializer_list<QObject *> {attempt->network.data(), attempt->timer.data()}) {
        if (object)
            object->deleteLater();
    }
    if (attempt->done)
        attempt->done(response);
}
