#include "shell/user/storedkeylist.h"

#include "kit/categories/diskcache_helper.h"
#include "platform/storage/diskcache.h"

#include <QJsonArray>

#include <algorithm>
#include <utility>

namespace {

// A JSON array of texts; anything else reads as no list.
QStringList listFrom(const QJsonValue &value)
{
    QStringList list;
    if (!value.isArray())
        return list;
    for (const QJsonValue &entry : value.toArray())
        if (entry.isString())
            list.append(entry.toString());
    return list;
}

} // namespace

StoredKeyList::StoredKeyList(QString cacheKey)
    : m_cacheKey(std::move(cacheKey))
    , m_retry([this] {
        sync(true);
        return isStored();
    })
{
    sync(true);
}

QStringList StoredKeyList::items()
{
    sync(false);
    return m_view;
}

bool StoredKeyList::contains(const QString &item)
{
    sync(false);
    return m_view.contains(item);
}

void StoredKeyList::add(const QString &item)
{
    change({Change::Kind::Add, item});
}

void StoredKeyList::remove(const QString &item)
{
    change({Change::Kind::Remove, item});
}

void StoredKeyList::replace(const QStringList &list)
{
    note({Change::Kind::Clear, {}});
    for (const QString &item : list)
        note({Change::Kind::Add, item});
    m_view = withPending(m_stored);
    sync(true);
}

void StoredKeyList::clear()
{
    change({Change::Kind::Clear, {}});
}

void StoredKeyList::retry()
{
    sync(true);
}

void StoredKeyList::change(Change change)
{
    note(std::move(change));
    m_view = withPending(m_stored);
    sync(true);
}

void StoredKeyList::note(Change change)
{
    // Only the last change of an item counts, and nothing before a clear: the kept changes
    // stay as many as the items they touch however long the store is away.
    if (change.kind == Change::Kind::Clear) {
        m_pending.clear();
    } else {
        m_pending.removeIf([&change](const Change &kept) {
            return kept.kind != Change::Kind::Clear && kept.item == change.item;
        });
    }
    m_pending.append(std::move(change));
}

void StoredKeyList::sync(bool evenIfUnmoved)
{
    if (isStored())
        return;
    readAndWrite(evenIfUnmoved);
    if (!isStored())
        m_retry.arm();
}

void StoredKeyList::readAndWrite(bool evenIfUnmoved)
{
    DiskCache &cache = DiskCache::shared();
    // Also opens a closed store again when it is time to try.
    if (!cache.isAvailable())
        return;
    // A look at the list tries again only when the store has moved since the last try: a store
    // that refuses writes is not asked again and again by every row that shows a like.
    if (!evenIfUnmoved && cache.generation() == m_triedAt)
        return;
    m_stored = listFrom(DiskCacheHelper::jsonForKey(m_cacheKey));
    m_read = true;
    if (!m_pending.isEmpty()) {
        const QStringList merged = withPending(m_stored);
        // A sign-out leaves no entry behind; any other change writes the list, even empty.
        const QJsonValue value = merged.isEmpty() && pendingClears()
            ? QJsonValue(QJsonValue::Undefined)
            : QJsonValue(QJsonArray::fromStringList(merged));
        if (DiskCacheHelper::setJson(value, m_cacheKey)) {
            m_stored = merged;
            m_pending.clear();
        }
    }
    m_view = withPending(m_stored);
    m_triedAt = cache.generation();
}

QStringList StoredKeyList::withPending(QStringList list) const
{
    for (const Change &change : m_pending) {
        switch (change.kind) {
        case Change::Kind::Add:
            if (!list.contains(change.item))
                list.append(change.item);
            break;
        case Change::Kind::Remove:
            list.removeAll(change.item);
            break;
        case Change::Kind::Clear:
            list.clear();
            break;
        }
    }
    return list;
}

bool StoredKeyList::pendingClears() const
{
    return std::any_of(m_pending.cbegin(), m_pending.cend(),
        [](const Change &change) { return change.kind == Change::Kind::Clear; });
}
