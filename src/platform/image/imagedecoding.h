#pragma once

#include "platform/image/webimage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QImageReader;

// Bounded decoding of picture bytes that come from servers and files. The kind of picture is
// read from the bytes' signature, never from a file name or a Content-Type header, and a
// picture whose pixels would not fit the allocation bound is refused before anything is
// allocated for it.
namespace ImageDecoding {

// The most pixels one decoded frame may have: 32 million (128 MB at 4 bytes a pixel, Qt's
// own allocation limit for image readers).
inline constexpr qint64 kMaxPixels = 32 * 1024 * 1024;

// "image/jpeg", "image/png", "image/gif", "image/tiff", "image/webp", "image/bmp" by the first
// bytes; empty when the bytes start like none of them.
QByteArray contentTypeForImageData(const QByteArray &data);

// Whether a frame of this size may be decoded (a size that the header does not give is let
// through to Qt's own allocation limit).
bool fitsAllocationBound(QSize size);

// Frame 0 of the picture in `data` (its first frame for a GIF), null when the bytes are not a
// picture or break the bounds. With `upright` the EXIF orientation is applied to the pixels.
// `exifOrientation`, when given, receives the EXIF orientation of the data (1..8, 1 without one).
QImage readFirstFrame(const QByteArray &data, bool upright = true, int *exifOrientation = nullptr);

// The EXIF orientation (1..8) that a reader found in its data, from what Qt reports.
int exifOrientation(const QImageReader &reader);
// The EXIF orientation of the picture in `data`, read from its header alone (1 without one).
int exifOrientation(const QByteArray &data);

// The pixel size of the picture in `data` as its header gives it, invalid when unknown. A GIF's
// is its screen size, read from the first bytes (asking Qt would scan every frame).
QSize headerSize(QImageReader &reader, const QByteArray &data);

// The pixels in the format that paints fastest, converted once where decoding happens instead
// of at every paint.
QImage prepareForDisplay(const QImage &image);

// The loader's decoding without any hook installed: frame 0 upright, no GIF bytes kept.
WebImage decodeStill(const QByteArray &data);

} // namespace ImageDecoding
