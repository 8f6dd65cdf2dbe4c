#pragma once

#include "kit/model/atcmodel.h"
#include "platform/storage/diskcache.h"

#include <QJsonValue>
#include <QString>

// Keyed access to the shared disk cache for the two kinds of things the app keeps there: JSON
// values (lists, maps, numbers, texts) and archived models. Reads answer nothing once the
// entry's time-out has passed; writes use the cache's default time-out unless they are the
// "forever" forms. An empty key reads nothing and writes nothing.
namespace DiskCacheHelper {

// --- JSON values ---
// The stored value, or an undefined QJsonValue when there is none (or it is not JSON).
QJsonValue jsonForKey(const QString &key);
bool setJson(const QJsonValue &value, const QString &key);
bool setForeverJson(const QJsonValue &value, const QString &key);

// --- Archived models ---
// The stored model when it is a `T` (or a subclass), else null. Only registered model classes
// are ever made from the bytes.
template<class T> QSharedPointer<T> objectForKey(const QString &key)
{
    const auto bytes = DiskCache::shared().value(key);
    return bytes ? ATCModel::unArchiverWithData<T>(*bytes) : QSharedPointer<T>();
}
// A null model removes the entry, as storing nothing under a key does.
bool setObject(const ATCModel *model, const QString &key);
bool setForeverObject(const ATCModel *model, const QString &key);
inline bool setObject(const ATCModelPtr &model, const QString &key)
{
    return setObject(model.data(), key);
}
inline bool setForeverObject(const ATCModelPtr &model, const QString &key)
{
    return setForeverObject(model.data(), key);
}

} // namespace DiskCacheHelper
