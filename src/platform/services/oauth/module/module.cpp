#include "platform/services/oauth/oauthmodule.h"

#include <QHostAddress>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPointer>

namespace {

class Grant final : public OAuthGrant
{
public:
    Grant(const OAuthGrantSetup &setup, QOAuthHttpServerReplyHandler *handler)
        : m_setup(std::make_shared<OAuthGrantSetup>(setup))
        , m_handler(handler)
        , m_flow(new QOAuth2AuthorizationCodeFlow)
    {
        m_handler->setCallbackText(setup.callbackText);
        m_flow->setNetworkAccessManager(setup.network);
        m_flow->setAuthorizationUrl(setup.authorizeUrl);
        m_flow->setAccessTokenUrl(setup.tokenUrl);
        m_flow->setClientIdentifier(setup.clientId);
        m_flow->setClientIdentifierSharedKey(setup.secret);
        m_flow->setReplyHandler(m_handler);

        // The reports hold the setup weakly: once the grant is gone, nothing more is reported.
        const std::weak_ptr<OAuthGrantSetup> reports = m_setup;
        QOAuth2AuthorizationCodeFlow *flow = m_flow;
        QObject::connect(m_handler, &QAbstractOAuthReplyHandler::callbackReceived, m_flow,
            [reports, flow](const QVariantMap &values) {
                // The flow itself ignores a wrong state silently; end the grant here instead.
                const QString state = values.value(QStringLiteral("state")).toString();
                if (values.contains(QStringLiteral("error")) || state != flow->state()
                    || values.value(QStringLiteral("code")).toString().isEmpty()) {
                    if (const auto setup = reports.lock())
                        setup->refused();
                    return;
                }
                if (const auto setup = reports.lock())
                    setup->pageReturned();
            });
        QObject::connect(m_handler, &QAbstractOAuthReplyHandler::tokensReceived, m_flow,
            [reports](const QVariantMap &tokens) {
                if (const auto setup = reports.lock())
                    setup->tokens(tokens);
            });
        QObject::connect(m_flow, &QAbstractOAuth2::error, m_flow,
            [reports](const QString &, const QString &, const QUrl &) {
                if (const auto setup = reports.lock())
                    setup->refused();
            });
        QObject::connect(
            m_flow, &QAbstractOAuth::authorizeWithBrowser, m_flow, [reports](const QUrl &url) {
                if (const auto setup = reports.lock())
                    setup->openPage(url);
            });
    }

    ~Grant() override
    {
        m_setup.reset();
        // These may be the senders of the signal being handled: deleted after it.
        if (m_handler) {
            m_handler->close();
            m_handler->deleteLater();
        }
        if (m_flow)
            m_flow->deleteLater();
    }

    void start() override { m_flow->grant(); }

private:
    std::shared_ptr<OAuthGrantSetup> m_setup;
    QPointer<QOAuthHttpServerReplyHandler> m_handler;
    QPointer<QOAuth2AuthorizationCodeFlow> m_flow;
};

class Module final : public OAuthModule
{
public:
    std::unique_ptr<OAuthGrant> grant(const OAuthGrantSetup &setup, QString *error) override
    {
        // Loopback only (the handler's default would listen on every address), on a free port.
        auto *handler = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0);
        if (!handler->isListening()) {
            delete handler;
            if (error)
                *error = QStringLiteral("no loopback listener");
            return nullptr;
        }
        return std::make_unique<Grant>(setup, handler);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT OAuthModule *zhituOAuthModule()
{
    static Module module;
    return &module;
}
