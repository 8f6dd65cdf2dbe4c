/*
 * Shows a zoomable picture by keeping its own zoom scale, content offset and origin, placing the
 * image view at origin minus offset with the zoomed picture's size. A refit, run on a real resize
 * or a new picture, sets the maximum from the pixel ratio and the minimum to the fit. It then
 * shows the picture at the minimum, offset zero, and centred. Wheel, pinch and native-gesture
 * zooms go through applyZoom; double clicks and setZoomScale go through zoomToRect. Both recompute
 * the origin, clamp the offset and relayout, keeping a chosen picture point under a view point.
 * Mouse input is split into drags, delayed single clicks and double clicks.
 */
#include "kit/widgets/photoview.h"

#include "kit/cache/sximagecache.h"
#include "kit/categories/uiscrollview_zoom.h"
#include "platform/core/clock.h"
#include "platform/ui/animations.h"
#include "platform/ui/imageview.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScreen>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>

using namespace std::chrono_literals;

namespace {
constexpr auto kZoomDuration = 300ms;
// The phone lets a picture show at most this many device pixels per picture pixel.
constexpr double kMaxDevicePixelsPerPixel = 4.0;
} // namespace

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new ImageView(this))
{
    m_imageView->setContentMode(ImageView::ContentMode::AspectFit);
    // Clicks, drags and wheels belong to the zooming view, not to the picture inside it.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->setGeometry(rect());
    connect(m_imageView, &ImageView::imageChanged, this, &PhotoView::onImageChanged);
    // Pinch gestures reach event() as QGestureEvent only once grabbed.
    grabGesture(Qt::PinchGesture);
}

PhotoView::PhotoView(const WebImage &image, QWidget *parent)
    : PhotoView(parent)
{
    setImage(image);
}

PhotoView::~PhotoView() = default;

WebImage PhotoView::image() const
{
    return m_imageView->webImage();
}

void PhotoView::setImage(const WebImage &image)
{
    m_imageView->setImage(image);
}

void PhotoView::setImage(const QImage &image)
{
    m_imageView->setImage(image);
}

void PhotoView::setImageName(const QString &name)
{
    m_imageView->setImage(SXImageCache::imageNamed(name));
}

qreal PhotoView::devicePixelRatioForZoom() const
{
    // A positive ratio from setDevicePixelRatioForZoom wins; otherwise the screen's ratio is used,
    // or 1 while the widget has no screen.
    if (m_pixelRatio > 0)
        return m_pixelRatio;
    const QScreen *s = screen();
    return s ? s->devicePixelRatio() : 1.0;
}

QRectF PhotoView::imageViewFrame() const
{
    const QImage image = m_imageView->image();
    // deviceIndependentSize divides by the image's own pixel ratio: a 2000x1000 image at ratio 2
    // measures 1000x500 at zoom 1.
    return image.isNull() ? QRectF() : QRectF(QPointF(), image.deviceIndependentSize());
}

QSizeF PhotoView::contentSize() const
{
    return imageViewFrame().size() * m_zoomScale;
}

void PhotoView::setScaleDefault()
{
    stopZoomAnimation();
    m_minimumZoomScale = m_maximumZoomScale = m_zoomScale = 1;
}

void PhotoView::setMaxMinZoomScalesForCurrentBounds()
{
    // Any zoom animation is ended before the scales are reset, so no later step writes over the
    // refit.
    setScaleDefault();
    m_offset = {};
    const QSizeF imageSize = imageViewFrame().size();
    // Without a picture or a size the scales stay at 1 and only the origin and layout are
    // refreshed.
    if (imageSize.isEmpty() || size().isEmpty()) {
        adjustImageViewOriginForCurrentScale();
        return;
    }
    // On a ratio-2 screen the maximum is 2, giving four device pixels per picture pixel.
    m_maximumZoomScale = kMaxDevicePixelsPerPixel / devicePixelRatioForZoom();
    m_minimumZoomScale = UIScrollViewZoom::fittingScale(size(), imageSize, m_maximumZoomScale);
    m_zoomScale = m_minimumZoomScale;
    adjustImageViewOriginForCurrentScale();
}

