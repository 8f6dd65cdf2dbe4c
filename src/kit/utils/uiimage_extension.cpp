#include "kit/utils/uiimage_extension.h"

#include "kit/cache/sximagecache.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/core/softassert.h"

#include <QPainter>

namespace UIImageExtension {

QImage imageWithName(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QImage variant = SXImageCache::imageNamed(name + QStringLiteral("_os7"));
    return variant.isNull() ? SXImageCache::imageNamed(name) : variant;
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
    if (image.size() == size)
        return image;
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
    result.setDevicePixelRatio(image.devicePixelRatio());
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
