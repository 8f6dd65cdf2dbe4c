#include "platform/storage/diskcache.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/backgroundcheckpoint.h"
#include "platform/storage/connectiongate.h"
#include "platform/storage/connectionname.h"
#include "platform/storage/ownerfile.h"
#include "platform/storage/storewritenotifier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>

Q_LOGGING_CATEGORY(lcDiskCache, "zhitu.diskcache")

namespace {

constexpr int SqliteBusy = 5;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// A damaged file, as SQLite tells it (the primary code under an extended one).
bool isCorruptCode(int code)
{
    return (code & 0xff) == SqliteCorrupt || (code & 0xff) == SqliteNotADatabase;
}

// Another connection holds the file (another process, or one left in this one).
bool isBusyCode(int code)
{
    return (code & 0xff) == SqliteBusy;
}

int codeOf(const QSqlError &error)
{
    return error.nativeErrorCode().toInt();
}

// How long a store that could not be opened waits before it tries again.
constexpr std::chrono::milliseconds kReopenAfter {2'000};
// The pause after the first failure for another process's lock; it doubles up to the cap.
constexpr std::chrono::milliseconds kFirstBusyPause {250};
constexpr std::chrono::milliseconds kLongestBusyPause {8'000};
// A volume with less free space than this counts as full: SQLite needs a few pages to write.
constexpr qint64 kFullBelowBytes = 1024 * 1024;

// Moment (ms since the epoch) at which an entry stored now with `timeout` stops being readable;
// a null variant for entries that never expire.
QVariant expiryFor(std::chrono::seconds timeout)
{
    if (timeout == DiskCache::Forever)
        return QVariant(QMetaType::fromType<qint64>());
    const qint64 now = Clock::nowMSecs();
    const qint64 secs = timeout.count();
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    if (secs > 0 && secs > (max - now) / 1000)
        return QVariant(QMetaType::fromType<qint64>());
    if (secs < 0 && secs < (std::numeric_limits<qint64>::min() + now) / 1000)
        return QVariant::fromValue<qint64>(0);
    return QVariant::fromValue<qint64>(now + secs * 1000);
}

// Unique in the process, so a store opened afresh (resetShared()) never repeats one that an
// earlier store handed out.
quint64 nextGeneration()
{
    static std::atomic<quint64> counter {0};
    return ++counter;
}

// Writes between two checkpoints: a write replaces a row and its key, two pages of the journal.
constexpr int kCommitsPerCheckpoint = 100;
// A journal left behind larger than this is folded back when the store opens (about fifteen
// starts' worth; opening reads it whole, about 2.5 ms per megabyte).
constexpr qint64 kLeftJournalBytes = 128 * 1024;

} // namespace

struct DiskCache::Connection
{
    QString name;
    QSqlDatabase db;
    QSqlQuery get;
    QSqlQuery put;
    QSqlQuery del;
    QSqlQuery delAll;
    QSqlQuery range;
};

DiskCache &DiskCache::shared()
{
    static DiskCache *cache = new DiskCache;
    return *cache;
}

void DiskCache::resetShared()
{
    DiskCache &c = shared();
    // What still waits in memory for the store is tried once more before it closes, each try a
    // real one: no pause left by an earlier failure turns it away unseen.
    if (QThread::currentThread() == c.m_ownerThread) {
        c.m_openPause.clear();
        c.m_writePause.clear();
        emit c.m_writeNotifier->closing();
    }
    c.close();
    c.m_root = QString();
    c.m_filePath = QString();
    c.m_openFailed = false;
    c.m_openPause.clear();
    c.m_writePause.clear();
    c.m_busyInARow = 0;
    c.m_problem = Problem::None;
    c.m_ownerThread = QThread::currentThread();
}

QString DiskCache::fileName()
{
    return QStringLiteral("diskcache.sqlite");
}

DiskCache::DiskCache()
    : m_followsAppDirs(true)
    , m_generation(nextGeneration())
    , m_writeNotifier(std::make_unique<StoreWriteNotifier>())
    , m_ownerThread(QThread::currentThread())
{ }

DiskCache::DiskCache(const QString &filePath)
    : m_filePath(filePath)
    , m_generation(nextGeneration())
    , m_writeNotifier(std::make_unique<StoreWriteNotifier>())
    , m_ownerThread(QThread::currentThread())
{ }

DiskCache::~DiskCache()
{
    close();
}

bool DiskCache::onOwnerThread() const
{
    if (QThread::currentThread() == m_ownerThread)
        return true;
    qCWarning(lcDiskCache) << "used from a thread that does not own it; call refused";
    return false;
}

void DiskCache::followAppDirs()
{
    const QString root = AppDirs::root();
    if (!m_filePath.isEmpty() && root == m_root)
        return;
    close();
    m_root = root;
    m_filePath = QDir(AppDirs::cacheDir()).filePath(fileName());
    m_openFailed = false;
    m_openPause.clear();
    m_writePause.clear();
    m_busyInARow = 0;
    m_problem = Problem::None;
}

bool DiskCache::ensureOpen()
{
    if (!onOwnerThread())
        return false;
    if (m_followsAppDirs)
        followAppDirs();
    if (m_conn)
        return true;
    // A store that could not be opened is tried again a little later: the disk may have been
    // freed meanwhile. Not on every call, since a locked file holds each try for the busy
    // time-out.
    if (m_openFailed && m_openPause.holds(Clock::nowMSecs()))
        return false;
    const bool firstTry = !m_openFailed;
    if (open()) {
        if (m_openFailed)
            qCInfo(lcDiskCache) << "opened" << m_filePath << "again";
        m_openFailed = false;
        m_openPause.clear();
        m_busyInARow = 0;
        m_problem = Problem::None;
        return true;
    }
    // Only a file SQLite calls damaged goes aside. A full disk, an I/O error, missing rights
    // or another process's lock say nothing about the file: it stays as it is, for later.
    if (isCorruptCode(m_openError)) {
        moveAside(QStringLiteral("is corrupt"));
        if (open()) {
            m_openFailed = false;
            m_problem = Problem::None;
            return true;
        }
    }
    m_problem = problemAt(QFileInfo(m_filePath).absolutePath());
    if (firstTry) {
        qCWarning(lcDiskCache) << "cannot open" << m_filePath
                               << "; the file is kept and running without it for now";
    }
    m_openFailed = true;
    m_openPause.start(Clock::nowMSecs(), isBusyCode(m_openError) ? nextBusyPause() : kReopenAfter);
    return false;
}

std::chrono::milliseconds DiskCache::nextBusyPause()
{
    const int doublings = std::min(m_busyInARow, 8);
    ++m_busyInARow;
    return std::min(kFirstBusyPause * (1 << doublings), kLongestBusyPause);
}

bool DiskCache::writesPaused()
{
    if (!m_writePause.holds(Clock::nowMSecs()))
        return false;
    if (m_problem == Problem::None)
        m_problem = Problem::Unavailable;
    return true;
}

DiskCache::Problem DiskCache::problemAt(const QString &dir)
{
    // SQLite reports a full disk in several ways (a full database, a failed write or a
    // journal that cannot grow); what the volume says settles it.
    const QStorageInfo volume(dir);
    if (volume.isValid() && volume.bytesAvailable() >= 0
        && volume.bytesAvailable() < kFullBelowBytes)
        return Problem::StorageFull;
    return Problem::Unavailable;
}

bool DiskCache::isAvailable()
{
    return ensureOpen();
}

QString DiskCache::problemText() const
{
    return textOf(m_problem);
}

QString DiskCache::textOf(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::StorageFull:
        return QStringLiteral("手机存储空间已满，请清理空间后再试");
    case Problem::Unavailable:
        break;
    }
    return QStringLiteral("本地数据暂时无法读写，请稍后再试");
}

bool DiskCache::open()
{
    close();
    m_openError = 0;
    // The app's own last connection to the file may still be closing it (an earlier store's
    // checkpoint ending on its thread), folding the journal in while it holds the file for longer
    // than the busy time-out: this open waits for it, and only another process can refuse it.
    const ConnectionGate turn(m_filePath);
    if (!createOwnerOnlyFile(m_filePath)) {
        qCWarning(lcDiskCache) << "cannot create" << m_filePath;
        return false;
    }
    const qint64 leftJournal = QFileInfo(m_filePath + QStringLiteral("-wal")).size();
    auto c = std::make_unique<Connection>();
    c->name = uniqueConnectionName("diskcache");
    c->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name);
    c->db.setDatabaseName(m_filePath);
    c->db.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(kBusyTimeout.count())));
    m_conn = std::move(c);
    Connection &conn = *m_conn;
    if (!conn.db.open()) {
        qCWarning(lcDiskCache) << "open failed:" << conn.db.lastError().text();
        m_openError = conn.db.lastError().nativeErrorCode().toInt();
        dropConnection();
        return false;
    }
    QSqlQuery q(conn.db);
    const auto exec = [&](QSqlQuery &query, const QString &sql) {
        if (query.exec(sql))
            return true;
        qCWarning(lcDiskCache) << "statement failed:" << query.lastError().text();
        m_openError = query.lastError().nativeErrorCode().toInt();
        return false;
    };
    // journal_mode is the first statement that reads the file, so it also tells a file that is
    // not a database at all.
    bool ok = exec(q, QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(q, QStringLiteral("PRAGMA synchronous=NORMAL"))
        // Reads go through a memory map instead of a system call per page, so a lookup costs
        // about the same at a hundred entries as at a hundred thousand.
        && exec(q, QStringLiteral("PRAGMA mmap_size=268435456"))
        && exec(q, QString::fromLatin1(BackgroundCheckpoint::kPragmas[0]))
        && exec(q, QString::fromLatin1(BackgroundCheckpoint::kPragmas[1]))
        // Once folded back, the journal starts over from an empty file, so its size tells the
        // next run how much is waiting.
        && exec(q, QStringLiteral("PRAGMA journal_size_limit=0"))
        && exec(q,
            QStringLiteral("CREATE TABLE IF NOT EXISTS entries ("
                           "key TEXT PRIMARY KEY NOT NULL, "
                           "value BLOB NOT NULL, "
                           "expires INTEGER)"))
        // The start-up purge below walks this index instead of every row (a row's expiry sits
        // behind its value, so a scan reads the whole file). Files made before the index
        // existed get it here, once.
        && exec(q,
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_expiry "
                           "ON entries (expires) WHERE expires IS NOT NULL"));
    if (ok) {
        // Drop what has expired since the last run, so the file does not grow without bound.
        // A purge that cannot write (a full disk) waits for the next start; the store still
        // reads. A damaged file still fails the open.
        q.prepare(QStringLiteral("DELETE FROM entries WHERE expires IS NOT NULL AND expires <= ?"));
        q.addBindValue(Clock::nowMSecs());
        if (!q.exec()) {
            qCWarning(lcDiskCache) << "purge failed:" << q.lastError().text();
            m_openError = q.lastError().nativeErrorCode().toInt();
            ok = !isCorruptCode(m_openError);
            // Another process writes: the writes here wait until it is done.
            if (isBusyCode(m_openError))
                m_writePause.start(Clock::nowMSecs(), nextBusyPause());
        }
    }
    q.finish();
    if (ok) {
        conn.get = QSqlQuery(conn.db);
        conn.put = QSqlQuery(conn.db);
        conn.del = QSqlQuery(conn.db);
        conn.delAll = QSqlQuery(conn.db);
        conn.range = QSqlQuery(conn.db);
        conn.get.setForwardOnly(true);
        conn.range.setForwardOnly(true);
        ok = conn.get.prepare(QStringLiteral("SELECT value, expires FROM entries "
                                             "WHERE key = ? AND (expires IS NULL OR expires > ?)"))
            && conn.put.prepare(QStringLiteral(
                "INSERT OR REPLACE INTO entries (key, value, expires) VALUES (?, ?, ?)"))
            && conn.del.prepare(QStringLiteral("DELETE FROM entries WHERE key = ?"))
            && conn.delAll.prepare(QStringLiteral("DELETE FROM entries"))
            && conn.range.prepare(
                QStringLiteral("SELECT key, value FROM entries WHERE key >= ? AND key < ? "
                               "AND (expires IS NULL OR expires > ?) ORDER BY key"));
    }
    if (!ok) {
        if (m_openError == 0)
            m_openError = conn.db.lastError().nativeErrorCode().toInt();
        dropConnection();
        return false;
    }
    m_openError = 0;
    // Keep the rights tight even on a file someone else created.
    QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_checkpoint = std::make_unique<BackgroundCheckpoint>(m_filePath, kCommitsPerCheckpoint);
    if (leftJournal > kLeftJournalBytes)
        m_checkpoint->noteCommits(kCommitsPerCheckpoint);
    return true;
}

