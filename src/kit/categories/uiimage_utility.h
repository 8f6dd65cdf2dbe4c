#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

// Image helpers of the kit. None of them throws or aborts: a null image, a zero size or an
// orientation outside the defined ones gives a clean result and a log line.
namespace UIImageUtility {

// The orientation flags camera pictures carry (the phone platform's numbering; the EXIF tag
// of each is noted).
enum UIImageOrientation : int {
    Up = 0, // EXIF 1
    Down = 1, // EXIF 3, turned 180 degrees
    Left = 2, // EXIF 8, shown turned 90 degrees counter-clockwise
    Right = 3, // EXIF 6, shown turned 90 degrees clockwise
    UpMirrored = 4, // EXIF 2
    DownMirrored = 5, // EXIF 4
    LeftMirrored = 6, // EXIF 5
    RightMirrored = 7, // EXIF 7
};

// A one-by-one image filled with the colour (drawn stretched where a background is needed).
QImage imageByColor(const QColor &color);

// The picture drawn upright for its orientation flag; when `maxSide` is at least 1 and a side
// is longer, scaled (aspect kept) so that its longer side is `maxSide`. An unknown flag is logged
// and the picture is taken as upright, so a photo is never lost.
QImage imageAdujstOrientation(const QImage &image, int orientation, int maxSide);

// The image with `subImage` drawn into `rect`, given in bitmap coordinates (origin at the bottom
// left). A null base gives a null image; a null sub-image the base unchanged.
QImage addSubImage(const QImage &image, const QRectF &rect, const QImage &subImage);

// Corners of roundedRectWith: bit 1 top left, 2 top right, 4 bottom right, 8 bottom left.
enum CornerMask : int {
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 4,
    BottomLeft = 8,
    AllCorners = 15,
};
// A copy clipped to a rectangle whose masked corners are rounded, outlined by a 1.2-point line
// in black at alpha 0.15.
QImage roundedRectWith(const QImage &image, float radius, int cornerMask);

} // namespace UIImageUtility
