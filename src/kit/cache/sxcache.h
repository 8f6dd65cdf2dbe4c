#pragma once

#include "platform/system/memorywarning.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QSharedPointer>
#include <QWeakPointer>

#include <memory>

// A thread-safe in-memory key-value store: lookups share a read-write lock, changes take it
// exclusively. Objects are held as shared pointers; on a low-memory warning (while autoRelease
// is on, the default) every entry whose object nobody but the cache holds is dropped.
template<typename Key, typename T> class SXCache final
{
public:
    using Pointer = QSharedPointer<T>;

    SXCache() { setAutoRelease(true); }
    ~SXCache() = default;
    SXCache(const SXCache &) = delete;
    SXCache &operator=(const SXCache &) = delete;

    bool autoRelease() const
    {
        QReadLocker lock(&m_lock);
        return m_autoRelease;
    }
    // Whether the cache answers low-memory warnings.
    void setAutoRelease(bool flag)
    {
        QWriteLocker lock(&m_lock);
        m_autoRelease = flag;
        // Dropping the context object ends the old subscription.
        m_observer.reset();
        if (!flag)
            return;
        m_observer = std::make_unique<QObject>();
        QObject::connect(MemoryWarning::instance(), &MemoryWarning::received, m_observer.get(),
            [this] { didReceiveMemeoryWarning(); });
    }

    // Stores (or replaces) the object under the key; a null object does nothing.
    void setObject(const Pointer &object, const Key &key)
    {
        if (!object)
            return;
        QWriteLocker lock(&m_lock);
        m_entries.insert(key, object);
    }
    Pointer objectForKey(const Key &key) const
    {
        QReadLocker lock(&m_lock);
        return m_entries.value(key);
    }
    void removeObjectForKey(const Key &key)
    {
        QWriteLocker lock(&m_lock);
        m_entries.remove(key);
    }
    void removeAllObjects()
    {
        QWriteLocker lock(&m_lock);
        m_entries.clear();
    }
    QList<Key> allKeys() const
    {
        QReadLocker lock(&m_lock);
        return m_entries.keys();
    }
    qsizetype count() const
    {
        QReadLocker lock(&m_lock);
        return m_entries.size();
    }

    // The low-memory handler: drops each entry whose object only the cache holds. The cache's
    // own reference is let go and taken back through a weak pointer; an object someone else
    // still owns survives that and stays.
    void didReceiveMemeoryWarning()
    {
        QWriteLocker lock(&m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            QWeakPointer<T> weak = it.value();
            it.value().reset();
            Pointer back = weak.toStrongRef();
            if (back) {
                it.value() = std::move(back);
                ++it;
            } else {
                it = m_entries.erase(it);
            }
        }
    }

private:
    mutable QReadWriteLock m_lock;
    QHash<Key, Pointer> m_entries;
    bool m_autoRelease = false;
    std::unique_ptr<QObject> m_observer;
};
