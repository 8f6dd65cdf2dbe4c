#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QSettings;

// One key of the user defaults to write: a value to set, or nothing to remove the key.
struct SettingChange
{
    QString key;
    std::optional<QVariant> value;
};

// Writes keys of the user defaults so that a write the disk refuses leaves no trace. QSettings
// keeps a value it could not write (a full disk, a folder in place of the file) in the memory that
// every QSettings of the file shares: later readers see it, and the next successful sync of any
// key writes it as if it had been accepted. Here every key of a refused write is put back as it
// was (its old value, or absent) before the refusal is answered.
namespace SettingsWrite {

// Applies `changes` to the app's user defaults (AppDirs::settings()) and syncs; false, with every
// key as it was, when the file could not be written.
bool apply(const QList<SettingChange> &changes);
// The same on `settings`, for a file of another owner. Its status counts: a QSettings that failed
// before answers false here too (a QSettings keeps its first error).
bool apply(QSettings &settings, const QList<SettingChange> &changes);

// One key set to `value`.
bool set(const QString &key, const QVariant &value);

// What the learner reads when a setting of theirs could not be stored.
QString refusedText();

} // namespace SettingsWrite
