#pragma once

#include "platform/storage/storeretry.h"

#include <QList>
#include <QString>
#include <QStringList>

// A list of keys (the learner's likes or marks) kept in the shared disk cache as a JSON array
// under one key, with the cache's default lifetime.
//
// The store may be away (a full disk at the start, a read-only data folder) or refuse a write.
// What the learner changes therefore shows at once and is kept as a change until the store has
// taken it: every write reads what the store holds, applies the kept changes to it and writes
// that, so a list the store could not give is never written over what it kept. A refused write
// keeps its changes in memory and tries again with the next change, the next look at the list
// once the store has moved (opened again, written by anyone), retry(), and on its own until the
// store takes them (StoreRetry: right after any write the store takes, else on the app's clock).
// The changes are the server's already (a like or a mark is recorded after the server accepted
// it), so they are kept rather than taken back.
//
// Main thread only, as the disk cache.
class StoredKeyList final
{
public:
    explicit StoredKeyList(QString cacheKey);

    // What the learner has: the stored list with the kept changes applied. A look catches up
    // with the store when it has moved since the last try.
    QStringList items();
    bool contains(const QString &item);

    void add(const QString &item);
    void remove(const QString &item);
    // The whole list as given (stored as it is, whatever the store held).
    void replace(const QStringList &list);
    // Forgets the list and removes its entry (sign-out).
    void clear();

    // Tries now to read the store and write the kept changes.
    void retry();
    // Whether the store has given the list and holds every change.
    bool isStored() const { return m_read && m_pending.isEmpty(); }

private:
    struct Change
    {
        enum class Kind { Add, Remove, Clear };
        Kind kind;
        QString item;
    };
    void change(Change change);
    void note(Change change);
    void sync(bool evenIfUnmoved);
    void readAndWrite(bool evenIfUnmoved);
    QStringList withPending(QStringList list) const;
    bool pendingClears() const;

    QString m_cacheKey;
    QStringList m_stored; // what the store held at the last read (or took at the last write)
    bool m_read = false; // whether the store has given the list yet
    QList<Change> m_pending; // changes the store has not taken yet, in order
    QStringList m_view; // m_stored with m_pending applied
    quint64 m_triedAt = 0; // the store's generation after the last try
    StoreRetry m_retry;
};
