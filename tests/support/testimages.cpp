/*
 * Builds test pictures in memory. makeGif writes a GIF89a stream byte by byte, with a fixed
 * eight-colour global palette; each frame's pixel indices are compressed by lzw and split by
 * putSubBlocks. withLogicalScreen patches that header afterwards. jpegWithExifOrientation and png
 * go through Qt's image writers, and the former splices a hand-built EXIF segment into the
 * encoder's output.
 */
#include "support/testimages.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QtEndian>

namespace TestImages {
namespace {

// Palette in index order: frame n is filled with index n % 4 and its bar with index 4 (white), so
// reordering entries changes both the pixels and gifFrameColor.
const QList<QColor> kPalette = {Qt::red, QColor(0, 160, 0), Qt::blue, QColor(255, 200, 0),
    Qt::white, Qt::black, QColor(62, 195, 213), Qt::gray};

void putU16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Variable-width LZW as GIF wants it, codes packed least significant bit first.
QByteArray lzw(const QByteArray &indices, int minCodeSize)
{
    // With minCodeSize 3, as makeGif passes, clear is 8, end is 9, the first free code is 10 and
    // codes start 4 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    QHash<quint32, int> table; // (prefix code << 8 | pixel) -> code
    int next = end + 1;
    int size = minCodeSize + 1;
    QByteArray out;
    quint32 bits = 0;
    int nbits = 0;
    const auto putCode = [&](int code) {
        bits |= quint32(code) << nbits;
        nbits += size;
        while (nbits >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            nbits -= 8;
        }
    };
    putCode(clear);
    // run holds the code of the longest prefix matched so far, -1 before the first pixel; keys
    // pack that code above the 8-bit pixel, so codes up to 4095 never collide.
    int run = -1;
    for (char c : indices) {
        const int px = quint8(c);
        if (run < 0) {
            run = px;
            continue;
        }
        const quint32 key = quint32(run) << 8 | quint32(px);
        const auto it = table.constFind(key);
        if (it != table.cend()) {
            run = it.value();
            continue;
        }
        // No entry extends the run: emit it and learn run+pixel as the next code; with size 4,
        // assigning code 16 makes next 17 and widens codes to 5 bits.
        putCode(run);
        if (next < 4096) {
            table.insert(key, next++);
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            // At 4096 codes a clear code restarts the table and the width on both ends.
            putCode(clear);
            table.clear();
            next = end + 1;
            size = minCodeSize + 1;
        }
        run = px;
    }
    if (run >= 0)
        putCode(run);
    putCode(end);
    if (nbits > 0)
        out.append(char(bits & 0xFF));
    return out;
}

// Length byte, then up to 255 bytes, ended by a zero byte: 600 bytes give blocks of 255, 255 and
// 90; empty data gives only the terminator.
void putSubBlocks(QByteArray &out, const QByteArray &data)
{
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray chunk = data.mid(i, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append('\0');
}

} // namespace

QColor gifFrameColor(int frame)
{
    return kPalette.at(frame % 4);
}

QByteArray withLogicalScreen(QByteArray gif, QSize screen)
{
    // Needs at least 10 bytes, as makeGif's output has.
    gif[6] = char(screen.width() & 0xff);
    gif[7] = char(screen.width() >> 8);
    gif[8] = char(screen.height() & 0xff);
    gif[9] = char(screen.height() >> 8);
    return gif;
}

QByteArray makeGif(int frames, QSize size, int delayCs, qsizetype padding)
{
    QByteArray gif("GIF89a");
    putU16(gif, size.width());
    putU16(gif, size.height());
    gif.append(char(0xF2)).append('\0').append('\0');
    for (const QColor &c : kPalette)
        gif.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    if (padding > 0) {
        gif.append("\x21\xFE", 2);
        putSubBlocks(gif, QByteArray(padding, 'p'));
    }
    // The bar is an eighth of the height, at least one row, and moves down by its own height each
    // frame, wrapping within height - bar: at height 64, frame 3 paints rows 24 to 31.
    const int bar = qMax(1, size.height() / 8);
    for (int n = 0; n < frames; ++n) {
        gif.append("\x21\xF9\x04\x00", 4);
        putU16(gif, delayCs);
        gif.append('\0').append('\0');
        gif.append('\x2C');
        putU16(gif, 0);
        putU16(gif, 0);
        putU16(gif, size.width());
        putU16(gif, size.height());
        gif.append('\0');
        QByteArray indices(qsizetype(size.width()) * size.height(), char(n % 4));
        const int barY = (n * bar) % qMax(1, size.height() - bar);
        for (int y = barY; y < barY + bar && y < size.height(); ++y)
            std::fill_n(indices.data() + qsizetype(y) * size.width(), size.width(), char(4));
        gif.append('\x03');
        putSubBlocks(gif, lzw(indices, 3));
    }
    gif.append('\x3B');
    return gif;
}

QByteArray jpegWithExifOrientation(const QImage &image, int orientation, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    // An APP1 segment right after the start marker: "Exif\0\0", a big-endian TIFF header and
    // one directory entry, Orientation (0x0112), SHORT, 1 value.
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff.append("\x00\x01", 2); // one entry
    tiff.append("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
    tiff.append(char(0)).append(char(orientation)).append('\0').append('\0');
    tiff.append("\x00\x00\x00\x00", 4); // no next directory
    QByteArray app1("Exif\0\0", 6);
    app1.append(tiff);
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes but not the marker: 6 bytes of "Exif" header plus 26 of
    // TIFF give 34.
    const int length = int(app1.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment.append(app1);
    // Offset 2 is right after the start-of-image marker.
    jpeg.insert(2, segment);
    return jpeg;
}

QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace TestImages
