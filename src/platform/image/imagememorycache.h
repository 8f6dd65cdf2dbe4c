#pragma once

#include "platform/image/webimage.h"

#include <QCache>
#include <QMutex>
#include <QObject>
#include <QString>

// The loader's memory tier: pictures by key, bounded by their total cost (pixels and the GIF
// bytes kept with them), the least recently used going first. Any thread may use it. A
// low-memory warning empties it.
class ImageMemoryCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageMemoryCache)
public:
    // 64 MB by default: a few screens of pictures at the phone window's size.
    static constexpr qint64 kDefaultCostLimit = 64LL * 1024 * 1024;

    explicit ImageMemoryCache(QObject *parent = nullptr);

    // A null image is not stored; one that costs more than the whole limit is not kept either.
    void insert(const QString &key, const WebImage &image);
    // A null WebImage when the key is not cached.
    WebImage image(const QString &key) const;
    bool contains(const QString &key) const;
    void remove(const QString &key);
    void clear();

    qint64 totalCost() const;
    qint64 costLimit() const;
    void setCostLimit(qint64 limit);
    int count() const;

private:
    mutable QMutex m_mutex;
    // QCache moves a looked-up entry to the front, so even lookups change it.
    mutable QCache<QString, WebImage> m_cache;
};
