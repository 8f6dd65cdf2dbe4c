#pragma once

#include <QString>

#include <chrono>

// Looks inside a movie file before it is trusted as one. Both calls read the file and wait for
// it; make them off the main thread.
namespace MovieProbe {

// Whether the file's ISO media boxes lie end to end up to its last byte with its index ("moov")
// and its media data ("mdat") among them, and every chunk of media the index points at lies
// inside the file. A file cut short ends inside a box, or (when its media box runs "to the end
// of the file") before the media its index lists; a header followed by other bytes does not
// chain.
bool hasWholeMpeg4Boxes(const QString &path);

// Whether libVLC reads the file as a movie: a video track and a length. A file libVLC has not
// read within `timeLimit` is not one.
bool readsAsMovie(const QString &path, std::chrono::milliseconds timeLimit);

} // namespace MovieProbe
