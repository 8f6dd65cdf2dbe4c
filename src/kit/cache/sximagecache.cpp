#include "kit/cache/sximagecache.h"

#include "kit/categories/uicolor_hexstring.h"
#include "kit/categories/uiimage_utility.h"

#include <QFile>

SXImageCache &SXImageCache::sharedImageCache()
{
    // A function-local static is made exactly once, also under concurrent first calls.
    static SXImageCache *cache = new SXImageCache;
    return *cache;
}

QString SXImageCache::imagePath(const QString &name)
{
    // A name is a file name in the bundle, never a path.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return {};
    for (const auto &suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
        const QString path = QStringLiteral(":/images/") + name + suffix;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage SXImageCache::imageNamed(const QString &name)
{
    const QString path = imagePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

SXImageCache::ImagePtr SXImageCache::imageColorWithHex(quint32 rgb)
{
    return sharedImageCache()._imageColorWithHex(rgb);
}

SXImageCache::ImagePtr SXImageCache::_imageColorWithHex(quint32 rgb)
{
    // Two callers racing on a new colour may both make it; the second stored one wins, which is
    // harmless for a one-pixel image.
    if (ImagePtr cached = m_memoryCache.objectForKey(rgb))
        return cached;
    auto image = ImagePtr::create(
        UIImageUtility::imageByColor(UIColorHexString::colorWithHex(rgb & 0xffffff)));
    m_memoryCache.setObject(image, rgb);
    return image;
}

bool SXImageCache::hasImageWithKey(quint32 key) const
{
    return bool(m_memoryCache.objectForKey(key));
}

void SXImageCache::removeImageWithKey(quint32 key)
{
    m_memoryCache.removeObjectForKey(key);
}
