/*
 * Image helpers that each return a new QImage: a one-pixel colour fill, orientation correction
 * with an optional downscale, compositing a sub-image placed with a bottom-left origin, and
 * clipping to a rectangle with rounded corners plus an outline. Orientation correction runs the
 * enum through a private switch of rotations and mirrors; an unknown value is logged and the input
 * is returned unchanged.
 */
#include "kit/categories/uiimage_utility.h"

#include "platform/core/softassert.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace UIImageUtility {

QImage imageByColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // An invalid colour gives a transparent pixel, not black.
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

namespace {

QImage upright(const QImage &image, int orientation)
{
    // With y pointing down, positive degrees turn clockwise on screen, so Right uses 90 and Left
    // uses -90.
    const auto turned = [](const QImage &img, qreal degrees) {
        return img.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case Up:
        return image;
    case Down:
        return turned(image, 180);
    case Left:
        return turned(image, -90);
    case Right:
        return turned(image, 90);
    case UpMirrored:
        return image.mirrored(true, false);
    case DownMirrored:
        return image.mirrored(false, true);
    case LeftMirrored:
        // The mirrored forms flip horizontally first and then turn; for LeftMirrored the turn is
        // -90.
        return turned(image.mirrored(true, false), -90);
    case RightMirrored:
        return turned(image.mirrored(true, false), 90);
    default:
        qCWarning(lcZhitu, "invalid image orientation %d; picture kept as it is", orientation);
        return image;
    }
}

} // namespace

QImage imageAdujstOrientation(const QImage &image, int orientation, int maxSide)
{
    if (image.isNull())
        return {};
    // Turning keeps the longer side, so the picture is reduced first: a camera photo is turned
    // at 1200 pixels instead of 4000.
    QImage result = image;
    // Example: 4000x3000 with maxSide 1200 becomes 1200x900, and a 3000x4000 portrait becomes
    // 900x1200. A maxSide of 0 or below never scales.
    if (maxSide >= 1 && (result.width() > maxSide || result.height() > maxSide)) {
        result = result.width() >= result.height()
            ? result.scaledToWidth(maxSide, Qt::SmoothTransformation)
            : result.scaledToHeight(maxSide, Qt::SmoothTransformation);
    }
    result = upright(result, orientation);
    // Resetting the ratio makes the result's size count in plain pixels, whatever ratio the input
    // had.
    result.setDevicePixelRatio(1.0);
    return result;
}

QImage addSubImage(const QImage &image, const QRectF &rect, const QImage &subImage)
{
    if (image.isNull())
        return {};
    // The result is always premultiplied ARGB32 at the base's size, whatever format the base has.
    QImage result(image.width(), image.height(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.drawImage(QRect(QPoint(0, 0), result.size()), image);
    // An invalid rect, with zero or negative width or height, skips the sub-image and returns a
    // plain copy of the base.
    if (!subImage.isNull() && rect.isValid()) {
        // Bitmap coordinates count y from the bottom edge.
        const QRectF target(
            rect.x(), result.height() - rect.y() - rect.height(), rect.width(), rect.height());
        p.drawImage(target, subImage);
    }
    p.end();
    return result;
}

QImage roundedRectWith(const QImage &image, float radius, int cornerMask)
{
    if (image.isNull())
        return {};
    const QRectF bounds(QPointF(0, 0), QSizeF(image.size()));
    // Example: a 100x40 image with radius 30 is clamped to 20, so the two arcs on each short side
    // meet; a negative radius becomes 0.
    const qreal r = std::clamp<qreal>(radius, 0, std::min(bounds.width(), bounds.height()) / 2);
    // Corners not in the mask get radius 0, which leaves them square because their arcTo is
    // skipped.
    const auto rounded = [cornerMask, r](int bit) { return (cornerMask & bit) ? r : 0.0; };

    QPainterPath path;
    const qreal tl = rounded(TopLeft), tr = rounded(TopRight), br = rounded(BottomRight),
                bl = rounded(BottomLeft);
    // The path runs clockwise from the top edge; each arcTo sweeps -90 degrees, which is clockwise
    // in Qt's angles.
    path.moveTo(bounds.left() + tl, bounds.top());
    path.lineTo(bounds.right() - tr, bounds.top());
    if (tr > 0)
        path.arcTo(QRectF(bounds.right() - 2 * tr, bounds.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(bounds.right(), bounds.bottom() - br);
    if (br > 0)
        path.arcTo(
            QRectF(bounds.right() - 2 * br, bounds.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(bounds.left() + bl, bounds.bottom());
    if (bl > 0)
        path.arcTo(QRectF(bounds.left(), bounds.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(bounds.left(), bounds.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(bounds.left(), bounds.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();

    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(path);
    p.drawImage(bounds, image);
    // The outline is stroked after clipping is turned off, so the part of the line that lies over
    // the image is not clipped by the path.
    p.setClipping(false);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15), 1.2));
    p.drawPath(path);
    p.end();
    return result;
}

} // namespace UIImageUtility
