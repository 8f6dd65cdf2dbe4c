/*
 * Decodes downloaded image bytes into WebImage values for WebImageLoader. GIF bytes go through
 * UIImageGIF for their first frame and keep the raw bytes; other formats go through ImageDecoding,
 * which reports an EXIF value that is mapped to UIImageUtility's orientation enum.
 * installAsLoaderDecoder registers imageWithImageData with the loader.
 */
#include "kit/categories/uiimage_multiformat.h"

#include "kit/categories/uiimage_gif.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/image/imagedecoding.h"
#include "platform/image/webimageloader.h"

namespace UIImageMultiFormat {

int exifOrientationToiOSOrientation(int exifOrientation)
{
    using namespace UIImageUtility;
    // Example: EXIF 6 gives Right (3). The default covers EXIF 1 and any value outside 1..8,
    // including 0.
    switch (exifOrientation) {
    case 2:
        return UpMirrored;
    case 3:
        return Down;
    case 4:
        return DownMirrored;
    case 5:
        return LeftMirrored;
    case 6:
        return Right;
    case 7:
        return RightMirrored;
    case 8:
        return Left;
    default:
        return Up;
    }
}

int imageOrientationFromImageData(const QByteArray &data)
{
    return exifOrientationToiOSOrientation(ImageDecoding::exifOrientation(data));
}

WebImage imageWithImageData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // The format is chosen from the content type ImageDecoding reports for the bytes, not from any
    // file name.
    if (ImageDecoding::contentTypeForImageData(data) == "image/gif") {
        const AnimatedImage first = UIImageGIF::animatedGIFWithData(data, 1);
        if (first.isNull())
            return {};
        // A GIF always carries orientation Up, together with its complete bytes.
        return WebImage {ImageDecoding::prepareForDisplay(first.image), data, UIImageUtility::Up};
    }
    // Starts at 1, which maps to Up.
    int exif = 1;
    const QImage upright = ImageDecoding::readFirstFrame(data, true, &exif);
    if (upright.isNull())
        return {};
    // For other formats the GIF bytes stay empty, and the orientation derived from the EXIF value
    // is stored alongside the picture.
    return WebImage {
        ImageDecoding::prepareForDisplay(upright), {}, exifOrientationToiOSOrientation(exif)};
}

void installAsLoaderDecoder()
{
    WebImageLoader::setDecoder(&imageWithImageData);
}

} // namespace UIImageMultiFormat
