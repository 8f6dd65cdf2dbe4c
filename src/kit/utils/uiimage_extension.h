#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Image helpers of the app. None throws or aborts on a null image or a zero size.
namespace UIImageExtension {

// The bundled image `name` + "_os7" when there is one, else the bundled image `name`.
QImage imageWithName(const QString &name);
// A picture whose edges keep their size when it is drawn larger or smaller: the left and top
// caps (points) and the parts right of and below the one-point column and row after them are
// drawn unscaled; only that middle column and row stretch.
struct StretchableImage
{
    QImage image;
    int leftCapWidth = 0;
    int topCapHeight = 0;

    bool isNull() const { return image.isNull(); }
    // Draws the picture over `target` (points), its middle stretched to fill.
    void draw(QPainter &painter, const QRectF &target) const;
};

// imageWithName(name) made stretchable with caps at half its width and half its height; a null
// picture for an unknown name.
StretchableImage resizedImage(const QString &name);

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
