#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The zoom arithmetic of zoomable views (PhotoView).
namespace UIScrollViewZoom {

// The rectangle of the view's frame size divided by `scale`, centred on `center` (content
// coordinates): zooming to it shows `center` in the middle at `scale`. A scale of 0 or less
// gives an empty rectangle.
QRectF zoomRectAtCenter(QSizeF frameSize, QPointF center, qreal scale);

// The smaller of the two ratios that fit `content` into `bounds`, not above `maximum`; 1 when
// either size is empty.
qreal fittingScale(QSizeF bounds, QSizeF content, qreal maximum);

// The origin that centres `content` in `bounds` on each axis where it is smaller (0 where it
// is not).
QPointF centredOrigin(QSizeF bounds, QSizeF content);

} // namespace UIScrollViewZoom
