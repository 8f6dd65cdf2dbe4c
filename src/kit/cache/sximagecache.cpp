#include "kit/cache/sximagecache.h"

#include "kit/categories/uicolor_hexstring.h"
#include "kit/categories/uiimage_utility.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>

SXImageCache &SXImageCache::sharedImageCache()
{
    // A function-local static is made exactly once, also under concurrent first calls.
    static SXImageCache *cache = new SXImageCache;
    return *cache;
}

QString SXImageCache::imagePath(const QString &name)
{
    // A name may carry the file extension ("home_read.png") and may reach into a resource
    // bundle of the package ("LumoUIResource.bundle/user"), but never leaves the images.
    QString base = name;
    if (base.endsWith(QStringLiteral(".png")))
        base.chop(4);
    if (base.isEmpty() || base.contains(u'\\'))
        return {};
    for (const QStringView segment : QStringView(base).split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return {};
    }
    for (const auto &suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
        const QString path = QStringLiteral(":/images/") + base + suffix;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage SXImageCache::imageNamed(const QString &name)
{
    const QString path = imagePath(name);
    if (path.isEmpty())
        return {};
    // Like the platform's named-image lookup, bundled files are decoded once per process; the
    // few dozen small pictures stay in memory, shared with every caller.
    static QMutex mutex;
    static QHash<QString, QImage> decoded;
    const QMutexLocker lock(&mutex);
    auto found = decoded.constFind(path);
    if (found == decoded.constEnd()) {
        // Read as the PNG it is: left to guess, Qt loads every image plugin to ask it about the
        // format before its own PNG reader (a library each, loaded and relocated at start-up).
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        // Palette pictures go to 32-bit once here: Qt 6.4 crashes smooth-scaling some of them
        // (VoiceSearchFeedback*), and every painter converts them anyway.
        if (image.format() == QImage::Format_Indexed8)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        found = decoded.insert(path, image);
    }
    return *found;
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