quint64 DiskCache::generation()
{
    if (!onOwnerThread())
        return 0;
    if (m_followsAppDirs)
        followAppDirs();
    return m_generation;
}

void DiskCache::close()
{
    m_generation = nextGeneration();
    m_checkpoint.reset();
    if (!m_conn)
        return;
    // As the file's last connection, closing folds the journal in and deletes it while holding
    // the file: another of the app's opens waits for that instead of meeting it.
    const ConnectionGate turn(m_filePath);
    dropConnection();
}

void DiskCache::dropConnection()
{
    if (!m_conn)
        return;
    const QString name = m_conn->name;
    m_conn->get = QSqlQuery();
    m_conn->put = QSqlQuery();
    m_conn->del = QSqlQuery();
    m_conn->delAll = QSqlQuery();
    m_conn->range = QSqlQuery();
    m_conn->db.close();
    m_conn.reset();
    QSqlDatabase::removeDatabase(name);
}

void DiskCache::moveAside(const QString &why)
{
    close();
    if (!QFileInfo::exists(m_filePath))
        return;
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString aside = m_filePath + QStringLiteral(".corrupt-") + stamp;
    qCWarning(lcDiskCache) << "database" << why << "; moved aside to" << aside
                           << "and starting a fresh one";
    if (!QFile::rename(m_filePath, aside))
        QFile::remove(m_filePath);
    // A journal left from the bad file must not be replayed into the new one.
    for (const auto *suffix : {"-wal", "-shm"}) {
        const QString side = m_filePath + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::rename(side, aside + QLatin1String(suffix)))
            QFile::remove(side);
    }
}

