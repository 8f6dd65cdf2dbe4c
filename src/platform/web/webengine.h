#pragma once

#include "platform/web/webenginemodule.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The web engine of the app: QtWebEngine in a module of its own, loaded when the first web view
// is made, never at start-up. One shared profile keeps cookies, storage and the HTTP cache under
// the data folder. The app's schemes (its bundled pages and documents, the slide pictures) are
// registered when the module loads, before the engine starts.
//
// main() of the app, of a demo tool or of a test that shows web pages calls prepare() before it
// makes the QApplication. The module then decides the rest when it starts: as root it turns
// Chromium's sandbox off (and says so once on stderr); on the offscreen platform it runs
// without the GPU.
namespace WebEngine {

// The app's own schemes.
inline constexpr char kAppScheme[] = "zhitu-app"; // bundled pages and documents (AppPages)
inline constexpr char kSlideImageHttpScheme[] = "image-cache-http";
inline constexpr char kSlideImageHttpsScheme[] = "image-cache-https";

// Call once before the QApplication exists.
void prepare();

// Whether the module has been loaded (tests, the start-up measurement).
bool isStarted();
// The module, loaded and set up on the first call; nullptr when it cannot be loaded, with the
// reason in errorString().
WebEngineModule *module();
QString errorString();

// Forgets every cookie of the pages (a sign-out on a shared computer): through the engine when
// it runs, else by removing its cookie store before it next starts.
void deleteAllCookies();

// True for the schemes above (lower case).
bool isAppScheme(const QString &scheme);

// The answer to the requests of one app scheme other than kAppScheme (which AppPages answers),
// on the main thread. Without a handler the requests fail as not found. An empty handler
// removes the scheme's handler.
using SchemeHandler = std::function<void(const std::shared_ptr<WebSchemeRequest> &)>;
void setSchemeHandler(const QByteArray &scheme, SchemeHandler handler);

// Where a link that leaves a page for a scheme other than the web's and the app's goes: the
// app's URL handling, set once at start-up. Such links never go to the desktop.
void setExternalLinkHandler(std::function<void(const QUrl &)> handler);
void openExternalLink(const QUrl &url);

} // namespace WebEngine
