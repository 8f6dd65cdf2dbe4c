/*
 * Stores JSON values and archived models in the shared DiskCache as bytes. JSON goes through CBOR,
 * a single model is stored as its own archive, and a list of models as a CBOR array of archive
 * byte strings. The private storeJson and storeModel take the time-out, so the default and forever
 * setters differ only in the duration they pass. Reads turn missing or undecodable entries into an
 * undefined value or nullopt.
 */
#include "kit/categories/diskcache_helper.h"

#include <QCborArray>
#include <QCborValue>

namespace DiskCacheHelper {

namespace {

// JSON values are kept as CBOR: compact, and any value (not only objects and arrays) fits.
QByteArray encode(const QJsonValue &value)
{
    return QCborValue::fromJsonValue(value).toCbor();
}

bool storeJson(const QJsonValue &value, const QString &key, std::chrono::seconds timeout)
{
    // An empty key is refused before the cache is touched, answering false.
    if (key.isEmpty())
        return false;
    // An undefined value removes the entry instead of storing it, so jsonForKey afterwards answers
    // undefined, just as for an absent key.
    if (value.isUndefined())
        return DiskCache::shared().remove(key);
    return DiskCache::shared().set(key, encode(value), timeout);
}

bool storeModel(const ATCModel *model, const QString &key, std::chrono::seconds timeout)
{
    if (key.isEmpty())
        return false;
    if (!model)
        return DiskCache::shared().remove(key);
    return DiskCache::shared().set(key, model->archiverToData(), timeout);
}

} // namespace

QJsonValue jsonForKey(const QString &key)
{
    const auto bytes = DiskCache::shared().value(key);
    // A missing entry reads as undefined; the cache decides whether an expired entry is missing.
    if (!bytes)
        return QJsonValue(QJsonValue::Undefined);
    return jsonFromBytes(*bytes);
}

QJsonValue jsonFromBytes(const QByteArray &bytes)
{
    QCborParserError error;
    const QCborValue cbor = QCborValue::fromCbor(bytes, &error);
    // Bytes that are not well-formed CBOR give undefined instead of a partial value.
    if (error.error != QCborError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return cbor.toJsonValue();
}

QByteArray bytesForJson(const QJsonValue &value)
{
    return encode(value);
}

bool setJson(const QJsonValue &value, const QString &key)
{
    return storeJson(value, key, DiskCache::DefaultTimeout);
}

bool setForeverJson(const QJsonValue &value, const QString &key)
{
    return storeJson(value, key, DiskCache::Forever);
}

bool setObject(const ATCModel *model, const QString &key)
{
    return storeModel(model, key, DiskCache::DefaultTimeout);
}

bool setForeverObject(const ATCModel *model, const QString &key)
{
    return storeModel(model, key, DiskCache::Forever);
}

std::optional<ATCModelList> modelsForKey(const QString &key)
{
    const auto bytes = DiskCache::shared().value(key);
    if (!bytes)
        return std::nullopt;
    const QCborValue value = QCborValue::fromCbor(*bytes);
    if (!value.isArray())
        return std::nullopt;
    ATCModelList models;
    const auto &anyModel = zt::model::registerModel<ATCModel>();
    for (const QCborValue &element : value.toArray()) {
        // One element that is not a byte string rejects the whole entry, but an archive that fails
        // to decode is only skipped: [archiveA, badArchive] gives [A].
        if (!element.isByteArray())
            return std::nullopt; // not an array of archives
        if (ATCModelPtr model = ATCModel::unarchive(element.toByteArray(), anyModel))
            models.append(model);
    }
    return models;
}

bool setModels(const ATCModelList &models, const QString &key)
{
    if (key.isEmpty())
        return false;
    QCborArray array;
    for (const ATCModelPtr &model : models)
        if (model)
            array.append(model->archiverToData());
    // Arrays always use the default time-out; there is no forever form for them.
    return DiskCache::shared().set(key, array.toCborValue().toCbor(), DiskCache::DefaultTimeout);
}

} // namespace DiskCacheHelper
