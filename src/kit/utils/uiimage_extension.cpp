/*
 * Image helpers over SXImageCache. imageWithName prefers an "_os7" variant of a name and falls
 * back to the plain one. resizedImage wraps that image as a StretchableImage whose caps are half
 * its size. StretchableImage::draw paints it in nine slices, stretching one middle point along
 * each axis. The remaining helpers build new images: a solid colour, an aspect-filling
 * scale-and-crop, and a copy over a background colour.
 */
#include "kit/utils/uiimage_extension.h"

#include "kit/cache/sximagecache.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/core/softassert.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace UIImageExtension {

QImage imageWithName(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QImage variant = SXImageCache::imageNamed(name + QStringLiteral("_os7"));
    return variant.isNull() ? SXImageCache::imageNamed(name) : variant;
}

StretchableImage resizedImage(const QString &name)
{
    const QImage image = imageWithName(name);
    const QSizeF points = image.deviceIndependentSize();
    // The caps are half the size in points, truncated: a 31x20 image gets a left cap of 15 and a
    // top cap of 10.
    return {image, int(points.width() / 2), int(points.height() / 2)};
}

void StretchableImage::draw(QPainter &painter, const QRectF &target) const
{
    if (image.isNull() || target.isEmpty())
        return;
    const qreal dpr = image.devicePixelRatio();
    const QSizeF size = image.deviceIndependentSize();
    // Source and target edges along one axis: cap, the stretched point, the rest.
    const auto cuts = [](qreal cap, qreal whole, qreal from, qreal to) {
        // For a 30-wide image with a 15 cap, the stretch is 1 and the tail 14. Drawn 100 wide from
        // 0, fit is 1 and the edges are 0, 15, 86, 100.
        cap = std::clamp(cap, 0.0, std::max(whole - 1, 0.0));
        const qreal stretch = std::min(1.0, whole - cap);
        const qreal tail = whole - cap - stretch;
        // A target smaller than both caps shares it between them in proportion.
        const qreal fit = std::min(1.0, (to - from) / std::max(cap + tail, 1e-9));
        return std::array<std::pair<qreal, qreal>, 4> {
            {{0, from}, {cap, from + cap * fit}, {cap + stretch, to - tail * fit}, {whole, to}}};
    };
    const auto xs = cuts(leftCapWidth, size.width(), target.left(), target.right());
    const auto ys = cuts(topCapHeight, size.height(), target.top(), target.bottom());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The source corners are multiplied by the pixel ratio, because the cuts are in points
            // while drawImage takes its source rectangle in image pixels.
            const QRectF from(QPointF(xs[col].first, ys[row].first) * dpr,
                QPointF(xs[col + 1].first, ys[row + 1].first) * dpr);
            const QRectF to(QPointF(xs[col].second, ys[row].second),
                QPointF(xs[col + 1].second, ys[row + 1].second));
            // Empty slices, such as a collapsed middle column, are skipped.
            if (!from.isEmpty() && !to.isEmpty())
                painter.drawImage(to, image, from);
        }
    }
}

QImage imageWithColor(const QColor &color)
{
    return UIImageUtility::imageByColor(color);
}

QImage imageByScalingAndCroppingForSize(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty()) {
        qCWarning(lcZhitu, "could not scale image");
        return {};
    }
    // An image already at the wanted size comes back unscaled.
    if (image.size() == size)
        return image;
    // The larger ratio makes the image cover the whole size, with the overflow cut off evenly. For
    // 200x100 into 100x100, the factor is max(0.5, 1) = 1, so the image is drawn at (-50, 0) and
    // its sides fall outside.
    const qreal factor
        = std::max(qreal(size.width()) / image.width(), qreal(size.height()) / image.height());
    const QSizeF scaled(image.width() * factor, image.height() * factor);
    const QPointF origin(
        (size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2);
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(origin, scaled), image);
    p.end();
    return result;
}

QImage imageWithBgColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Keeping the source's pixel ratio makes the result draw at the same size as the image.
    result.setDevicePixelRatio(image.devicePixelRatio());
    // An invalid colour leaves a transparent background, so the result is just the image.
    result.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter p(&result);
    p.drawImage(QPointF(0, 0), image);
    p.end();
    return result;
}

QImage imageWithBgWhite(const QImage &image)
{
    return imageWithBgColor(image, Qt::white);
}

} // namespace UIImageExtension
