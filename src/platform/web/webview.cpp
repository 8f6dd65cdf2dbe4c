/*
 * Presents one engine page as a QWidget. When the module cannot load, it shows an empty
 * placeholder; loads then report failure and scripts answer an empty QVariant. It is the page's
 * WebPageEvents: each navigation passes basePolicy, then the optional m_check, and links out of
 * the web reach WebEngine::openExternalLink after the engine's call returns. HTML given to
 * loadHtml is stored in AppPages and removed when the next load starts or the view is destroyed.
 * The failed-load and refusal signals that load() raises itself, and app-world messages, arrive
 * through the event loop.
 */
#include "platform/web/webview.h"

#include "platform/web/apppages.h"
#include "platform/web/webengine.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The engine zooms between these factors.
constexpr qreal kMinZoom = 0.25;

// Schemes that basePolicy refuses outright instead of handing them to the app as outside links.
bool isLocalScheme(const QString &scheme)
{
    static const QSet<QString> local {
        QStringLiteral("file"),
        QStringLiteral("data"),
        QStringLiteral("blob"),
        QStringLiteral("filesystem"),
        QStringLiteral("javascript"),
        QStringLiteral("qrc"),
        QStringLiteral("view-source"),
        QStringLiteral("chrome"),
        QStringLiteral("chrome-error"),
        QStringLiteral("chrome-untrusted"),
        QStringLiteral("devtools"),
    };
    return local.contains(scheme);
}

} // namespace

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This view is both the page's events receiver and its widget parent. It outlives the backend
    // because the destructor resets the backend first.
    if (WebEngineModule *module = WebEngine::module())
        m_backend = module->createPage(this, this);
    layout->addWidget(m_backend ? m_backend->widget() : new QWidget(this));
}

WebView::~WebView()
{
    m_backend.reset(); // the page goes before the document it may still be reading
    dropDocument();
}

// For example, a main-frame "mailto:" link gives Handle but the same link in a frame gives Refuse;
// "about:blank" gives Allow, "about:config" gives Refuse, and a URL with no scheme gives Refuse.
NavigationPolicy WebView::basePolicy(const WebNavigation &navigation)
{
    const QUrl &url = navigation.url;
    if (!url.isValid())
        return NavigationPolicy::Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || WebEngine::isAppScheme(scheme))
        return NavigationPolicy::Allow;
    if (scheme == u"about") {
        const QString page = url.path();
        return page == u"blank" || page == u"srcdoc" ? NavigationPolicy::Allow
                                                     : NavigationPolicy::Refuse;
    }
    if (scheme.isEmpty() || isLocalScheme(scheme) || !navigation.mainFrame)
        return NavigationPolicy::Refuse;
    return NavigationPolicy::Handle; // a link out of the page: the app's URL handling
}

void WebView::load(const QUrl &url)
{
    // Drops the stored document even when there is no backend or the URL is refused.
    dropDocument();
    if (!m_backend) {
        QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
        return;
    }
    // Judged as an unclicked main-frame navigation; m_check is not consulted for the app's own
    // loads.
    switch (basePolicy({url, true, false})) {
    case NavigationPolicy::Allow:
        m_backend->load(url);
        break;
    case NavigationPolicy::Refuse:
        refuse(url);
        QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
        break;
    case NavigationPolicy::Handle:
        // No loadFinished follows a handed-over URL.
        QTimer::singleShot(0, this, [url] { WebEngine::openExternalLink(url); });
        break;
    }
}

void WebView::loadHtml(const QString &html, const QUrl &base)
{
    const QUrl document = AppPages::storeDocument(html.toUtf8(), base);
    load(document); // drops the previous document
    // Set only after load(), which drops whatever m_document holds and would otherwise remove the
    // new document.
    m_document = document;
}

void WebView::stop()
{
    if (m_backend)
        m_backend->stop();
}

QUrl WebView::url() const
{
    return m_backend ? m_backend->url() : QUrl();
}

QString WebView::title() const
{
    return m_backend ? m_backend->title() : QString();
}

QString WebView::engineError() const
{
    // Empty whenever a backend exists.
    return m_backend ? QString() : WebEngine::errorString();
}