void PhotoView::resetDefaultScale()
{
    setZoomScale(m_minimumZoomScale, false);
}

void PhotoView::adjustImageViewOriginForCurrentScale()
{
    const QSizeF content = contentSize();
    // An empty content, when there is no picture, puts the origin at zero instead of centring.
    m_origin = content.isEmpty() ? QPointF() : UIScrollViewZoom::centredOrigin(size(), content);
    clampOffset();
    layoutImageView();
}

void PhotoView::setContentOffset(QPointF offset)
{
    m_offset = offset;
    clampOffset();
    layoutImageView();
}

void PhotoView::clampOffset()
{
    const QSizeF content = contentSize();
    // Content 1500 wide in a 1000-wide view allows x offsets 0 to 500; narrower content allows
    // only 0 and is centred by the origin.
    const qreal maxX = qMax<qreal>(0, content.width() - width());
    const qreal maxY = qMax<qreal>(0, content.height() - height());
    m_offset = QPointF(qBound<qreal>(0, m_offset.x(), maxX), qBound<qreal>(0, m_offset.y(), maxY));
}

void PhotoView::layoutImageView()
{
    const QSizeF content = contentSize();
    const QPointF at = m_origin - m_offset;
    // Without a picture the image view simply fills the whole widget.
    m_imageView->setGeometry(QRectF(at, content.isEmpty() ? QSizeF(size()) : content).toRect());
}

QPointF PhotoView::toImagePoint(QPointF viewPos) const
{
    // Inverts the layout: at scale 2, offset (100, 0) and origin zero, view point (50, 50) is
    // picture point (75, 25).
    return m_zoomScale > 0 ? (viewPos + m_offset - m_origin) / m_zoomScale : QPointF();
}

void PhotoView::applyZoom(double scale, QPointF anchorInView)
{
    // The anchor's picture point is taken before the scale changes, and the offset is then solved
    // to put it back under the anchor; clamping can shift it at the edges.
    const QPointF imagePoint = toImagePoint(anchorInView);
    m_zoomScale = qBound(m_minimumZoomScale, scale, m_maximumZoomScale);
    m_origin = UIScrollViewZoom::centredOrigin(size(), contentSize());
    m_offset = imagePoint * m_zoomScale + m_origin - anchorInView;
    clampOffset();
    layoutImageView();
    emit zoomed(m_zoomScale);
}

void PhotoView::setZoomScale(double scale, bool animated)
{
    const QSizeF frameSize = size();
    // The picture point now in the middle of the view becomes the target rect's centre, with the
    // scale bounded first.
    zoomToRect(UIScrollViewZoom::zoomRectAtCenter(frameSize,
                   toImagePoint(QPointF(frameSize.width() / 2, frameSize.height() / 2)),
                   qBound(m_minimumZoomScale, scale, m_maximumZoomScale)),
        animated);
}

void PhotoView::zoomToRect(const QRectF &rect, bool animated)
{
    // No picture or an empty rect leaves the zoom untouched.
    if (rect.isEmpty() || imageViewFrame().isEmpty())
        return;
    stopZoomAnimation();
    // The rect fits by its tighter side: 500x250 in a 1000x800 view gives min(2, 3.2) = 2 before
    // bounding.
    const double target = qBound(m_minimumZoomScale,
        qMin(width() / rect.width(), height() / rect.height()), m_maximumZoomScale);
    const QPointF centre = rect.center();
    const double from = m_zoomScale;
    const QPointF fromCentre = toImagePoint(QPointF(width() / 2.0, height() / 2.0));
    const auto step = [this, from, target, fromCentre, centre](double t) {
        // Zoom and move together: the picture point in the middle travels to the target.
        // The end lands exactly on the target, so a zoom back to the minimum is not "zoomed".
        const double scale = t >= 1 ? target : from + (target - from) * t;
        const QPointF point = t >= 1 ? centre : fromCentre + (centre - fromCentre) * t;
        m_zoomScale = scale;
        m_origin = UIScrollViewZoom::centredOrigin(size(), contentSize());
        m_offset = point * scale + m_origin - QPointF(width() / 2.0, height() / 2.0);
        clampOffset();
        layoutImageView();
    };
    // Kept in a QPointer so stopZoomAnimation can end it; the pointer clears itself if the
    // animation is deleted.
    m_zoomAnimation = qobject_cast<QVariantAnimation *>(Animations::tween(
        this, animated, kZoomDuration, step, [this] { emit zoomed(m_zoomScale); }));
}

