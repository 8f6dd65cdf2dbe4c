/*
 * Zoom arithmetic without state: the visible rect for a scale, the scale that fits content into
 * bounds, and the origin that centres it.
 */
#include "kit/categories/uiscrollview_zoom.h"

#include <QtMath>

namespace UIScrollViewZoom {

QRectF zoomRectAtCenter(QSizeF frameSize, QPointF center, qreal scale)
{
    if (scale <= 0)
        return {};
    // Example: frame 400x300 at scale 2 gives 200x150, and centred on (100,100) that is
    // (0,25,200,150).
    const QSizeF size = frameSize / scale;
    return QRectF(
        center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
}

qreal fittingScale(QSizeF bounds, QSizeF content, qreal maximum)
{
    if (bounds.isEmpty() || content.isEmpty())
        return 1;
    // Example: bounds 300x300 and content 600x400 give min(0.5, 0.75) = 0.5, then capped at
    // `maximum`.
    const qreal fit = qMin(bounds.width() / content.width(), bounds.height() / content.height());
    return qMin(fit, maximum);
}

QPointF centredOrigin(QSizeF bounds, QSizeF content)
{
    // When the content is larger on an axis the difference is negative and clamps to 0.
    return QPointF(qMax<qreal>(0, (bounds.width() - content.width()) / 2),
        qMax<qreal>(0, (bounds.height() - content.height()) / 2));
}

} // namespace UIScrollViewZoom