void WebView::runJavaScript(
    const QString &script, QObject *context, std::function<void(const QVariant &)> done)
{
    run(script, ScriptWorld::Page, context, std::move(done));
}

void WebView::runAppWorldJavaScript(
    const QString &script, QObject *context, std::function<void(const QVariant &)> done)
{
    run(script, ScriptWorld::App, context, std::move(done));
}

void WebView::setAppWorldScript(const QString &source)
{
    if (m_backend)
        m_backend->setAppWorldScript(source);
}

void WebView::setAppWorldMessageHandler(AppWorldMessageHandler handler)
{
    m_appWorldMessages = std::move(handler);
}

void WebView::run(const QString &script, ScriptWorld world, QObject *context,
    std::function<void(const QVariant &)> done)
{
    // The result is dropped if the context object or this view is destroyed before it arrives.
    QPointer<QObject> guard = context ? context : this;
    if (!m_backend) {
        if (done)
            QTimer::singleShot(0, guard, [done] { done(QVariant()); });
        return;
    }
    m_backend->runJavaScript(
        script, world, [guard, self = QPointer<WebView>(this), done](const QVariant &v) {
            if (guard && self && done)
                done(v);
        });
}

NavigationPolicy WebView::onNavigation(const WebNavigation &navigation)
{
    // m_check cannot override a base refusal. Returning Refuse or Handle from it ends the decision
    // there, and no external link is opened for Handle. Returning Allow keeps the base answer.
    const NavigationPolicy base = basePolicy(navigation);
    if (base == NavigationPolicy::Refuse) {
        // Only main-frame refusals raise navigationRefused.
        if (navigation.mainFrame)
            refuse(navigation.url);
        return NavigationPolicy::Refuse;
    }
    if (m_check) {
        const NavigationPolicy decided = m_check(navigation);
        if (decided == NavigationPolicy::Refuse && navigation.mainFrame)
            refuse(navigation.url);
        if (decided != NavigationPolicy::Allow)
            return decided;
    }
    if (base == NavigationPolicy::Handle) {
        // Later, so the app's handling never runs inside the engine's own call.
        QTimer::singleShot(0, this, [url = navigation.url] { WebEngine::openExternalLink(url); });
    }
    // Handle goes back to the engine as a refusal, so the page stays where it is.
    return base;
}

void WebView::onLoadStarted()
{
    m_loading = true;
    // Resets the zoom so that fitToWidth measures the next page at factor 1.0.
    if (m_scalesToFit && m_backend)
        m_backend->setZoomFactor(1.0);
    emit loadStarted();
}

void WebView::onLoadFinished(bool ok)
{
    m_loading = false;
    if (ok && m_scalesToFit)
        fitToWidth();
    emit loadFinished(ok);
}

void WebView::onTitleChanged(const QString &title)
{
    emit titleChanged(title);
}

void WebView::onUrlChanged(const QUrl &url)
{
    emit urlChanged(url);
}

void WebView::onAppWorldMessage(const QString &message)
{
    // Later, as a link out of the page is: the handler may close the screen of this view.
    QTimer::singleShot(0, this, [this, message] {
        if (m_appWorldMessages)
            m_appWorldMessages(message);
    });
}

void WebView::refuse(const QUrl &url)
{
    QTimer::singleShot(0, this, [this, url] { emit navigationRefused(url); });
}

void WebView::fitToWidth()
{
    runJavaScript(QStringLiteral("document.documentElement.scrollWidth"), this,
        [this](const QVariant &result) {
            // With a width of 800 and a content width of 1600 the zoom becomes 0.5. With a content
            // width of 5000, 0.16 is raised to kMinZoom, 0.25. Content no wider than the view
            // keeps factor 1.0.
            const qreal contentWidth = result.toReal();
            // A result that is not a number converts to 0, so the zoom stays unchanged.
            if (m_backend && contentWidth > width())
                m_backend->setZoomFactor(std::max(kMinZoom, width() / contentWidth));
        });
}

void WebView::dropDocument()
{
    if (!m_document.isEmpty()) {
        AppPages::removeDocument(m_document);
        m_document.clear();
    }
}
