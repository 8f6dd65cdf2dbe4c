#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

class QImageReader;

// A picture that may animate: its frames and the time one pass takes. A still picture has no
// frames and a duration of 0; `image` is the still picture or the first frame.
struct AnimatedImage
{
    QImage image;
    QList<QImage> images;
    double duration = 0; // seconds

    bool isNull() const { return image.isNull(); }
    bool isAnimated() const { return images.size() > 1; }
};

// GIF decoding of the kit. Lists and detail screens show a GIF as its first frame; only a
// screen that plays one builds its frames.
namespace UIImageGIF {

// The delay that a frame without one, or with one below kMinFrameDelay, gets.
inline constexpr double kDefaultFrameDelay = 0.1;
inline constexpr double kMinFrameDelay = 0.011;

// At most `limit` frames of the GIF (a negative limit counts as no limit). With 0 or 1 frame
// the whole data is decoded as one still picture, its first frame, and nothing past it is
// read. With more, each frame is decoded at the screen's pixel ratio and the duration is the
// sum of the frame delays (frames x 0.1 s when that sum is 0). Null data gives a null image.
AnimatedImage animatedGIFWithData(const QByteArray &data, qint64 limit);

// The delay of frame `index` of `source`, in seconds, with the rules above. The reader reads
// on to the frame when it has not read it yet (it cannot go back).
double frameDurationAtIndex(int index, QImageReader &source);

// The first frame of the bundled GIF `name` (its "@2x" form first when the screen's pixel
// ratio is above 1), else the bundled picture `name`. `screenScale` 0 means the screen's own.
AnimatedImage animatedGIFNamed(const QString &name, qreal screenScale = 0);

// The frames scaled to fill `size` (points) and centred, the overflow cut; the image itself
// for an empty size or its own size.
AnimatedImage animatedImageByScalingAndCroppingToSize(const AnimatedImage &image, QSizeF size);

} // namespace UIImageGIF
