#pragma once

// The boundary between the app and the web engine module (libzhitu_webengine.so), which the app
// loads when the first web page opens: merely linking QtWebEngine costs a process about 28 MB
// before main() runs. Both sides compile this header, so only plain abstract classes and value
// types cross it; nothing with a meta-object, nothing from the app's static libraries.
//
// Every call in both directions happens on the main thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// What a web view does with a navigation its page asks for.
enum class NavigationPolicy {
    Allow, // the page goes there
    Refuse, // nothing happens; a refused main-frame navigation counts as a failed load
    Handle, // the app took the link over itself; the page stays where it is
};

// Where a script of the app runs. The app's world shares the page's document but none of the
// page's own script: the page can neither read its variables nor call its functions.
enum class ScriptWorld { Page, App };

struct WebNavigation
{
    QUrl url;
    bool mainFrame = true; // false for a frame inside the page
    bool userClick = false; // a link the learner clicked, not a script or a redirect
};

// One request for a URL of an app scheme. Answer it once with reply() or fail(); later answers,
// and answers after the page gave up on the request (isActive() false), are ignored.
class WebSchemeRequest
{
public:
    enum class Failure { NotFound, Denied, Failed };

    virtual ~WebSchemeRequest() = default;
    virtual QUrl url() const = 0;
    virtual QByteArray method() const = 0;
    virtual bool isActive() const = 0;
    virtual void reply(const QByteArray &mimeType, const QByteArray &body) = 0;
    virtual void fail(Failure failure) = 0;
};

// The app's answer to every request of its schemes.
using WebSchemeDispatcher = std::function<void(const std::shared_ptr<WebSchemeRequest> &)>;

struct AppWebScheme
{
    QByteArray name;
    int defaultPort = -1; // -1: URLs of the scheme have a host and no port
};

struct WebEngineSetup
{
    QString storagePath; // cookies, local storage
    QString cachePath; // the HTTP cache
    QList<AppWebScheme> schemes; // registered before the engine starts
    WebSchemeDispatcher dispatcher;
};

// What a page tells the view that shows it.
class WebPageEvents
{
public:
    virtual ~WebPageEvents() = default;
    virtual NavigationPolicy onNavigation(const WebNavigation &navigation) = 0;
    virtual void onLoadStarted() = 0;
    virtual void onLoadFinished(bool ok) = 0;
    virtual void onTitleChanged(const QString &title) = 0;
    virtual void onUrlChanged(const QUrl &url) = 0;
    // A text that a script of the app's world posted (`zhituApp.post(text)`, see
    // setAppWorldScript); the page's own script cannot post, nor see what is posted.
    virtual void onAppWorldMessage(const QString &message) = 0;
};

// One page of the engine with the widget that draws it.
class WebPageBackend
{
public:
    virtual ~WebPageBackend() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    // Runs `script` in `world`; `done` receives its result unless the page is gone first.
    virtual void runJavaScript(
        const QString &script, ScriptWorld world, std::function<void(const QVariant &)> done)
        = 0;
    // Runs `source` in the app's world as each later document of the main frame starts, before
    // any script of the page; an empty source runs nothing. The source may call
    // `zhituApp.post(text)` with a string: the text reaches WebPageEvents::onAppWorldMessage over
    // a channel open to the app's world only, never as a navigation the page could observe.
    virtual void setAppWorldScript(const QString &source) = 0;
};

class WebEngineModule
{
public:
    virtual ~WebEngineModule() = default;
    // A page whose widget is a child of `parent`; `events` outlives it.
    virtual std::unique_ptr<WebPageBackend> createPage(WebPageEvents *events, QWidget *parent) = 0;
    // Deletes every cookie the pages keep (sessions at outside sites included).
    virtual void deleteAllCookies() = 0;
};

// The module's one exported function: sets the engine up once (schemes, profile) and answers
// the module object, which lives until the process ends.
using WebEngineModuleEntry = WebEngineModule *(*)(const WebEngineSetup &setup);
inline constexpr char kWebEngineModuleEntry[] = "zhituWebEngineModule";