bool DiskCache::recoverIfCorrupt(const QSqlQuery &query, Use use)
{
    const QSqlError error = query.lastError();
    if (!isCorruptCode(codeOf(error))) {
        noteFailure(error, use);
        return false;
    }
    moveAside(QStringLiteral("is corrupt"));
    return ensureOpen();
}

void DiskCache::noteFailure(const QSqlError &error, Use use)
{
    qCWarning(lcDiskCache) << "statement failed:" << error.text();
    m_problem = problemAt(QFileInfo(m_filePath).absolutePath());
    if (!isBusyCode(codeOf(error)))
        return;
    const qint64 now = Clock::nowMSecs();
    if (use == Use::Write) {
        m_writePause.start(now, nextBusyPause());
        return;
    }
    // Reads are held up only while another process keeps the file to itself: the store goes
    // closed and is opened again after the pause, with a new generation.
    close();
    m_openFailed = true;
    m_openPause.start(now, nextBusyPause());
}

void DiskCache::noteWritten()
{
    m_checkpoint->noteCommits();
    m_problem = Problem::None;
    m_busyInARow = 0;
    emit m_writeNotifier->written();
}

bool DiskCache::set(const QString &key, const QByteArray &value, std::chrono::seconds timeout)
{
    if (key.isEmpty() || !ensureOpen() || writesPaused())
        return false;
    m_generation = nextGeneration();
    const QVariant expires = expiryFor(timeout);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery &q = m_conn->put;
        q.bindValue(0, key);
        q.bindValue(1, value.isNull() ? QByteArray("") : value);
        q.bindValue(2, expires);
        if (q.exec()) {
            noteWritten();
            return true;
        }
        if (attempt > 0 || !recoverIfCorrupt(q, Use::Write))
            return false;
    }
    return false;
}

