#include "platform/core/appdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Only the learner may read what the app keeps: the settings hold the signed-in account and the
// last position.
constexpr QFile::Permissions kPrivateFolder
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

QString &rootRef()
{
    static QString r;
    return r;
}

// Each existing folder and file is tightened once per process; one that is missing is created
// private whenever it is asked for.
QMutex g_preparedLock;
QSet<QString> &prepared()
{
    static QSet<QString> paths;
    return paths;
}

bool firstTime(const QString &path)
{
    const QMutexLocker lock(&g_preparedLock);
    if (prepared().contains(path))
        return false;
    prepared().insert(path);
    return true;
}

QString ensured(const QString &path)
{
    // A folder removed while the app runs (a cleared cache) comes back private too.
    const bool created = !QFileInfo::exists(path) && QDir().mkpath(path);
    if (firstTime(path) || created)
        QFile::setPermissions(path, kPrivateFolder);
    return path;
}

QString ensuredFile(const QString &path)
{
    QFile file(path);
    // Created private before anything is written; QSettings keeps a file's permissions.
    if (!file.exists()) {
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile);
        firstTime(path);
    } else if (firstTime(path)) {
        file.setPermissions(kPrivateFile);
    }
    return path;
}

} // namespace

namespace AppDirs {

void setRoot(const QString &root)
{
    rootRef() = root.isEmpty() ? QString() : QDir(root).absolutePath();
    if (!rootRef().isEmpty())
        ensured(rootRef());
}

QString root()
{
    return rootRef();
}

QString cacheDir()
{
    if (!rootRef().isEmpty())
        return ensured(rootRef() + QStringLiteral("/Caches"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString documentDir()
{
    if (!rootRef().isEmpty())
        return ensured(rootRef() + QStringLiteral("/Documents"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString settingsFile()
{
    if (!rootRef().isEmpty())
        return ensuredFile(rootRef() + QStringLiteral("/settings.ini"));
    return ensuredFile(ensured(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        + QStringLiteral("/settings.ini"));
}

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
}

} // namespace AppDirs
