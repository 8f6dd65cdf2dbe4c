#include "platform/storage/backgroundcheckpoint.h"

#include "platform/storage/connectiongate.h"
#include "platform/storage/connectionname.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcCheckpoint, "zhitu.storage.checkpoint", QtInfoMsg)

namespace {

// Rounds of checkpointing while the writer keeps appending; each copies what came since the last.
constexpr int kMaxRounds = 8;

std::mutex endingHookMutex;
std::function<void(QSqlDatabase &)> endingHook;

void runEndingHook(QSqlDatabase &db)
{
    std::function<void(QSqlDatabase &)> hook;
    {
        const std::lock_guard lock(endingHookMutex);
        hook = endingHook;
    }
    if (hook)
        hook(db);
}

// Passive checkpoints on a connection of this thread: they copy what no reader still needs and
// never wait for the writer, which goes on appending meanwhile. Answers whether everything in
// the journal has been copied.
bool checkpoint(const QString &path)
{
    // A connection creates a missing file: the store may have been deleted since the request.
    if (!QFile::exists(path))
        return true;
    bool caughtUp = false;
    const QString name = uniqueConnectionName("checkpoint");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opening waits in the file's turn, where the store's own open and close wait for it:
        // only briefly for another process.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(qint64(BackgroundCheckpoint::kOpenBusyTimeout.count())));
        bool opened = false;
        QString failure;
        {
            // The first read maps the journal's index, and rebuilds it when the file's last
            // connection has just deleted it, holding the file meanwhile: in the file's turn,
            // as the store's own open.
            const ConnectionGate turn(path);
            if (!db.open()) {
                failure = db.lastError().text();
            } else if (QSqlQuery first(db); !first.exec(QStringLiteral("PRAGMA schema_version"))) {
                failure = first.lastError().text();
            } else {
                opened = true;
            }
        }
        if (opened) {
            QSqlQuery q(db);
            for (int round = 0; round < kMaxRounds && !caughtUp; ++round) {
                if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !q.next()) {
                    qCWarning(lcCheckpoint) << "checkpoint failed:" << q.lastError().text();
                    break;
                }
                // The answer: busy, frames in the journal, frames copied into the file.
                caughtUp = q.value(1).toInt() == q.value(2).toInt();
                q.finish();
            }
        } else {
            qCWarning(lcCheckpoint) << "cannot open for a checkpoint:" << failure;
        }
        // Closing as the file's last connection (its store closed meanwhile) folds in the rest
        // of the journal and deletes it, holding the file to itself: the store's next open waits
        // for that in the file's turn instead of meeting it.
        const ConnectionGate turn(path);
        runEndingHook(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return caughtUp;
}

// Threads of their own: a checkpoint waiting for a writer to pause holds its thread, which the
// global pool's other work (decoding pictures) must not wait for.
//
// A checkpoint may still run when the process ends, and it uses statics of its own and of Qt's
// (the files' turns, the SQL connections' registry, the driver's plugin, this file's logging). The
// threads are never destroyed; an object made after all of those is destroyed before them
// (statics go in the reverse order of their making, whichever file or thread made them) and
// waits for the running checkpoints there. From then on no checkpoint starts: a store closing
// that late folds its journal in itself.
class CheckpointThreads final
{
public:
    static CheckpointThreads &instance();

    // False once the process ends.
    bool start(std::function<void()> work)
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended)
            return false;
        m_pool.start(std::move(work));
        return true;
    }
    void waitForRunning() { m_pool.waitForDone(); }
    void end()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        waitForRunning();
    }

private:
    std::mutex m_mutex;
    bool m_ended = false;
    QThreadPool m_pool;
};

CheckpointThreads &CheckpointThreads::instance()
{
    static CheckpointThreads *const threads = [] {
        // What a checkpoint uses is made first (the files' turns live for good).
        lcCheckpoint();
        QSqlDatabase::connectionNames();
        QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
        return new CheckpointThreads;
    }();
    struct EndsWithTheProcess
    {
        ~EndsWithTheProcess() { threads->end(); }
    };
    static const EndsWithTheProcess ender;
    return *threads;
}

} // namespace

BackgroundCheckpoint::BackgroundCheckpoint(QString databasePath, int commitsPerCheckpoint)
    : m_path(std::move(databasePath))
    , m_every(std::max(1, commitsPerCheckpoint))
{ }

void BackgroundCheckpoint::setEndingHookForTests(std::function<void(QSqlDatabase &)> hook)
{
    const std::lock_guard lock(endingHookMutex);
    endingHook = std::move(hook);
}

void BackgroundCheckpoint::noteCommits(int commits)
{
    m_pending += commits;
    if (m_shared->running) {
        // The running checkpoint may have looked at the journal before this commit: it goes
        // again before it ends (see run()).
        m_shared->committedMeanwhile += commits;
        if (m_shared->running) {
            m_pending = 0; // they are the running checkpoint's
            return;
        }
        // It ended just now, perhaps without seeing the count: start one here.
    } else if (m_pending < m_every && !m_shared->behind) {
        return;
    }
    if (m_shared->running.exchange(true))
        return; // the ending checkpoint took the flag and goes on
    m_pending = 0;
    m_shared->committedMeanwhile = 0;
    if (!CheckpointThreads::instance().start(
            [path = m_path, every = m_every, shared = m_shared] { run(path, every, shared); }))
        m_shared->running = false; // the process ends
}

void BackgroundCheckpoint::waitForRunning()
{
    CheckpointThreads::instance().waitForRunning();
}

// On a checkpoint thread, owning `running`: checkpoints again as long as commits came meanwhile,
// once a full batch has gathered, the writer has paused, or kSettle has passed, so a burst costs
// about one checkpoint a batch and its end is folded in soon after. A checkpoint that cannot
// catch up with nothing new written (a reader holds it back) leaves the rest to the next commit.
void BackgroundCheckpoint::run(
    const QString &path, int every, const std::shared_ptr<Shared> &shared)
{
    constexpr std::chrono::milliseconds kStep {10};
    for (;;) {
        shared->committedMeanwhile = 0;
        shared->behind = !checkpoint(path);
        if (int seen = shared->committedMeanwhile; seen > 0) {
            for (auto waited = std::chrono::milliseconds(0); seen < every && waited < kSettle;
                 waited += kStep) {
                QThread::msleep(static_cast<unsigned long>(kStep.count()));
                const int now = shared->committedMeanwhile;
                if (now == seen)
                    break; // the writer paused
                seen = now;
            }
            continue;
        }
        shared->running = false;
        // A commit that came between the check and the release goes with this run too, unless
        // its writer has already started one of its own.
        if (shared->committedMeanwhile == 0 || shared->running.exchange(true))
            return;
    }
}
