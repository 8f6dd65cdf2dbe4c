/*
 * Decodes GIF bytes and bundled GIF resources into AnimatedImage values, and rescales them.
 * animatedGIFWithData either hands a request for at most one frame to
 * ImageDecoding::readFirstFrame, or reads frames in order through a single QImageReader. After
 * reading each frame it calls frameDurationAtIndex for that frame's delay, so the reader is never
 * asked to go back. animatedGIFNamed tries the "@2x" resource and then the plain one under
 * ":/images/" before falling back to the image cache. The scaling function draws every frame onto
 * one shared canvas.
 */
#include "kit/categories/uiimage_gif.h"

#include "kit/cache/sximagecache.h"
#include "platform/image/imagedecoding.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

namespace UIImageGIF {
namespace {

qreal mainScreenScale()
{
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

double frameDurationAtIndex(int index, QImageReader &source)
{
    // Qt knows a frame's delay once it has read the frame; GIF readers only go forward.
    while (source.currentImageNumber() < index) {
        if (source.read().isNull())
            return kDefaultFrameDelay;
    }
    if (source.currentImageNumber() != index)
        return kDefaultFrameDelay;
    // In milliseconds, 0 when the frame has none.
    const double delay = source.nextImageDelay() / 1000.0;
    // Example: a 10 ms delay gives 0.01 s, which is below 0.011 and becomes 0.1; a 50 ms delay
    // stays 0.05.
    return delay < kMinFrameDelay ? kDefaultFrameDelay : delay;
}

AnimatedImage animatedGIFWithData(const QByteArray &data, qint64 limit)
{
    if (data.isNull())
        return {};
    // Compared as unsigned numbers, as the platform does: a negative limit takes every frame.
    // With a limit of 0 or 1 at most one frame is wanted, so the frames are not even counted.
    if (quint64(limit) <= 1)
        return AnimatedImage {ImageDecoding::readFirstFrame(data), {}, 0};

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // An unknown frame count (reported as -1 or 0) becomes 0, which also ends up in the
    // single-frame path below.
    const quint64 count = quint64(qMax(0, reader.imageCount()));
    const quint64 frames = qMin(count, quint64(limit));
    if (frames <= 1)
        return AnimatedImage {ImageDecoding::readFirstFrame(data), {}, 0};
    // The size bound is checked once, before any frame is decoded; failing it gives a null
    // AnimatedImage and not a first frame.
    if (!ImageDecoding::fitsAllocationBound(ImageDecoding::headerSize(reader, data)))
        return {};

    AnimatedImage animated;
    // Every frame is tagged with the primary screen's pixel ratio, or 1 when there is no
    // application or screen.
    const qreal scale = mainScreenScale();
    double duration = 0;
    for (quint64 i = 0; i < frames; ++i) {
        QImage frame = reader.read();
        // A frame that fails to decode ends the loop, and the frames read so far are kept.
        if (frame.isNull())
            break;
        duration += frameDurationAtIndex(int(i), reader);
        frame.setDevicePixelRatio(scale);
        animated.images.append(frame);
    }
    if (animated.images.isEmpty())
        return {};
    animated.image = animated.images.first();
    // Example: three frames with delays of 0.05, 0.1 and 0.2 s give a duration of 0.35 s.
    animated.duration = duration > 0 ? duration : animated.images.size() * kDefaultFrameDelay;
    return animated;
}

AnimatedImage animatedGIFNamed(const QString &name, qreal screenScale)
{
    if (screenScale <= 0)
        screenScale = mainScreenScale();
    const QString base = QStringLiteral(":/images/") + name;
    QByteArray data;
    if (screenScale > 1.0)
        data = readResource(base + QStringLiteral("@2x.gif"));
    if (data.isEmpty())
        data = readResource(base + QStringLiteral(".gif"));
    // The limit of 1 means a bundled GIF always comes back as a still first frame.
    if (!data.isEmpty())
        return animatedGIFWithData(data, 1);
    return AnimatedImage {SXImageCache::imageNamed(name), {}, 0};
}

AnimatedImage animatedImageByScalingAndCroppingToSize(const AnimatedImage &image, QSizeF size)
{
    const QSizeF own = image.image.deviceIndependentSize();
    if (size.isEmpty() || size == own || own.isEmpty())
        return image;
    // The larger ratio makes the picture cover `size`. Example: own 100x50 into 60x60 gives ratios
    // 0.6 and 1.2, so 1.2; scaled is 120x60 and the origin x is (60-120)/2 = -30.
    const qreal scale = qMax(size.width() / own.width(), size.height() / own.height());
    const QSizeF scaled = own * scale;
    QPointF origin;
    // Because the scale is the larger ratio, at most one axis overflows, so only one offset is
    // set.
    if (scaled.width() > size.width())
        origin.setX((size.width() - scaled.width()) / 2);
    else if (scaled.height() > size.height())
        origin.setY((size.height() - scaled.height()) / 2);

    const qreal dpr = image.image.devicePixelRatio();
    // The canvas is sized in device pixels at the source's pixel ratio, so drawing in points keeps
    // its sharpness.
    QImage canvas((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    // A still picture is drawn as a single frame.
    const QList<QImage> sources = image.images.isEmpty() ? QList {image.image} : image.images;
    AnimatedImage out;
    out.duration = image.duration;
    // Each frame is drawn over the canvas as the previous frames left it, then taken as a frame.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QImage &frame : sources) {
        painter.drawImage(QRectF(origin, scaled), frame);
        // copy() takes a snapshot, so later drawing on the canvas does not change frames already
        // stored.
        out.images.append(canvas.copy());
    }
    painter.end();
    out.image = out.images.first();
    // A still input stays still: only `image` is kept and the frame list is emptied.
    if (image.images.isEmpty())
        out.images.clear();
    return out;
}

} // namespace UIImageGIF
