#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a file whose path came from elsewhere, within a bound. Only a regular file is read: a
// FIFO would block the reading thread until someone writes to it, and a device such as
// /dev/zero reports no size and never ends. The file is opened without blocking and checked on
// the opened descriptor, so a path swapped after a check cannot slip past it.
namespace RegularFile {

// The file's bytes; nullopt when it is no readable regular file or holds more than `maxBytes`.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

} // namespace RegularFile
