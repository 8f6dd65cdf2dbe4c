#include "platform/image/imagedecoding.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

namespace ImageDecoding {

QByteArray contentTypeForImageData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const auto b = [&data](int i) { return i < data.size() ? quint8(data.at(i)) : 0; };
    switch (b(0)) {
    case 0xFF:
        return "image/jpeg";
    case 0x89:
        return "image/png";
    case 0x47:
        return "image/gif";
    case 0x49:
    case 0x4D:
        return "image/tiff";
    case 0x42:
        return b(1) == 0x4D ? QByteArray("image/bmp") : QByteArray();
    case 0x52:
        // "RIFF" + length + "WEBP"
        if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
            return "image/webp";
        return {};
    default:
        return {};
    }
}

bool fitsAllocationBound(QSize size)
{
    if (!size.isValid())
        return true;
    return qint64(size.width()) * size.height() <= kMaxPixels;
}

int exifOrientation(const QImageReader &reader)
{
    // Qt reports the EXIF tag as the transformation that makes the picture upright.
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

int exifOrientation(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? exifOrientation(reader) : 1;
}

QSize headerSize(QImageReader &reader, const QByteArray &data)
{
    if (contentTypeForImageData(data) == "image/gif") {
        if (data.size() < 10)
            return {};
        const auto u16 = [&data](int i) { return quint8(data[i]) | quint8(data[i + 1]) << 8; };
        return QSize(u16(6), u16(8));
    }
    return reader.size();
}

QImage readFirstFrame(const QByteArray &data, bool upright, int *orientation)
{
    if (orientation)
        *orientation = 1;
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(upright);
    if (!reader.canRead() || !fitsAllocationBound(headerSize(reader, data)))
        return {};
    if (orientation)
        *orientation = exifOrientation(reader);
    return reader.read();
}

QImage prepareForDisplay(const QImage &image)
{
    if (image.isNull())
        return image;
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

WebImage decodeStill(const QByteArray &data)
{
    return WebImage {prepareForDisplay(readFirstFrame(data)), {}, 0};
}

} // namespace ImageDecoding