std::optional<QByteArray> DiskCache::value(const QString &key)
{
    std::optional<Entry> found = entry(key);
    if (!found)
        return std::nullopt;
    return std::move(found->value);
}

std::optional<DiskCache::Entry> DiskCache::entry(const QString &key)
{
    if (key.isEmpty() || !ensureOpen())
        return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery &q = m_conn->get;
        q.bindValue(0, key);
        q.bindValue(1, Clock::nowMSecs());
        if (q.exec()) {
            std::optional<Entry> result;
            if (q.next()) {
                result = Entry {q.value(0).toByteArray(), std::nullopt};
                if (const QVariant expires = q.value(1); !expires.isNull())
                    result->expiresAtMSecs = expires.toLongLong();
            }
            // Ends the read transaction so writers and checkpoints are not held up.
            q.finish();
            return result;
        }
        if (attempt > 0 || !recoverIfCorrupt(q, Use::Read))
            return std::nullopt;
    }
    return std::nullopt;
}

bool DiskCache::remove(const QString &key)
{
    if (key.isEmpty() || !ensureOpen() || writesPaused())
        return false;
    m_generation = nextGeneration();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery &q = m_conn->del;
        q.bindValue(0, key);
        if (q.exec()) {
            noteWritten();
            return true;
        }
        if (attempt > 0 || !recoverIfCorrupt(q, Use::Write))
            return false;
    }
    return false;
}

