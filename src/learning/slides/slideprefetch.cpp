#include "learning/slides/slideprefetch.h"

#include "learning/slides/webviewurlprotocol.h"
#include "platform/image/webimageloader.h"

#include <QUrl>

void prefetchSlides(const QJsonArray &slides)
{
    WebImageLoader *loader = WebImageLoader::shared();
    for (const QJsonValue &slide : slides) {
        const QString entry = slide.toString();
        const QUrl url(entry);
        if (entry.isEmpty() || !url.isValid())
            continue;
        // Kept under the key the slide page asks for: the encoded address, not the entry's text
        // (they differ for Chinese or spaces in a file name).
        loader->load(url, loader,
            [loader, key = WebViewUrRLProtocol::cacheUniqKey(url)](
                const WebImageLoader::Result &result) {
                WebViewUrRLProtocol::keepPicture(loader, key, result);
            });
    }
}
