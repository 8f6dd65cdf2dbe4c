#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Image helpers of the app. None throws or aborts on a null image or a zero size.
namespace UIImageExtension {

// The bundled image `name` + "_os7" when there is one, else the bundled image `name`.
QImage imageWithName(const QString &name);
// A one-by-one image filled with the colour.
QImage imageWithColor(const QColor &color);
// An image of exactly `size` filled by the picture: scaled by the larger factor and centred, the
// overflow cut equally on both sides. A null picture or an empty size gives a null image and the
// log line "could not scale image".
QImage imageByScalingAndCroppingForSize(const QImage &image, const QSize &size);
// The picture drawn over a fill of the colour (white for imageWithBgWhite), same size.
QImage imageWithBgColor(const QImage &image, const QColor &color);
QImage imageWithBgWhite(const QImage &image);

} // namespace UIImageExtension
