/*
 * Wraps QtWebEngine's page and view as the engine-neutral WebPageBackend. EnginePage forwards
 * load, title and URL signals and every navigation decision to the WebPageEvents it was given. Any
 * new window the page tries to open becomes a WindowCatcher, which offers its first navigation
 * back to the opener and then deletes itself. EnginePageBackend owns the view, which owns the
 * page; a QWebChannel bound to the application world carries `zhituApp.post` texts through
 * AppWorldInbox to the same events object.
 */
#include "enginepage.h"

#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// A catcher that has not navigated within this time deletes itself.
constexpr std::chrono::seconds kWindowLifetime {10};
// The name setAppWorldScript looks up to remove the previous script before inserting the next.
const QString kAppWorldScriptName = QStringLiteral("zhitu-app-world");
// The name the channel registers the inbox under; the prelude reads `channel.objects` by this same
// name, so the two must stay equal.
const QString kInboxName = QStringLiteral("zhitu");

// What runs in the app's world before the app's own script: Qt's channel client, and
// `zhituApp.post(text)` over it (texts posted before the channel opens wait for it).
const QString &appWorldPrelude()
{
    // Built once per process on first use. When the client resource cannot be opened the prelude
    // is empty, so the app's script runs without `zhituApp` being defined.
    static const QString prelude = []() -> QString {
        QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!client.open(QIODevice::ReadOnly)) {
            qWarning("zhitu: the web channel's client script is missing; pages cannot post");
            return QString();
        }
        // Texts queue in `waiting` until the channel callback sets `inbox`, then flush in order;
        // `splice(0)` also empties the array. Where `qt.webChannelTransport` is absent, `post`
        // only queues and nothing is ever sent.
        return QString::fromUtf8(client.readAll())
            + QStringLiteral(
                "\n;(function () {"
                " var inbox = null, waiting = [];"
                " window.zhituApp = { post: function (message) {"
                "  message = String(message);"
                "  if (inbox) inbox.post(message); else waiting.push(message); } };"
                " if (!window.qt || !qt.webChannelTransport) return;"
                " new QWebChannel(qt.webChannelTransport, function (channel) {"
                "  inbox = channel.objects.%1;"
                "  waiting.splice(0).forEach(function (message) { inbox.post(message); }); });"
                "})();\n")
                  .arg(kInboxName);
    }();
    return prelude;
}

// Page maps to MainWorld, where the page's own scripts run; App maps to ApplicationWorld, the
// world the channel and the app script are bound to.
quint32 worldIdOf(ScriptWorld world)
{
    return world == ScriptWorld::App ? QWebEngineScript::ApplicationWorld
                                     : QWebEngineScript::MainWorld;
}

// Only NavigationTypeLinkClicked counts as a user click; typed, redirected, form and reload
// navigations report false.
WebNavigation navigationOf(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    return {url, isMainFrame, type == QWebEnginePage::NavigationTypeLinkClicked};
}

} // namespace

EnginePage::EnginePage(QWebEngineProfile *profile, WebPageEvents *events, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_events(events)
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_events->onLoadStarted(); });
    connect(this, &QWebEnginePage::loadFinished, this,
        [this](bool ok) { m_events->onLoadFinished(ok); });
    connect(this, &QWebEnginePage::titleChanged, this,
        [this](const QString &title) { m_events->onTitleChanged(title); });
    connect(this, &QWebEnginePage::urlChanged, this,
        [this](const QUrl &url) { m_events->onUrlChanged(url); });
}

// Allow loads the URL; Refuse and Handle both answer false, so the engine stays on the current
// page.
bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_events->onNavigation(navigationOf(url, type, isMainFrame)) == NavigationPolicy::Allow;
}

// The window type is ignored: a tab, a dialog or a background tab each gets a catcher parented to
// this page.
QWebEnginePage *EnginePage::createWindow(WebWindowType)
{
    return new WindowCatcher(this, m_events);
}

AppWorldInbox::AppWorldInbox(WebPageEvents *events, QObject *parent)
    : QObject(parent)
    , m_events(events)
{ }

void AppWorldInbox::post(const QString &message)
{
    m_events->onAppWorldMessage(message);
}

WindowCatcher::WindowCatcher(EnginePage *opener, WebPageEvents *events)
    : QWebEnginePage(opener->profile(), opener)
    , m_opener(opener)
    , m_events(events)
{
    // A window that never navigates (window.open() without an address) goes as well, once its
    // navigation, which the engine asks for a little later, has had ample time to come.
    QTimer::singleShot(kWindowLifetime, this, [this] {
        if (!m_done)
            deleteLater();
    });
}

// Answers false in every case, so the catcher itself never loads anything; only its first
// navigation is acted on.
bool WindowCatcher::acceptNavigationRequest(const QUrl &url, NavigationType type, bool)
{
    if (m_done)
        return false;
    m_done = true;
    // Deferred, because the engine is still inside this call on the catcher.
    deleteLater();
    // The opener may already be gone. The navigation is offered as a main-frame one, so the view
    // judges it exactly as a navigation of its own page and, if it is allowed, the opener loads
    // it.
    if (m_opener
        && m_events->onNavigation(navigationOf(url, type, true)) == NavigationPolicy::Allow) {
        m_opener->load(url);
    }
    return false;
}

EnginePageBackend::EnginePageBackend(
    QWebEngineProfile *profile, WebPageEvents *events, QWidget *parent)
    : m_view(new QWebEngineView(parent))
    , m_page(new EnginePage(profile, events, m_view))
{
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The app's world alone gets the channel: the page's own script finds no transport in its
    // world, and a post is no navigation it could watch.
    auto *channel = new QWebChannel(m_page);
    // The inbox is parented to the channel, which is parented to the page, so both go away with
    // the page.
    channel->registerObject(kInboxName, new AppWorldInbox(events, channel));
    // Only the application world gets `qt.webChannelTransport`; the page's main world has none.
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
}

EnginePageBackend::~EnginePageBackend()
{
    // The view's child page takes its channel, inbox and any waiting catchers with it. If a parent
    // widget already deleted the view, the QPointer is null and this does nothing.
    delete m_view; // and its page
}

QWidget *EnginePageBackend::widget()
{
    return m_view;
}

void EnginePageBackend::load(const QUrl &url)
{
    if (m_page)
        m_page->load(url);
}

void EnginePageBackend::stop()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl EnginePageBackend::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString EnginePageBackend::title() const
{
    return m_page ? m_page->title() : QString();
}

void EnginePageBackend::setZoomFactor(qreal factor)
{
    if (m_page)
        m_page->setZoomFactor(factor);
}

void EnginePageBackend::runJavaScript(
    const QString &script, ScriptWorld world, std::function<void(const QVariant &)> done)
{
    if (!m_page)
        return;
    m_page->runJavaScript(
        script, worldIdOf(world), [done = std::move(done)](const QVariant &result) {
            if (done)
                done(result);
        });
}

void EnginePageBackend::setAppWorldScript(const QString &source)
{
    if (!m_page)
        return;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // Removes every script of that name, so repeated calls leave at most one.
    for (const QWebEngineScript &old : scripts.find(kAppWorldScriptName))
        scripts.remove(old);
    // An empty source only clears the previous script.
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kAppWorldScriptName);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // Before the page's own scripts, so the app's listeners come first.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Frames inside the page get neither the prelude nor the app script.
    script.setRunsOnSubFrames(false);
    // The prelude comes first, so `zhituApp` exists when the source runs.
    script.setSourceCode(appWorldPrelude() + source);
    scripts.insert(script);
}
