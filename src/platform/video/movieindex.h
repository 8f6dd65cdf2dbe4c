#pragma once

#include <QByteArrayView>

// The index of an ISO media file (its "moov" box) says where each track's media lies: chunks at
// file offsets, each holding a run of samples of known sizes. A file cut short inside a media
// box that runs "to the end of the file" still chains as boxes, and a player reads only the
// index in front; the chunks tell that media is missing.
namespace MovieIndex {

// Whether every chunk that the index (the body of a "moov" box) points at lies inside a file of
// `fileSize` bytes. False too when a track's tables cannot be read or disagree (a chunk that
// needs samples the size table lacks). Every count is bounded by the bytes of its table before
// it is walked, and nothing is allocated: a lying table costs at most a walk of the index.
bool chunksInsideFile(QByteArrayView moov, quint64 fileSize);

} // namespace MovieIndex
