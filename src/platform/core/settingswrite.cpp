/*
 * Writes a batch of keys to a QSettings and syncs. If the sync reports an error, every key of the
 * batch is put back to its earlier value or removed, then synced again, so the shared in-memory
 * copy keeps none of the refused values. The defaults-file overload and set only wrap the
 * QSettings one.
 */
#include "platform/core/settingswrite.h"

#include "platform/core/appdirs.h"

#include <QSettings>

namespace SettingsWrite {
namespace {

void put(QSettings &settings, const QString &key, const std::optional<QVariant> &value)
{
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

} // namespace

bool apply(QSettings &settings, const QList<SettingChange> &changes)
{
    QList<SettingChange> before;
    before.reserve(changes.size());
    // The whole snapshot is taken before any put, so a key listed twice records its original value
    // both times.
    for (const SettingChange &change : changes) {
        before.append({change.key,
            settings.contains(change.key) ? std::optional(settings.value(change.key))
                                          : std::nullopt});
    }
    for (const SettingChange &change : changes)
        put(settings, change.key, change.value);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    for (const SettingChange &change : std::as_const(before))
        put(settings, change.key, change.value);
    // Unwritten still, but now equal to what was there: a later sync writes nothing of this.
    settings.sync();
    return false;
}

bool apply(const QList<SettingChange> &changes)
{
    const auto settings = AppDirs::settings();
    return apply(*settings, changes);
}

bool set(const QString &key, const QVariant &value)
{
    return apply({{key, value}});
}

QString refusedText()
{
    return QStringLiteral("无法保存设置，请检查存储空间后重试");
}

} // namespace SettingsWrite
