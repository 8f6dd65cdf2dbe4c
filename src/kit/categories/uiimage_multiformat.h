#pragma once

#include "platform/image/webimage.h"

#include <QByteArray>

// The decoding that the web image loader uses for every picture it hands out, whether from
// the network or from its disk cache: a GIF becomes its first frame and keeps its whole bytes
// as `gifData`; any other picture is turned upright by its EXIF orientation, which is kept
// with it.
namespace UIImageMultiFormat {

// The picture in `data`, null when the bytes are no picture. The kind is read from the bytes'
// signature only.
WebImage imageWithImageData(const QByteArray &data);

// The orientation (UIImageUtility::UIImageOrientation) the EXIF tag of the first picture in
// `data` gives; up when there is none.
int imageOrientationFromImageData(const QByteArray &data);

// EXIF orientation 1..8 to the orientation flag: 1 up, 2 up-mirrored, 3 down,
// 4 down-mirrored, 5 left-mirrored, 6 right, 7 right-mirrored, 8 left; anything else up.
int exifOrientationToiOSOrientation(int exifOrientation);

// Makes imageWithImageData() the decoding of every WebImageLoader (once, at start-up).
void installAsLoaderDecoder();

} // namespace UIImageMultiFormat
