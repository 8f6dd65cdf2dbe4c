#include "platform/app/instancelock.h"

#include "platform/core/appdirs.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInstanceLock, "zhitu.instancelock", QtInfoMsg)

InstanceLock::InstanceLock(const QString &filePath)
    : m_lock(filePath.isEmpty() ? defaultFilePath() : filePath)
{
    // Only a holder that no longer runs makes the lock stale, never the time it has been held.
    m_lock.setStaleLockTime(0);
}

InstanceLock::State InstanceLock::tryTake()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Held;
    if (m_lock.error() == QLockFile::LockFailedError)
        return HeldElsewhere;
    qCWarning(lcInstanceLock) << "cannot keep a lock in" << m_lock.fileName()
                              << "; another instance on this data folder is not kept out";
    return Unusable;
}

QString InstanceLock::defaultFilePath()
{
    const QString root = AppDirs::root();
    return QDir(root.isEmpty() ? AppDirs::documentDir() : root)
        .filePath(QStringLiteral("instance.lock"));
}
