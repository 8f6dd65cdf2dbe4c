// The web engine module: QtWebEngine behind the plain interfaces of webenginemodule.h, loaded by
// the app when its first web page opens.
#include "enginepage.h"
#include "platform/web/webenginemodule.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <cstdio>
#include <unistd.h>

namespace {

// One request of an app scheme, answered through the job while the page still waits for it.
class SchemeRequest final : public WebSchemeRequest
{
public:
    explicit SchemeRequest(QWebEngineUrlRequestJob *job)
        : m_job(job)
        , m_url(job->requestUrl())
        , m_method(job->requestMethod())
    { }

    QUrl url() const override { return m_url; }
    QByteArray method() const override { return m_method; }
    bool isActive() const override { return m_job && !m_answered; }

    void reply(const QByteArray &mimeType, const QByteArray &body) override
    {
        if (!isActive())
            return;
        m_answered = true;
        auto *buffer = new QBuffer(m_job);
        buffer->setData(body);
        m_job->reply(mimeType, buffer);
    }

    void fail(Failure failure) override
    {
        if (!isActive())
            return;
        m_answered = true;
        switch (failure) {
        case Failure::NotFound:
            m_job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            break;
        case Failure::Denied:
            m_job->fail(QWebEngineUrlRequestJob::RequestDenied);
            break;
        case Failure::Failed:
            m_job->fail(QWebEngineUrlRequestJob::RequestFailed);
            break;
        }
    }

private:
    QPointer<QWebEngineUrlRequestJob> m_job; // the engine deletes it when the page gives up
    QUrl m_url;
    QByteArray m_method;
    bool m_answered = false;
};

class SchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    SchemeHandler(WebSchemeDispatcher dispatcher, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_dispatcher(std::move(dispatcher))
    { }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        auto request = std::make_shared<SchemeRequest>(job);
        if (m_dispatcher)
            m_dispatcher(request);
        else
            request->fail(WebSchemeRequest::Failure::NotFound);
    }

private:
    WebSchemeDispatcher m_dispatcher;
};

// No page reads files of the machine, whatever its scheme.
class LocalFileBlocker final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == u"file" || scheme == u"qrc")
            info.block(true);
    }
};

class Module final : public WebEngineModule
{
public:
    explicit Module(QWebEngineProfile *profile)
        : m_profile(profile)
    { }

    std::unique_ptr<WebPageBackend> createPage(WebPageEvents *events, QWidget *parent) override
    {
        return std::make_unique<EnginePageBackend>(m_profile, events, parent);
    }

    void deleteAllCookies() override { m_profile->cookieStore()->deleteAllCookies(); }

private:
    QWebEngineProfile *m_profile;
};

void appendChromiumFlag(const QByteArray &flag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? flag : flags + ' ' + flag);
}

// Chromium's sandbox refuses to run as root (CI, containers); offscreen there is no GPU.
void chooseEngineFlags()
{
    // The flag rather than QTWEBENGINE_DISABLE_SANDBOX, whose own notice blames the user.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ').contains("--no-sandbox")) {
        appendChromiumFlag("--no-sandbox");
        std::fputs("zhitu: running as root, so web pages run without Chromium's sandbox\n", stderr);
    }
    if (QGuiApplication::platformName() == u"offscreen")
        appendChromiumFlag("--disable-gpu");
}

// The engine describes its graphics set-up at start; that belongs in a debug log, not on
// every run's stderr.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
void quietEngineContext(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) {
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
    }
}

void registerSchemes(const QList<AppWebScheme> &schemes)
{
    for (const AppWebScheme &appScheme : schemes) {
        QWebEngineUrlScheme scheme(appScheme.name);
        if (appScheme.defaultPort < 0) {
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        } else {
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
            scheme.setDefaultPort(appScheme.defaultPort);
        }
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QWebEngineProfile *makeProfile(const WebEngineSetup &setup)
{
    // One profile for the whole run; it goes with the application object, after every page.
    auto *profile = new QWebEngineProfile(QStringLiteral("zhitu"), QCoreApplication::instance());
    profile->setPersistentStoragePath(setup.storagePath);
    profile->setCachePath(setup.cachePath);
    profile->setUrlRequestInterceptor(new LocalFileBlocker(profile));
    QWebEngineSettings *settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Links to other schemes reach the page's navigation check (and from there the app), not
    // the engine's own hand-over to the desktop.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    auto *handler = new SchemeHandler(setup.dispatcher, profile);
    for (const AppWebScheme &appScheme : setup.schemes)
        profile->installUrlSchemeHandler(appScheme.name, handler);
    return profile;
}

} // namespace

extern "C" Q_DECL_EXPORT WebEngineModule *zhituWebEngineModule(const WebEngineSetup &setup)
{
    static Module *module = nullptr;
    if (module)
        return module;
    chooseEngineFlags();
    g_previousFilter = QLoggingCategory::installFilter(&quietEngineContext);
    registerSchemes(setup.schemes);
    module = new Module(makeProfile(setup));
    return module;
}
