#pragma once

#include <QString>
#include <QVariantMap>

// Facts about this installation that requests carry: the device identifier, the build version,
// the hardware model and the screen resolution, each worked out once per process.
namespace SXApp {

// The per-installation identifier, stored under "SXUDID" in the user defaults the first time
// and read from there ever after; the empty text when there is nothing to store.
QString udid();
// What udid() does on its first call, given the vendor identifier of this machine: the stored
// "SXUDID" when there is one, else `vendorIdentifier` (stored when not empty).
QString loadOrStoreUdid(const QString &vendorIdentifier);
// This machine's stand-in for the vendor identifier: a UUID derived from the machine id and the
// application's name, upper-case and hyphenated; empty when the machine has no id.
QString vendorIdentifier();

QString hardwareModel(); // the kernel's machine name ("x86_64"), empty when unreadable
QString resolution(); // "%.0f*%.0f": the primary screen's size in device pixels

// Adds the common parameters "sx_plat", "sx_platname", "sx_appversion", "sx_osversion",
// "sx_udid", "sx_resolution" and "sx_ts" to `pars`, replacing entries of the same keys.
void addCommonParams(QVariantMap &pars);

// The kit's default server: the older API server's base URL, the setting "servers/old".
QString oldApiServer();

} // namespace SXApp

// The build version ("CFBundleVersion"), read once.
QString SXAppVersion();

// The interface text for `key`: its translation when the app has one, else the part of the key
// after its last "->" ("nav->button->关闭" shows "关闭").
QString SXLocalizedText(const QString &key);
