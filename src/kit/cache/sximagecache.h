#pragma once

#include "kit/cache/sxcache.h"

#include <QImage>
#include <QSharedPointer>
#include <QString>

// The process-wide cache of small solid-colour images (button state backgrounds), and the plain
// lookup of the app's bundled images.
class SXImageCache final
{
public:
    using ImagePtr = QSharedPointer<const QImage>;

    static SXImageCache &sharedImageCache();

    // A bundled image (":/images/<name>.png", or its "@2x" form, which answers an image of
    // device pixel ratio 2); null for an empty or unknown name. The name may end in ".png" and
    // may name a file of a resource bundle ("LumoUIResource.bundle/user"). Each file is decoded
    // once and kept apart from memoryCache.
    static QImage imageNamed(const QString &name);
    // The resource path imageNamed() reads, or an empty text.
    static QString imagePath(const QString &name);

    // A one-by-one image of 0xRRGGBB (opaque); the same object for the same colour while cached.
    static ImagePtr imageColorWithHex(quint32 rgb);
    ImagePtr _imageColorWithHex(quint32 rgb);

    bool hasImageWithKey(quint32 key) const;
    void removeImageWithKey(quint32 key);

    SXCache<quint32, const QImage> &memoryCache() { return m_memoryCache; }

private:
    SXImageCache() = default;
    SXCache<quint32, const QImage> m_memoryCache;
};
