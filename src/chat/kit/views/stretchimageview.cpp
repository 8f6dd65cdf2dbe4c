/*
 * Paints one picture over the whole view as a border pixmap: the caps give fixed-size corners, the
 * edges stretch along one axis and the middle along both. Nothing is drawn until a non-null image
 * is set.
 */
#include "chat/kit/views/stretchimageview.h"

#include <QPainter>
#include <qdrawutil.h>

StretchImageView::StretchImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void StretchImageView::setImage(const QImage &image, const QMargins &caps)
{
    m_image = image;
    m_pixmap = QPixmap::fromImage(image);
    // Caps larger than the picture would draw outside it.
    m_caps = QMargins(qMin(caps.left(), image.width()), qMin(caps.top(), image.height()),
        qMin(caps.right(), image.width()), qMin(caps.bottom(), image.height()));
    update();
}

void StretchImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    qDrawBorderPixmap(&painter, rect(), m_caps, m_pixmap);
}
