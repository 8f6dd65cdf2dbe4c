#pragma once

#include <QString>

#include <chrono>

// The per-list refresh stamp in the user defaults under "SXUpdateTime_<key>": the time of the
// last successful refresh, in seconds since 1970, read from Clock.

// Stores now under the key (written through at once). An empty key does nothing.
void SXUpdateCacheTime(const QString &key);
// Whether the list under `key` is stale: always for an empty key or a missing stamp; otherwise
// when now and the stamp lie more than `interval` apart (a stamp in the future counts too).
bool SXNeedRefresh(const QString &key, std::chrono::duration<double> interval);

inline constexpr std::chrono::seconds kSXRefreshInterval {300};