bool DiskCache::removeAll()
{
    if (!ensureOpen() || writesPaused())
        return false;
    m_generation = nextGeneration();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery &q = m_conn->delAll;
        if (q.exec()) {
            noteWritten();
            return true;
        }
        if (attempt > 0 || !recoverIfCorrupt(q, Use::Write))
            return false;
    }
    return false;
}

bool DiskCache::apply(const QList<Change> &changes)
{
    if (changes.isEmpty())
        return true;
    for (const Change &change : changes) {
        if (change.key.isEmpty())
            return false;
    }
    if (!ensureOpen() || writesPaused())
        return false;
    m_generation = nextGeneration();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase &db = m_conn->db;
        QSqlQuery *failed = nullptr;
        if (!db.transaction()) {
            noteFailure(db.lastError(), Use::Write);
            return false;
        }
        for (const Change &change : changes) {
            QSqlQuery &q = change.value ? m_conn->put : m_conn->del;
            q.bindValue(0, change.key);
            if (change.value) {
                q.bindValue(1, change.value->isNull() ? QByteArray("") : *change.value);
                q.bindValue(2, expiryFor(change.timeout));
            }
            if (!q.exec()) {
                failed = &q;
                break;
            }
        }
        if (!failed && db.commit()) {
            noteWritten();
            return true;
        }
        const QSqlError commitError = db.lastError();
        db.rollback();
        if (!failed) {
            noteFailure(commitError, Use::Write);
            return false;
        }
        if (attempt > 0 || !recoverIfCorrupt(*failed, Use::Write))
            return false;
    }
    return false;
}

QList<std::pair<QString, QByteArray>> DiskCache::entriesWithPrefix(const QString &prefix)
{
    QList<std::pair<QString, QByteArray>> found;
    if (prefix.isEmpty() || !ensureOpen())
        return found;
    // Keys compare as UTF-8 bytes, that is by code point: the prefix with its last character
    // raised by one is the first key past every key that begins with it. A prefix ending in a
    // character that cannot be raised so walks to the end, stopping at the first other key.
    const char16_t last = prefix.back().unicode();
    const bool bounded = last < 0xD7FF;
    const QString end = bounded ? prefix.chopped(1) + QChar(char16_t(last + 1))
                                : QString::fromUcs4(U"\U0010FFFF\U0010FFFF");
    QSqlQuery &q = m_conn->range;
    q.bindValue(0, prefix);
    q.bindValue(1, end);
    q.bindValue(2, Clock::nowMSecs());
    if (!q.exec()) {
        recoverIfCorrupt(q, Use::Read);
        return found;
    }
    while (q.next()) {
        const QString key = q.value(0).toString();
        if (!bounded && !key.startsWith(prefix))
            break;
        found.append({key, q.value(1).toByteArray()});
    }
    q.finish();
    return found;
}
