#include "kit/list/sxviewmodel.h"

#include "platform/core/softassert.h"
#include "platform/storage/diskcache.h"

#include <QCborArray>
#include <QCborValue>

namespace {
// The snapshot: a CBOR array of model archives, each decodable on its own.
QByteArray encodeSnapshot(const ATCModelList &objects)
{
    QCborArray array;
    for (const ATCModelPtr &object : objects)
        if (object)
            array.append(object->archiverToData());
    return array.toCborValue().toCbor();
}

ATCModelList decodeSnapshot(const QByteArray &bytes)
{
    const QCborValue value = QCborValue::fromCbor(bytes);
    if (!value.isArray())
        return {};
    ATCModelList objects;
    const auto &anyModel = zt::model::registerModel<ATCModel>();
    for (const QCborValue &element : value.toArray()) {
        if (!element.isByteArray())
            return {}; // not our snapshot: show nothing rather than half of something
        if (ATCModelPtr model = ATCModel::unarchive(element.toByteArray(), anyModel))
            objects.append(model);
    }
    return objects;
}
} // namespace

SXViewModel::SXViewModel(QObject *parent)
    : QObject(parent)
{ }

SXViewModel::~SXViewModel() = default;

DiskCache &SXViewModel::fileCache() const
{
    return m_fileCache ? *m_fileCache : DiskCache::shared();
}

void SXViewModel::loadData(LoadComplete complete)
{
    if (complete)
        complete({}, std::nullopt);
}

void SXViewModel::loadMore(LoadComplete complete)
{
    if (complete)
        complete({}, std::nullopt);
}

void SXViewModel::loadPage(int, LoadComplete complete)
{
    if (complete)
        complete({}, std::nullopt);
}

void SXViewModel::loadCache(CacheComplete complete)
{
    if (complete)
        complete({});
}

void SXViewModel::loadCacheFromDisk(const CacheComplete &complete)
{
    const QString key = keyForDiskCache();
    m_objs.clear();
    if (!key.isEmpty()) {
        if (const auto bytes = fileCache().value(key))
            m_objs = decodeSnapshot(*bytes);
    }
    if (complete)
        complete(m_objs);
}

QString SXViewModel::keyForDiskCache() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    const QString suffix = keySuffixForDiskCache();
    return suffix.isEmpty() ? name : name + u'_' + suffix;
}

void SXViewModel::synCacheToDisk()
{
    const QString key = keyForDiskCache();
    if (key.isEmpty())
        return;
    const int size = sizeForDiskCache();
    if (size < 0)
        return;
    if (size == 0) {
        fileCache().remove(key);
        return;
    }
    const ATCModelList kept = m_objs.size() > size ? m_objs.first(size) : m_objs;
    if (!fileCache().set(key, encodeSnapshot(kept)))
        qCWarning(lcZhitu) << "could not write the list snapshot" << key;
}

SXError SXViewModel::parseError(const QVariantMap &userInfo)
{
    return SXError {QStringLiteral("parse data error"), -1, {}, userInfo};
}
