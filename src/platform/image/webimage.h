#pragma once

#include <QByteArray>
#include <QImage>

// A picture as the web image loader hands it out. QImage cannot carry extra data, so the
// decoded pixels travel with what a screen may still need of the source: the whole GIF file
// (to play it later) and the orientation flag the source carried.
struct WebImage
{
    // Upright pixels, ready to paint; null when nothing was decoded.
    QImage image;
    // The complete GIF file `image` is the first frame of; empty for every other format.
    QByteArray gifData;
    // The orientation flag of the source, numbered as the phone platform numbers them (0 up,
    // 1 down, 2 left, 3 right, 4..7 their mirrored forms). `image` is already turned upright;
    // the flag only records what the source said.
    int orientation = 0;

    bool isNull() const { return image.isNull(); }
    bool isGif() const { return !gifData.isEmpty(); }
    // What the picture holds in memory: its pixels and the GIF bytes kept with it.
    qint64 cost() const { return qint64(image.sizeInBytes()) + gifData.size(); }
};
