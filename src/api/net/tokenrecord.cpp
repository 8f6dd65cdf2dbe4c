#include "api/net/tokenrecord.h"

#include "kit/categories/diskcache_helper.h"
#include "kit/categories/keypath.h"
#include "kit/model/modelconvert.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"

#include <QJsonObject>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

struct KeptId
{
    quint64 generation = 0; // none yet
    std::optional<qint64> expiresAtMSecs;
    QString id;
};

// The id as the header sends it: text as it is, a number in decimal; empty when there is none or
// when it holds a line break (it would smuggle header lines in).
QString idOf(const QJsonValue &record)
{
    const QJsonValue id = jsonAt(jsonAt(record, u"token"), u"id");
    QString text;
    if (id.isString())
        text = id.toString();
    else if (id.isDouble())
        text = zt::model::numberText(id);
    if (text.contains(u'\r') || text.contains(u'\n'))
        return {};
    return text;
}

} // namespace

namespace TokenRecord {

QString key()
{
    return u"upDate"_s;
}

QJsonValue load()
{
    return DiskCacheHelper::jsonForKey(key());
}

void store(const QJsonValue &token)
{
    DiskCacheHelper::setJson(
        QJsonObject {{u"token"_s, token}, {u"currentime"_s, Clock::nowMSecs()}}, key());
}

QString tokenId()
{
    // Every main-server request sends the id: it is kept in memory while the cache holds the
    // same record and its time-out has not passed, instead of being read from disk each time.
    static QMutex lock;
    static KeptId kept;
    const QMutexLocker locker(&lock);
    DiskCache &cache = DiskCache::shared();
    const quint64 generation = cache.generation();
    if (generation == 0)
        return idOf(load()); // a thread the cache refuses: nothing is kept
    if (kept.generation != generation
        || (kept.expiresAtMSecs && Clock::nowMSecs() >= *kept.expiresAtMSecs)) {
        const std::optional<DiskCache::Entry> entry = cache.entry(key());
        kept.generation = generation;
        kept.expiresAtMSecs = entry ? entry->expiresAtMSecs : std::nullopt;
        kept.id = entry ? idOf(DiskCacheHelper::jsonFromBytes(entry->value)) : QString();
    }
    return kept.id;
}

} // namespace TokenRecord
