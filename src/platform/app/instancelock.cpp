#include "platform/app/instancelock.h"

#include "platform/core/appdirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

Q_LOGGING_CATEGORY(lcInstanceLock, "zhitu.instancelock", QtInfoMsg)

namespace {

// Longer than a launch takes from making the lock file to writing its pid into it.
constexpr std::chrono::seconds kWritingTime {2};

bool isOld(const QString &path)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid()
        && qAbs(changed.secsTo(QDateTime::currentDateTime())) > kWritingTime.count();
}

} // namespace

InstanceLock::InstanceLock(const QString &filePath)
    : m_lock(filePath.isEmpty() ? defaultFilePath() : filePath)
{
    // Only a holder that no longer runs makes the lock stale, never the time it has been held.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    if (m_leftOver >= 0)
        ::close(m_leftOver);
}

InstanceLock::State InstanceLock::tryTake()
{
    if (isHeld() || m_lock.tryLock(0))
        return Held;
    if (m_lock.error() == QLockFile::LockFailedError)
        return judgeTakenLock();
    qCWarning(lcInstanceLock) << "cannot keep a lock in" << m_lock.fileName()
                              << "; another instance on this data folder is not kept out";
    return Unusable;
}

// QLockFile answers LockFailedError for a running holder, but also for a file it could not take
// over: removing a stale lock needs room for a helper file beside it, which a full or read-only
// volume refuses, and a pid that now belongs to another zhitu (on another folder) looks alive to
// it. Every holder keeps flock() on the file from before it writes its pid until it ends (QLockFile
// does, and so does LeftOver here), so the kernel tells a held file from a left-over one.
InstanceLock::State InstanceLock::judgeTakenLock()
{
    const QByteArray path = QFile::encodeName(m_lock.fileName());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return HeldElsewhere; // gone meanwhile, or unreadable: the next try decides
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        qint64 pid = 0;
        QString host, app;
        // An empty file may be one that a launch has just made and not yet locked: only an old
        // one is left over.
        if (!m_lock.getLockInfo(&pid, &host, &app) && !isOld(m_lock.fileName())) {
            ::close(fd);
            return HeldElsewhere;
        }
        qCInfo(lcInstanceLock) << "the lock in" << m_lock.fileName() << "was left by process" << pid
                               << "which no longer holds it; keeping it where it is";
        m_leftOver = fd;
        return LeftOver;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || error == EINTR)
        return HeldElsewhere;
    // A volume without file locks: only whether the named process still runs can be told.
    qint64 pid = 0;
    QString host, app;
    if (m_lock.getLockInfo(&pid, &host, &app) && pid > 0 && ::kill(pid_t(pid), 0) != 0
        && errno == ESRCH) {
        qCInfo(lcInstanceLock) << "the lock in" << m_lock.fileName() << "was left by process" << pid
                               << "which no longer runs";
        return LeftOver;
    }
    return HeldElsewhere;
}

QString InstanceLock::defaultFilePath()
{
    const QString root = AppDirs::root();
    return QDir(root.isEmpty() ? AppDirs::documentDir() : root)
        .filePath(QStringLiteral("instance.lock"));
}
