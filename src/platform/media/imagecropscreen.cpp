/*
 * Shows a picture under a crop frame and maps between screen points and picture pixels through one
 * scale: coverScale(), the smallest scale at which the picture covers the frame, times m_zoom (1
 * to 4). m_centre holds the picture point under the frame's centre. Drags call pan() and the wheel
 * calls setZoom(). Both, and resizes, end in keepFrameCovered(), which clamps m_centre.
 * paintEvent() and cropRect() then derive the picture's screen rectangle and the pixel square from
 * the same frame, scale and centre.
 */
#include "platform/media/imagecropscreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>
#include <QtMath>

namespace {
constexpr int kMargin = 16;
constexpr int kBarHeight = 64;
constexpr double kMaxZoom = 4;
} // namespace

ImageCropScreen::ImageCropScreen(const QImage &image, Shape shape, QWidget *parent)
    : ViewController(parent)
    , m_image(image)
    , m_shape(shape)
    , m_centre(QRectF(image.rect()).center())
{
    setTitle(QStringLiteral("移动和缩放"));
}

void ImageCropScreen::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_choose = new QPushButton(QStringLiteral("选取"), this);
    for (QPushButton *button : {m_cancel, m_choose}) {
        button->setFlat(true);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; font-size: 17px; border: none; }"));
    }
    connect(m_cancel, &QPushButton::clicked, this, &ImageCropScreen::cancelled);
    connect(m_choose, &QPushButton::clicked, this, [this] { emit cropped(croppedImage()); });
}

QRectF ImageCropScreen::cropFrame() const
{
    // The side is the smaller of the width and the height above the bar, less a margin on each
    // side, and never negative. On a 400x664 screen the side is 400 - 32 = 368, with top (600 -
    // 368) / 2 = 116 and left 16.
    const double side = qMax(0, qMin(width(), height() - kBarHeight) - 2 * kMargin);
    const double top = (height() - kBarHeight - side) / 2;
    return QRectF((width() - side) / 2, top, side, side);
}

double ImageCropScreen::coverScale() const
{
    const QRectF frame = cropFrame();
    // A null picture would divide by zero below, so it gets scale 1.
    if (m_image.isNull() || frame.isEmpty())
        return 1;
    // The larger ratio makes the picture's shorter side fill the frame. A 1000x500 picture under a
    // 368 frame gets max(0.368, 0.736) = 0.736, which shows it at 736x368.
    return qMax(frame.width() / m_image.width(), frame.height() / m_image.height());
}

QRectF ImageCropScreen::imageRectOnScreen() const
{
    const double s = scale();
    // Placing the top-left this way puts m_centre exactly on the frame's centre.
    const QPointF topLeft = cropFrame().center() - m_centre * s;
    return QRectF(topLeft, QSizeF(m_image.size()) * s);
}

QRect ImageCropScreen::cropRect() const
{
    if (m_image.isNull())
        return {};
    const double s = scale();
    const QRectF frame = cropFrame();
    // Half the frame, converted to picture pixels, is taken off the centre. With scale 0.736 the
    // 368 frame covers 500 pixels, so centre (500, 250) gives a top-left of (250, 0).
    const QPointF at = m_centre - QPointF(frame.width(), frame.height()) / (2 * s);
    // The side is capped by the picture's shorter side, so rounding never asks for more pixels
    // than the picture has.
    const int side = qMin(qRound(frame.width() / s), qMin(m_image.width(), m_image.height()));
    QRect r(qRound(at.x()), qRound(at.y()), side, side);
    // Rounding must not take the square past the picture's edges.
    r.moveLeft(qBound(0, r.left(), m_image.width() - side));
    r.moveTop(qBound(0, r.top(), m_image.height() - side));
    return r;
}

QImage ImageCropScreen::croppedImage() const
{
    return m_image.isNull() ? QImage() : m_image.copy(cropRect());
}

void ImageCropScreen::setZoom(double zoom)
{
    // A zoom below 1 would leave part of the frame uncovered.
    m_zoom = qBound(1.0, zoom, kMaxZoom);
    keepFrameCovered();
    update();
}

void ImageCropScreen::pan(QPointF delta)
{
    // Screen points are divided by the scale to give picture pixels. The result is subtracted
    // because dragging the picture right brings a point further left under the frame's centre.
    m_centre -= delta / scale();
    keepFrameCovered();
    update();
}

void ImageCropScreen::keepFrameCovered()
{
    if (m_image.isNull())
        return;
    const QRectF frame = cropFrame();
    const double s = scale();
    const double halfW = frame.width() / (2 * s);
    const double halfH = frame.height() / (2 * s);
    // The centre must stay half a frame (in picture pixels) from each edge. If the picture is
    // narrower than the frame, the two bounds would cross, and taking the min and max with the
    // middle pins the centre there instead.
    m_centre.setX(qBound(qMin(halfW, m_image.width() / 2.0), m_centre.x(),
        qMax(m_image.width() - halfW, m_image.width() / 2.0)));
    m_centre.setY(qBound(qMin(halfH, m_image.height() / 2.0), m_centre.y(),
        qMax(m_image.height() - halfH, m_image.height() / 2.0)));
}

void ImageCropScreen::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_cancel) {
        const int y = height() - kBarHeight;
        m_cancel->setGeometry(0, y, 100, kBarHeight);
        m_choose->setGeometry(width() - 100, y, 100, kBarHeight);
    }
    // A new size changes both the frame and the scale, so the centre is clamped again.
    keepFrameCovered();
}

void ImageCropScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (!m_image.isNull())
        painter.drawImage(imageRectOnScreen(), m_image);
    // Dim everything outside the frame, then outline it.
    const QRectF frame = cropFrame();
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath hole;
    if (m_shape == Shape::Circle)
        hole.addEllipse(frame);
    else
        hole.addRect(frame);
    // Only the area outside the frame's shape is darkened, at alpha 150 of 255.
    painter.fillPath(outside.subtracted(hole), QColor(0, 0, 0, 150));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hole);
}

void ImageCropScreen::mousePressEvent(QMouseEvent *event)
{
    m_lastDrag = event->position();
}

void ImageCropScreen::mouseMoveEvent(QMouseEvent *event)
{
    // The delta is measured from the last press or move, so a drag never jumps when it begins.
    pan(event->position() - m_lastDrag);
    m_lastDrag = event->position();
}

void ImageCropScreen::wheelEvent(QWheelEvent *event)
{
    // One wheel notch of 120 units multiplies the zoom by 1.0015^120, about 1.197, and a notch
    // back divides by the same amount.
    setZoom(m_zoom * qPow(1.0015, event->angleDelta().y()));
    event->accept();
}
