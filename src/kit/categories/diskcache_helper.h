#pragma once

#include "kit/model/atcmodel.h"
#include "platform/storage/diskcache.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// Keyed access to the shared disk cache for the two kinds of things the app keeps there: JSON
// values (lists, maps, numbers, texts) and archived models. Reads answer nothing once the
// entry's time-out has passed; writes use the cache's default time-out unless they are the
// "forever" forms. An empty key reads nothing and writes nothing.
namespace DiskCacheHelper {

// --- JSON values ---
// The stored value, or an undefined QJsonValue when there is none (or it is not JSON).
QJsonValue jsonForKey(const QString &key);
// The JSON value of an entry's bytes as setJson() wrote them; undefined when they are not.
QJsonValue jsonFromBytes(const QByteArray &bytes);
// The bytes that setJson() stores for `value` (for several writes made together).
QByteArray bytesForJson(const QJsonValue &value);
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

// --- Arrays of archived models ---
// The stored array: a CBOR array of model archives, each decodable on its own. Nothing when the
// entry is missing or is not such an array; elements that are not a `T` are left out.
std::optional<ATCModelList> modelsForKey(const QString &key);
template<class T> std::optional<QList<QSharedPointer<T>>> objectsForKey(const QString &key)
{
    const auto models = modelsForKey(key);
    if (!models)
        return std::nullopt;
    QList<QSharedPointer<T>> objects;
    for (const ATCModelPtr &model : *models)
        if (auto object = model.objectCast<T>())
            objects.append(object);
    return objects;
}
bool setModels(const ATCModelList &models, const QString &key);
template<class T> bool setObjects(const QList<QSharedPointer<T>> &objects, const QString &key)
{
    return setModels(ATCModelList(objects.cbegin(), objects.cend()), key);
}

} // namespace DiskCacheHelper
