/*
 * Shows one picture fitted into the widget by a content mode, or loops a GIF in its place. Both
 * setImage() overloads and playGif() stop any running GIF first. While a QMovie exists,
 * currentFrame() returns the movie's frame instead of the stored picture, and both imageRect() and
 * paintEvent() work from currentFrame(), so a GIF is fitted exactly like a still. playGif() checks
 * the bytes with a throwaway reader before it builds the movie, which then reads from a QBuffer
 * the view owns.
 */
#include "platform/ui/imageview.h"

#include "platform/image/imagedecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{ }

ImageView::~ImageView()
{
    // Deletes the movie before the buffer it reads from, instead of leaving both to the QObject
    // child cleanup.
    stopGif();
}

void ImageView::setImage(const QImage &image)
{
    // A plain QImage becomes a WebImage with its other fields empty or zero, so both overloads
    // share one path.
    setImage(WebImage {image, {}, 0});
}

void ImageView::setImage(const WebImage &image)
{
    stopGif();
    // Sizes are compared before the assignment because only a size change alters sizeHint(); only
    // then is the layout asked to query it again.
    const bool sizeChanged = image.image.size() != m_image.image.size();
    m_image = image;
    if (sizeChanged)
        updateGeometry();
    update();
    emit imageChanged();
}

void ImageView::setContentMode(ContentMode mode)
{
    if (m_contentMode == mode)
        return;
    m_contentMode = mode;
    update();
}

bool ImageView::playGif(const QByteArray &data)
{
    stopGif();
    // stopGif() has already run, so a refused call also ends a GIF that was playing and leaves the
    // still picture showing.
    if (ImageDecoding::contentTypeForImageData(data) != "image/gif")
        return false;
    {
        // Check the bounds before the player decodes anything.
        QBuffer probe;
        probe.setData(data);
        probe.open(QIODevice::ReadOnly);
        QImageReader reader(&probe, "gif");
        // The player draws each frame on the GIF's logical screen, which the header gives and
        // may be far larger than the first frame.
        const QSize frame = reader.size();
        const QSize screen = ImageDecoding::headerSize(reader, data);
        const int frames = reader.imageCount();
        const auto within = [](QSize size) {
            return size.isValid() && size.width() <= kMaxGifSide && size.height() <= kMaxGifSide;
        };
        // A one-frame GIF stays the still picture. A 3-frame GIF whose header screen is 5000×100
        // is refused even with 100×100 frames, because 5000 exceeds kMaxGifSide. A size the reader
        // cannot determine is invalid and is refused too.
        if (frames < 2 || frames > kMaxGifFrames || !within(frame) || !within(screen))
            return false;
    }
    // The movie reads from this buffer as it plays, so the buffer must outlive it; both are
    // children of the view.
    m_movieData = new QBuffer(this);
    m_movieData->setData(data);
    m_movieData->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_movieData, "gif", this);
    m_movie->setCacheMode(QMovie::CacheNone); // one frame in memory at a time
    // Each new frame triggers a repaint, and paintEvent() picks up that frame through
    // currentFrame().
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    m_movie->start();
    update();
    return true;
}

void ImageView::stopGif()
{
    if (!m_movie)
        return;
    m_movie->stop();
    delete m_movie;
    m_movie = nullptr;
    delete m_movieData;
    m_movieData = nullptr;
    update();
}

QImage ImageView::currentFrame() const
{
    return m_movie ? m_movie->currentImage() : m_image.image;
}

QRectF ImageView::imageRect() const
{
    const QImage shown = currentFrame();
    const QRectF bounds = rect();
    if (shown.isNull() || bounds.isEmpty())
        return {};
    // Layout works in device-independent size, so a 200×100 image at pixel ratio 2 counts as
    // 100×50.
    const QSizeF size = shown.deviceIndependentSize();
    if (size.isEmpty())
        return {};
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::Center: {
        QRectF r(QPointF(), size);
        r.moveCenter(bounds.center());
        return r;
    }
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // With bounds 300×200 and an image of 100×100, sx=3 and sy=2. AspectFit takes 2 and gives
        // a centred 200×200. AspectFill takes 3 and gives 300×300, which overflows the top and
        // bottom by 50 each.
        const qreal sx = bounds.width() / size.width();
        const qreal sy = bounds.height() / size.height();
        const qreal s = m_contentMode == ContentMode::AspectFit ? qMin(sx, sy) : qMax(sx, sy);
        QRectF r(QPointF(), size * s);
        r.moveCenter(bounds.center());
        return r;
    }
    }
    // Reached only if m_contentMode holds a value outside the enum; the image is then stretched
    // over the view.
    return bounds;
}

QSize ImageView::sizeHint() const
{
    // Based on the still picture even while a GIF plays, so the hint does not follow the movie's
    // frame size.
    return m_image.isNull() ? QSize() : m_image.image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QImage shown = currentFrame();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only AspectFill yields a rectangle larger than the view, so only that mode sets an explicit
    // clip to the view's rect.
    if (m_contentMode == ContentMode::AspectFill)
        painter.setClipRect(rect());
    painter.drawImage(imageRect(), shown);
}
