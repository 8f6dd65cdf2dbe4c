/*
 * Loads the web engine module on demand and keeps the process-wide state in one static
 * EngineState. module() resolves the entry function once and hands it the storage paths, the three
 * app schemes and dispatch(); it records any failure for errorString(). dispatch() receives every
 * app-scheme request: the app scheme goes to AppPages, and the two slide-image schemes go to the
 * handlers set through setSchemeHandler, keyed by lower-case name. prepare() must run before the
 * QApplication exists and module() after it.
 */
#include "platform/web/webengine.h"

#include "platform/core/appdirs.h"
#include "platform/core/appmodule.h"
#include "platform/core/qttranslations.h"
#include "platform/core/softassert.h"
#include "platform/web/apppages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

namespace {

struct EngineState
{
    // Set on the first attempt, so a failed load is never retried in the same run.
    bool tried = false;
    WebEngineModule *module = nullptr;
    QString error;
    QHash<QByteArray, WebEngine::SchemeHandler> handlers;
    std::function<void(const QUrl &)> externalLinks;
};

EngineState &state()
{
    static EngineState s;
    return s;
}

QList<AppWebScheme> appSchemes()
{
    // -1 gives the app scheme host-only URLs; 80 and 443 give the slide-image schemes
    // host-and-port syntax with those default ports.
    return {
        {WebEngine::kAppScheme, -1},
        {WebEngine::kSlideImageHttpScheme, 80},
        {WebEngine::kSlideImageHttpsScheme, 443},
    };
}

void dispatch(const std::shared_ptr<WebSchemeRequest> &request)
{
    // Lower-cased to match the keys setSchemeHandler stores.
    const QByteArray scheme = request->url().scheme().toLower().toLatin1();
    if (scheme == WebEngine::kAppScheme) {
        AppPages::answer(request);
        return;
    }
    // value() returns an empty function for a scheme without a handler, which leads to NotFound.
    const auto handler = state().handlers.value(scheme);
    if (handler)
        handler(request);
    else
        request->fail(WebSchemeRequest::Failure::NotFound);
}

} // namespace

namespace WebEngine {

void prepare()
{
    // If an application object already exists, returns without setting the attribute.
    ZT_ASSERT(!QCoreApplication::instance(), return );
    // Chromium draws through a context it shares with Qt's; the attribute must be set before
    // the application object exists, even though the engine starts much later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool isStarted()
{
    return state().module != nullptr;
}

static QString storagePath()
{
    return QDir(AppDirs::documentDir()).filePath(QStringLiteral("WebEngine"));
}

void deleteAllCookies()
{
    if (WebEngineModule *engine = state().module) {
        engine->deleteAllCookies();
        return;
    }
    // Not started in this run: its cookie database is a file of the storage folder.
    const QDir storage(storagePath());
    // Both the profile folder and its Network subfolder are tried, along with the journal files; a
    // file that does not exist is skipped silently.
    for (const QString &name : {QStringLiteral("Cookies"), QStringLiteral("Cookies-journal"),
             QStringLiteral("Network/Cookies"), QStringLiteral("Network/Cookies-journal")})
        QFile::remove(storage.filePath(name));
}

WebEngineModule *module()
{
    EngineState &s = state();
    // Returns the stored result, which is nullptr after a failed attempt.
    if (s.tried)
        return s.module;
    s.tried = true;
    // A call made without an application still counts as tried, so every later call also returns
    // nullptr.
    ZT_ASSERT(QCoreApplication::instance(), return nullptr);

    const auto entry = reinterpret_cast<WebEngineModuleEntry>(
        AppModule::resolve(QStringLiteral(ZHITU_WEBENGINE_MODULE_NAME),
            QStringLiteral(ZHITU_WEBENGINE_MODULE_PATH), kWebEngineModuleEntry, &s.error));
    if (!entry) {
        qCWarning(lcZhitu, "web pages cannot be shown: %s", qPrintable(s.error));
        return nullptr;
    }
    WebEngineSetup setup;
    setup.storagePath = storagePath();
    setup.cachePath = QDir(AppDirs::cacheDir()).filePath(QStringLiteral("WebEngine"));
    setup.schemes = appSchemes();
    setup.dispatcher = &dispatch;
    s.module = entry(setup);
    if (!s.module) {
        s.error = QStringLiteral("the web engine did not start");
        return nullptr;
    }
    // The pages' own texts (context menus, download errors) in Chinese, read only by a run
    // that shows a web page.
    QtTranslations::install(QStringLiteral("qtwebengine"));
    return s.module;
}

QString errorString()
{
    return state().error;
}

bool isAppScheme(const QString &scheme)
{
    // Compared without regard to case, so "Zhitu-App" matches as well.
    for (const AppWebScheme &appScheme : appSchemes()) {
        if (scheme.compare(QLatin1String(appScheme.name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void setSchemeHandler(const QByteArray &scheme, SchemeHandler handler)
{
    // Accepts only the two slide-image schemes; the app scheme's requests always go to AppPages.
    ZT_ASSERT(isAppScheme(QString::fromLatin1(scheme)) && scheme != kAppScheme, return );
    if (handler)
        state().handlers.insert(scheme.toLower(), std::move(handler));
    else
        state().handlers.remove(scheme.toLower());
}

void setExternalLinkHandler(std::function<void(const QUrl &)> handler)
{
    state().externalLinks = std::move(handler);
}

void openExternalLink(const QUrl &url)
{
    // Without a handler the link is dropped.
    if (const auto &handler = state().externalLinks)
        handler(url);
}

} // namespace WebEngine
