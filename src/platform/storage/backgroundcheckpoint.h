#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;

// Folds a WAL database's journal back into the database file on a thread of its own. SQLite's own
// automatic checkpoint runs inside the commit that crosses its threshold and syncs the disk
// there, which stalls the writing thread (the main one) for as long as a busy disk takes. A
// connection that hands its checkpoints to this one sets kPragmas and reports its commits.
//
// Every commit is in the journal before it returns, so moving the checkpoint loses nothing: it
// only keeps the journal from growing. The journal starts over once everything in it has been
// copied; the writer's next commit then cuts the file back to the size limit. A checkpoint still
// running when this object goes away finishes on its own; its connection opens and closes in the
// file's turn (ConnectionGate), so a store reopened meanwhile waits for it instead of failing.
// The process's end waits for the running checkpoints, however it ends (a return from main,
// exit() on any thread), before anything they use is destroyed.
class BackgroundCheckpoint final
{
public:
    // For the writing connection: no automatic checkpoint, and a journal cut back to 4 MB (what
    // SQLite's automatic checkpoint lets it reach) whenever it starts over.
    static constexpr const char *kPragmas[]
        = {"PRAGMA wal_autocheckpoint=0", "PRAGMA journal_size_limit=4194304"};

    // How long its connection waits at most for another process while opening. It opens in the
    // file's turn, which the store's own open and close wait for (a checkpoint that could not
    // open goes again with the next commit).
    static constexpr std::chrono::milliseconds kOpenBusyTimeout {100};

    explicit BackgroundCheckpoint(QString databasePath, int commitsPerCheckpoint = 200);
    BackgroundCheckpoint(const BackgroundCheckpoint &) = delete;
    BackgroundCheckpoint &operator=(const BackgroundCheckpoint &) = delete;

    // How long a checkpoint that saw commits land waits at most for a full batch or a pause of
    // the writer before it goes again.
    static constexpr std::chrono::milliseconds kSettle {100};

    // Counts `commits` write transactions. Starts a checkpoint when none is running and enough
    // have gathered since the last one, or the last one could not catch up (a reader held it
    // back): the journal only starts over once all is copied. A running checkpoint goes again by
    // itself for commits that came while it ran (see kSettle), so the end of a burst of writes is
    // folded in even when no later commit follows.
    void noteCommits(int commits = 1);

    // Waits until no checkpoint runs: called once the stores are closed, it lets their last
    // connections fold the journals in and delete them (the app's end, before the data folder's
    // lock goes).
    static void waitForRunning();

    // Test hook: runs on the checkpoint thread with its connection just before the connection
    // closes, in the file's turn (as the last connection, closing holds the file for a while).
    static void setEndingHookForTests(std::function<void(QSqlDatabase &)> hook);

private:
    struct Shared
    {
        std::atomic_bool running {false};
        std::atomic_bool behind {false};
        std::atomic_int committedMeanwhile {0};
    };
    static void run(const QString &path, int every, const std::shared_ptr<Shared> &shared);

    QString m_path;
    int m_every;
    int m_pending = 0;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
