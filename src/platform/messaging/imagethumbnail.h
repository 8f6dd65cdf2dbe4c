#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Writes a small JPEG of the picture at `source` to `target` (area at most 40,000 pixels, the
// size a chat bubble shows first), decoding off the main thread under QImageReader's memory
// limit. `done` runs on `context`'s thread with whether the file was written.
void makeImageThumbnail(const QString &source, const QString &target, QObject *context,
    std::function<void(bool made)> done);