void PhotoView::zoomAtPoint(QPointF point, bool animated)
{
    zoomAtPoint(point, m_maximumZoomScale, animated);
}

void PhotoView::zoomAtPoint(QPointF point, double scale, bool animated)
{
    zoomToRect(UIScrollViewZoom::zoomRectAtCenter(size(), point, scale), animated);
}

void PhotoView::stopZoomAnimation()
{
    if (m_zoomAnimation) {
        Animations::finishNow(m_zoomAnimation);
        m_zoomAnimation = nullptr;
    }
}

void PhotoView::onImageChanged()
{
    setScaleDefault();
    m_offset = {};
    m_origin = {};
    setMaxMinZoomScalesForCurrentBounds();
}

void PhotoView::doubleTap(QPointF viewPos)
{
    if (m_imageView->isPlayingGif())
        return;
    if (isZoomed())
        setZoomScale(m_minimumZoomScale, true);
    else
        zoomAtPoint(toImagePoint(viewPos), m_tapZoomStep * m_maximumZoomScale, true);
}

void PhotoView::resizeEvent(QResizeEvent *)
{
    // Only a real size change refits, so a repeated resize event keeps the current zoom and
    // offset.
    if (size() == m_lastSize)
        return;
    m_lastSize = size();
    setMaxMinZoomScalesForCurrentBounds();
}

void PhotoView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    m_pressPos = event->position();
    // A drag sets the offset from this starting offset minus the total movement, instead of adding
    // up deltas.
    m_pressOffset = m_offset;
}

void PhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF moved = event->position() - m_pressPos;
    // Movement under the platform drag distance (Manhattan length) keeps a click a click; once
    // exceeded, the gesture stays a drag until release.
    if (!m_dragged && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    setContentOffset(m_pressOffset - moved);
}

void PhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    // A drag, or disabled single clicks, ends without a timer.
    if (m_dragged || !m_oneTapEnabled)
        return;
    // A single click counts only when no second click follows within the interval.
    const quint64 generation = ++m_tapGeneration;
    // The position is captured by value because the event is gone when the timer fires.
    const QPointF pos = event->position();
    Clock::singleShot(std::chrono::milliseconds(QApplication::doubleClickInterval()), this,
        [this, generation, pos] {
            if (generation == m_tapGeneration)
                emit singleTapped(pos);
        });
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ++m_tapGeneration; // the first click of the pair is no single click
    // Clearing the press makes the release after the double click return early, so it starts no
    // single-click timer.
    m_pressed = false;
    doubleTap(event->position());
}

void PhotoView::wheelEvent(QWheelEvent *event)
{
    // Ctrl zooms around the cursor; otherwise the wheel pans.
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch (120) zooms by about 20 percent.
        applyZoom(m_zoomScale * qPow(1.0015, event->angleDelta().y()), event->position());
    } else {
        // Without pixel deltas the angle delta is halved, so one notch of 120 pans 60 pixels.
        const QPoint delta
            = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
        setContentOffset(m_offset - QPointF(delta));
    }
    event->accept();
}

bool PhotoView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // The native zoom value is a change relative to the current scale, hence 1 + value.
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            applyZoom(
                m_zoomScale * (1 + gesture->value()), mapFromGlobal(gesture->globalPosition()));
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        // gesture() gives null when the event carries no pinch, and such events fall through to
        // QWidget::event.
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            applyZoom(m_zoomScale * pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}
