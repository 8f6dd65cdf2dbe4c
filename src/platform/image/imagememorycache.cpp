#include "platform/image/imagememorycache.h"

#include "platform/system/memorywarning.h"

ImageMemoryCache::ImageMemoryCache(QObject *parent)
    : QObject(parent)
    , m_cache(kDefaultCostLimit)
{
    connect(MemoryWarning::instance(), &MemoryWarning::received, this, &ImageMemoryCache::clear);
}

void ImageMemoryCache::insert(const QString &key, const WebImage &image)
{
    if (image.isNull() || key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    // QCache deletes an entry it cannot hold and evicts the oldest ones to make room.
    m_cache.insert(key, new WebImage(image), qMax<qint64>(1, image.cost()));
}

WebImage ImageMemoryCache::image(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const WebImage *found = m_cache.object(key);
    return found ? *found : WebImage {};
}

bool ImageMemoryCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.contains(key);
}

void ImageMemoryCache::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_cache.remove(key);
}

void ImageMemoryCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

qint64 ImageMemoryCache::totalCost() const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.totalCost();
}

qint64 ImageMemoryCache::costLimit() const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.maxCost();
}

void ImageMemoryCache::setCostLimit(qint64 limit)
{
    QMutexLocker lock(&m_mutex);
    m_cache.setMaxCost(limit);
}

int ImageMemoryCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_cache.count());
}
