// Records the store refused, kept in memory until a write takes them: whoever is signed in by
// then, each goes to disk under its own account's keys.
#include "learning/study/qdstudymanager.h"

#include "api/model/xuser.h"
#include "api/net/qdnetbase.h"
#include "kit/categories/diskcache_helper.h"

#include <algorithm>
#include <utility>

// The record goes with the records the store refused before, in one transaction; a chapter not
// pending yet is listed with it.
void QDStudyManager::storeRecord(const Record &record, const QString &key)
{
    m_mcache.setObject(QSharedPointer<QJsonValue>::create(record), key);
    m_inStore.remove(key);
    auto kept = m_unstored.find(key);
    if (kept == m_unstored.end())
        kept = m_unstored.insert(key, {record, userId(), false, m_nextKept++});
    else
        kept->record = record;
    if (m_pending.append(key))
        kept->unlisted = true;
    writeWithKept({});
}

// Writes `changes` and, in the same transaction, every record the store refused, whichever
// account saved it: each merged with what the store holds (the further position wins), with its
// pending entry in its own account's list when that is not stored either. A kept record that is
// no further than the stored one is let go: the stored one is the chapter's progress. A store
// that cannot take them now is tried again a little later.
bool QDStudyManager::writeWithKept(QList<DiskCache::Change> changes)
{
    DiskCache &store = DiskCache::shared();
    if (!store.isAvailable()) {
        scheduleRetry();
        return false;
    }
    const bool signedIn = !QDNetBase::internalUser().isNull();
    // Back after a start without it: its list joins the one kept here, so the entries written
    // below come after the stored ones.
    if (!m_listRead && signedIn)
        readStoredList(changes);
    const QString current = signedIn ? userId() : QString();
    QHash<QString, qint64> othersNext; // the next position in each other account's list
    QHash<QString, Record> written;
    // In the order they were kept, so their entries are listed in the order they were saved.
    QList<std::pair<qint64, QString>> inOrder;
    for (auto it = m_unstored.cbegin(); it != m_unstored.cend(); ++it)
        inOrder.append({it->listedAs, it.key()});
    std::sort(inOrder.begin(), inOrder.end());
    for (const auto &[listedAs, key] : std::as_const(inOrder)) {
        const auto it = m_unstored.find(key);
        // Only the signed-in account's keys are in m_pending; another's list is on disk alone.
        const bool own = signedIn && it->account == current;
        const QString entry = pendingEntryKeyOf(it->account, it.key());
        const Record stored = DiskCacheHelper::jsonForKey(it.key()).toObject();
        const Record winner = mergeKept(stored, it->record);
        if (winner == stored) {
            // Listed only here, for the record let go: the stored record's own entry decides.
            if (own && it->unlisted && !store.contains(entry))
                m_pending.remove(it.key());
            m_mcache.removeObjectForKey(it.key());
            m_unstored.erase(it);
            continue;
        }
        changes.append({it.key(), DiskCacheHelper::bytesForJson(winner), DiskCache::Forever});
        if (it->unlisted) {
            qint64 position = 0;
            if (own) {
                // Listed again before its removal went to disk: the removal must not follow.
                m_removedEntries.remove(entry);
                position = m_nextPendingPosition++;
            } else {
                auto next = othersNext.find(it->account);
                if (next == othersNext.end())
                    next = othersNext.insert(it->account, nextStoredPosition(it->account));
                position = (*next)++;
            }
            changes.append({entry, QByteArray::number(position), DiskCache::Forever});
        }
        written.insert(it.key(), winner);
    }
    const quint64 before = store.generation();
    if (!changes.isEmpty() && !store.apply(changes)) {
        scheduleRetry();
        return false;
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        m_unstored.remove(it.key());
        m_mcache.setObject(QSharedPointer<QJsonValue>::create(it.value()), it.key());
    }
    if (!changes.isEmpty())
        noteWritten(before, written.keys());
    if (!waitsForStore())
        m_retry.disarm();
    return true;
}

// The position after the entries stored in `account`'s pending list.
qint64 QDStudyManager::nextStoredPosition(const QString &account)
{
    const QString prefix = pendingEntryKeyOf(account, QString());
    qint64 next = 0;
    for (const auto &[entry, position] : DiskCache::shared().entriesWithPrefix(prefix))
        next = std::max(next, position.toLongLong() + 1);
    return next;
}

// Records kept in memory, of any account (one signed out meanwhile keeps its progress too), or
// the signed-in account's pending list not read yet.
bool QDStudyManager::waitsForStore() const
{
    if (!m_unstored.isEmpty())
        return true;
    return !m_listRead && QDNetBase::internalUser();
}

// While records wait in memory, or the pending list could not be read, the store is tried
// again until it takes them (see StoreRetry): offline, they are progress the server never had.
void QDStudyManager::scheduleRetry()
{
    if (waitsForStore())
        m_retry.arm();
}
