#include "platform/video/videoview.h"

#include <QPainter>

VideoView::VideoView(QWidget *parent)
    : QWidget(parent)
{
    // Only the frame is painted; the rest of the widget stays as its parent drew it.
    setAttribute(Qt::WA_NoSystemBackground);
}

void VideoView::showFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void VideoView::clear()
{
    if (m_frame.isNull())
        return;
    m_frame = QImage();
    update();
}

QRect VideoView::frameRect() const
{
    if (m_frame.isNull())
        return {};
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoView::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter p(this);
    const QRect target = frameRect();
    // Bars only where the frame does not reach.
    if (target != rect()) {
        const QRegion bars = QRegion(rect()) - QRegion(target);
        for (const QRect &r : bars)
            p.fillRect(r, Qt::black);
    }
    // Bilinear filtering when scaling: it costs about as much as the nearest pixel at phone
    // sizes and keeps slide text in the video readable.
    p.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_frame.size());
    p.drawImage(target, m_frame);
}
