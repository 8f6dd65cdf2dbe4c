#pragma once

#include "platform/storage/retrypause.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class BackgroundCheckpoint;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class StoreWriteNotifier;

// The app's one disk cache: a key-value store of bytes, each entry with a time-out, kept in a
// SQLite file in AppDirs::cacheDir() that only the user can read (it holds the session token
// record). Keys are always bound as SQL parameters; each write is one atomic statement under a
// WAL journal. A database that SQLite calls corrupt (or not a database) is moved aside (with a
// log line) and a fresh one is started. One that cannot be opened for another reason (a full
// disk, an I/O error, missing rights, a lock) is left as it is: the store reads as empty and
// refuses writes for the moment, and tries the file again on a later use. Nothing here throws
// or aborts.
//
// Another process may hold the file (a tool, a backup): a use waits at most kBusyTimeout for it
// and then fails, never the caller's thread for seconds. After such a failure the store does not
// try again for a pause that counts from the end of the failed try and doubles with each busy
// failure in a row: writes are refused at once meanwhile (reported as failed), and a store whose
// reads were refused is closed and reopened after the pause, as one that could not be opened.
// The app's own connections never meet that time-out: they open and close the file in turns
// (ConnectionGate), so an open right after a close, or beside a checkpoint still ending on its
// thread, waits for that work instead of being refused.
//
// The journal is folded back into the file on a pool thread every hundred writes, not inside a
// write on the caller's thread. The app leaves without closing the store, so a journal that
// earlier runs left behind (each start refreshes a few entries) is folded back when the store
// opens: opening reads the whole journal, and it would otherwise grow run after run up to 4 MB.
//
// Expiry reads Clock, so tests can move time. An entry is readable while Clock::now() is before
// the moment it was stored plus its time-out.
//
// Use it from the thread that created it (the main thread for the shared instance); calls from
// another thread are refused with a log line, since a SQL connection belongs to one thread.
class DiskCache final
{
public:
    static constexpr std::chrono::seconds DefaultTimeout {86'400};
    // A time-out that never passes.
    static constexpr std::chrono::seconds Forever = std::chrono::seconds::max();
    // How long one use waits at most for another process that holds the file.
    static constexpr std::chrono::milliseconds kBusyTimeout {100};

    // The process-wide store in AppDirs::cacheDir(), opened on first use. It follows a change of
    // AppDirs::root() (tests, --data-dir) by reopening at the new place.
    static DiskCache &shared();
    // Closes the shared store (at the app's end, and between tests); the next shared() opens it
    // afresh. Right before, its write notifier says `closing`, with no pause of an earlier
    // failure in force: what waits in memory gets its last try (StoreRetry).
    static void resetShared();
    static QString fileName(); // the database's file name inside the cache folder

    // A store on its own file (tests and benchmarks). The folder must exist.
    explicit DiskCache(const QString &filePath);
    ~DiskCache();
    DiskCache(const DiskCache &) = delete;
    DiskCache &operator=(const DiskCache &) = delete;

    // Stores (or replaces) the bytes under `key`. False for an empty key or a failed write.
    bool set(
        const QString &key, const QByteArray &value, std::chrono::seconds timeout = DefaultTimeout);
    bool setForever(const QString &key, const QByteArray &value)
    {
        return set(key, value, Forever);
    }
    // The stored bytes while the entry's time-out has not passed; nothing otherwise.
    std::optional<QByteArray> value(const QString &key);
    // The same with the moment its time-out passes (ms since the epoch; none: never).
    struct Entry
    {
        QByteArray value;
        std::optional<qint64> expiresAtMSecs;
    };
    std::optional<Entry> entry(const QString &key);
    // Changes with every write and removal, and whenever the store is reopened (a new data
    // folder, a corrupt file): a value kept in memory is still the stored one while this stays
    // the same and its time-out has not passed. 0 off the owner thread: keep nothing then.
    quint64 generation();
    // Signals after each write and removal the store took (not after a refused one), on the
    // owner thread.
    StoreWriteNotifier *writeNotifier() { return m_writeNotifier.get(); }
    bool contains(const QString &key) { return value(key).has_value(); }
    bool remove(const QString &key);
    bool removeAll();

    // Several writes and removals that land together or not at all (one transaction): an entry
    // and the index entry that points at it cannot be split by a kill between them.
    struct Change
    {
        QString key;
        std::optional<QByteArray> value; // none: remove the entry
        std::chrono::seconds timeout = DefaultTimeout;
    };
    bool apply(const QList<Change> &changes);
    // The readable entries whose keys begin with `prefix`, in key order. It walks the keys'
    // index from the prefix on, so it costs what it finds, not what is stored.
    QList<std::pair<QString, QByteArray>> entriesWithPrefix(const QString &prefix);
    bool clear() { return removeAll(); }

    QString filePath() const { return m_filePath; }

    // Whether the store can be used now (opening it, or trying again, when it is closed).
    bool isAvailable();
    // What went wrong with the last open or write, for the learner (in Chinese); empty after a
    // success. The phone's storage being full has its own text.
    enum class Problem {
        None,
        StorageFull,
        Unavailable,
    };
    Problem problem() const { return m_problem; }
    QString problemText() const;
    static QString textOf(Problem problem);

private:
    struct Connection;
    bool ensureOpen();
    bool open();
    void close();
    void dropConnection(); // close() once the file's turn is held
    void moveAside(const QString &why);
    enum class Use {
        Read,
        Write,
    };
    bool recoverIfCorrupt(const QSqlQuery &query, Use use);
    void noteFailure(const QSqlError &error, Use use);
    bool writesPaused();
    void noteWritten();
    std::chrono::milliseconds nextBusyPause();
    bool onOwnerThread() const;
    static Problem problemAt(const QString &dir);

    DiskCache(); // the shared store, following AppDirs
    void followAppDirs();

    QString m_filePath;
    QString m_root; // the AppDirs root the shared store was opened under
    bool m_followsAppDirs = false;
    bool m_openFailed = false; // after a failed open, stay closed for a while
    RetryPause m_openPause; // after a failed open
    RetryPause m_writePause; // after a write another process held up
    int m_busyInARow = 0; // failures for another process's lock since the last success
    int m_openError = 0; // SQLite's code for the last failed open
    Problem m_problem = Problem::None;
    quint64 m_generation = 0;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<BackgroundCheckpoint> m_checkpoint;
    std::unique_ptr<StoreWriteNotifier> m_writeNotifier;
    const void *m_ownerThread = nullptr;
};
