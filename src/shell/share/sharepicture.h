#pragma once

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>

class QObject;

// The picture a share carries, fetched before the share panel shows. The fetch never holds the
// screen up and never fails the share: an address that is not http or https, a transfer that
// fails, runs past the time-out or grows past the size cap all answer empty bytes, and the share
// goes out with its text alone.
namespace SharePicture {

inline constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kTimeout {10000};

// `done` runs once on the main thread with the picture's bytes (empty on any failure), unless
// `context` is gone first.
void fetch(const QUrl &url, QObject *context, std::function<void(const QByteArray &)> done);

} // namespace SharePicture
