#include "platform/core/appdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// What memorizedSetting() keeps: the values read since the settings last changed. Every QSettings
// handed out by settings() counts as a change when it goes, since it may have written.
struct SettingsMemo
{
    QMutex lock;
    quint64 generation = 1;
    int open = 0; // QSettings of settings() alive now
    quint64 valuesGeneration = 0;
    QHash<QString, QVariant> values;
};

SettingsMemo &settingsMemo()
{
    static SettingsMemo memo;
    return memo;
}

class TrackedSettings final : public QSettings
{
public:
    explicit TrackedSettings(const QString &file)
        : QSettings(file, QSettings::IniFormat)
    {
        SettingsMemo &memo = settingsMemo();
        const QMutexLocker locker(&memo.lock);
        ++memo.open;
    }
    ~TrackedSettings() override
    {
        // Written out first, so a read after this one finds the change on file too.
        sync();
        SettingsMemo &memo = settingsMemo();
        const QMutexLocker locker(&memo.lock);
        --memo.open;
        ++memo.generation;
    }
    Q_DISABLE_COPY_MOVE(TrackedSettings)
};

} // namespace

namespace AppDirs {

void setRoot(const QString &root)
{
    rootRef() = root.isEmpty() ? QString() : QDir(root).absolutePath();
    if (!rootRef().isEmpty())
        ensured(rootRef());
    {
        // Another settings file: nothing read from the last one holds.
        SettingsMemo &memo = settingsMemo();
        const QMutexLocker locker(&memo.lock);
        ++memo.generation;
    }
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
    return std::make_unique<TrackedSettings>(settingsFile());
}

QVariant memorizedSetting(const QString &key)
{
    SettingsMemo &memo = settingsMemo();
    const QMutexLocker locker(&memo.lock);
    // A QSettings of settings() still open may be changing the value right now.
    if (memo.open > 0)
        return QSettings(settingsFile(), QSettings::IniFormat).value(key);
    if (memo.valuesGeneration != memo.generation) {
        memo.values.clear();
        memo.valuesGeneration = memo.generation;
    }
    auto it = memo.values.constFind(key);
    if (it == memo.values.cend())
        it = memo.values.insert(key, QSettings(settingsFile(), QSettings::IniFormat).value(key));
    return it.value();
}

} // namespace AppDirs
