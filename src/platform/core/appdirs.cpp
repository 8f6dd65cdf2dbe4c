#include "platform/core/appdirs.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString &rootRef()
{
    static QString r;
    return r;
}

QString ensured(const QString &path)
{
    QDir().mkpath(path);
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
        return rootRef() + QStringLiteral("/settings.ini");
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        + QStringLiteral("/settings.ini");
}

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
}

} // namespace AppDirs
