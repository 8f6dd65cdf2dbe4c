#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// Where the app keeps its files. By default the user's standard locations; `--data-dir DIR` (and
// every test) moves all of it below one folder so runs stay isolated.
//
// What the app keeps is private: each folder answered here is created with mode 0700 and the
// settings file 0600, and ones that already exist are tightened to those modes the first time
// they are asked for in a process (that is, at start-up).
namespace AppDirs {

// Puts settings, caches and documents below `root` (created when missing). Call before anything
// reads a path; an empty root restores the standard locations.
void setRoot(const QString &root);
QString root(); // empty when the standard locations are in use

QString cacheDir(); // the "Caches" folder: disk cache, downloads
QString documentDir(); // the "Documents" folder: archives and lists the app keeps
QString settingsFile(); // the user-defaults file (INI)

// The user defaults. One QSettings per call, all on the same file; cheap enough for the few
// reads the app makes, and never stale between instances.
std::unique_ptr<QSettings> settings();

// The user default `key` (an invalid QVariant when it is not set), kept in memory for values read
// on every request (the server roots). It follows every change made through settings() (while
// such a QSettings is open, it reads through to it) and a move of the data folder.
QVariant memorizedSetting(const QString &key);

} // namespace AppDirs
