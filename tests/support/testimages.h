#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

// Pictures for tests and benchmarks, made in memory.
namespace TestImages {

// An animated GIF of `frames` frames of `size`: frame n is a solid colour of a small palette
// (frame 0 red) with a white bar, each shown `delayCs` hundredths of a second; `padding` extra
// bytes in a comment block make the file as large as a test needs.
QByteArray makeGif(int frames, QSize size, int delayCs = 10, qsizetype padding = 0);
// `gif` with its logical screen (bytes 6 to 9, little-endian) set to `screen`, which may be
// far larger than its frames.
QByteArray withLogicalScreen(QByteArray gif, QSize screen);
// The colour that fills frame n of makeGif().
QColor gifFrameColor(int frame);

// JPEG bytes of `image` carrying the EXIF orientation tag (1..8).
QByteArray jpegWithExifOrientation(const QImage &image, int orientation, int quality = 80);

// PNG bytes of a solid picture.
QByteArray png(QSize size, QColor color);

} // namespace TestImages
