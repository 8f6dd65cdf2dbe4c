#pragma once

#include <QString>

#include <chrono>

// Looks inside a movie file before it is trusted as one. Both calls read the file and wait for
// it; make them off the main thread.
namespace MovieProbe {

// Whether the file's ISO media boxes lie end to end up to its last byte with its index ("moov")
// and its media data ("mdat") among them. A file cut short ends inside a box; a header followed
// by other bytes does not chain.
bool hasWholeMpeg4Boxes(const QString &path);

// Whether libVLC reads the file as a movie: a video track and a length. A file libVLC has not
// read within `timeLimit` is not one.
bool readsAsMovie(const QString &path, std::chrono::milliseconds timeLimit);

} // namespace MovieProbe
