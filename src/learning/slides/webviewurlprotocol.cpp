/*
 * Serves the slide page's "image-cache-" picture requests. Registration installs one handler for
 * both slide schemes, and each request is reduced to its own http or https address. A short-lived
 * object then looks that address up in the loader's caches under its MD5 key, fetches it when it
 * is missing, keeps it under that key, and replies with PNG bytes encoded off the main thread.
 * Each request object is parented to the loader and deletes itself once it has replied, failed or
 * found its request gone.
 */
#include "learning/slides/webviewurlprotocol.h"

#include "learning/slides/slideimageurl.h"
#include "platform/web/webengine.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Live registrations; the scheme handlers are installed while this is above 0.
int g_registrations = 0;

void answerRequest(const std::shared_ptr<WebSchemeRequest> &request)
{
    WebViewUrRLProtocol::startLoading(request);
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives an empty array, which answer() turns into a Failed reply.
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

} // namespace

void WebViewUrRLProtocol::registerClass()
{
    // Post-increment: only the call that sees 0 installs the handlers, and a second screen only
    // counts.
    if (g_registrations++ > 0)
        return;
    WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme, &answerRequest);
    WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpsScheme, &answerRequest);
}

void WebViewUrRLProtocol::unregisterClass()
{
    // An unregister without a matching register leaves the count at 0. With 2 registrations, the
    // first unregister leaves 1 and returns, and the second reaches 0 and clears both handlers.
    if (g_registrations == 0 || --g_registrations > 0)
        return;
    WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpScheme, {});
    WebEngine::setSchemeHandler(WebEngine::kSlideImageHttpsScheme, {});
}

bool WebViewUrRLProtocol::isRegistered()
{
    return g_registrations > 0;
}

bool WebViewUrRLProtocol::canInitWithRequest(const QUrl &url)
{
    // Checked on the fully encoded text, so the prefix must open the address.
    return url.toString(QUrl::FullyEncoded).startsWith(QLatin1String(SlideImageUrl::kPrefix));
}

QUrl WebViewUrRLProtocol::canonicalRequestForRequest(const QUrl &url)
{
    const QUrl address(
        url.toString(QUrl::FullyEncoded).remove(QLatin1String(SlideImageUrl::kPrefix)),
        QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address;
}

QString WebViewUrRLProtocol::cacheUniqKey(const QUrl &url)
{
    return SlideImageUrl::cacheKey(url.toString(QUrl::FullyEncoded));
}

void WebViewUrRLProtocol::startLoading(
    const std::shared_ptr<WebSchemeRequest> &request, WebImageLoader *loader)
{
    // A null loader means the app's shared loader.
    if (!loader)
        loader = WebImageLoader::shared();
    const QUrl address
        = canInitWithRequest(request->url()) ? canonicalRequestForRequest(request->url()) : QUrl();
    // Refused before any object is made, so a bad address costs no lookup.
    if (address.isEmpty()) {
        request->fail(WebSchemeRequest::Failure::Denied);
        return;
    }
    // Lives for this one request, and never beyond the loader it waits on.
    (new WebViewUrRLProtocol(request, address, loader))->lookUp();
}

void WebViewUrRLProtocol::keepPicture(
    WebImageLoader *loader, const QString &key, const WebImageLoader::Result &result)
{
    // A failed load leaves nothing to keep.
    if (result.image.isNull())
        return;
    loader->memoryCache().insert(key, result.image);
    // The loader stored the bytes under its own key for the address. Copying them under the slide
    // key lets the disk tier answer offline.
    const QByteArray bytes = loader->diskCache().data(WebImageLoader::cacheKey(result.url));
    if (!bytes.isEmpty())
        loader->diskCache().store(key, bytes);
}

// Parented to the loader, so a pending request object goes away with it; m_loader, a QPointer,
// turns null then.
WebViewUrRLProtocol::WebViewUrRLProtocol(
    std::shared_ptr<WebSchemeRequest> request, const QUrl &address, WebImageLoader *loader)
    : QObject(loader)
    , m_request(std::move(request))
    , m_address(address)
    , m_key(cacheUniqKey(address))
    , m_loader(loader)
{ }

void WebViewUrRLProtocol::lookUp()
{
    m_loader->cachedImage(m_key, this, [this](const WebImage &cached) {
        if (!cached.isNull())
            answer(cached);
        else
            fetch();
    });
}

void WebViewUrRLProtocol::fetch()
{
    // The page cancelled the request, or the loader is gone: nothing is fetched, and the object
    // just frees itself.
    if (!m_request->isActive() || !m_loader) {
        deleteLater();
        return;
    }
    m_loader->load(m_address, this, [this](const WebImageLoader::Result &result) {
        if (result.image.isNull()) {
            fail(WebSchemeRequest::Failure::Failed);
            return;
        }
        // Kept under the slide key before answering, so the next request for the same picture is a
        // cache hit.
        keepPicture(m_loader, m_key, result);
        answer(result.image);
    });
}

void WebViewUrRLProtocol::answer(const WebImage &image)
{
    // Encoding a slide takes tens of milliseconds: not on the thread that plays the video.
    QtConcurrent::run(&pngOf, image.image).then(this, [this](const QByteArray &png) {
        // The continuation runs on this object's thread, where the request is answered.
        if (png.isEmpty())
            m_request->fail(WebSchemeRequest::Failure::Failed);
        else
            m_request->reply("image/png", png);
        deleteLater();
    });
}

void WebViewUrRLProtocol::fail(WebSchemeRequest::Failure failure)
{
    m_request->fail(failure);
    deleteLater();
}
