/*
 * Draws a progress ring: a full circle in the link background colour, then an arc in the link
 * colour at 0.6 of the line width, starting at progressOffset of a turn and sweeping the progress
 * fraction. Each setter stores its value and schedules a repaint. setProgress also clamps the
 * value and can schedule the widget's own removal.
 */
#include "kit/widgets/progressview.h"

#include "platform/core/clock.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace std::chrono_literals;

ProgressView::ProgressView(QWidget *parent)
    : QWidget(parent)
{
    // The widget starts at 40x40, but the ring is drawn from whatever rect the widget has.
    resize(kSide, kSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressView::setProgress(double progress)
{
    // The raw value is compared before clamping, so repeating a value returns early, while 1.2
    // against a stored 1 still passes and is clamped back to 1.
    if (progress == m_progress)
        return;
    m_progress = qBound(kMinProgress, progress, 1.0);
    update();
    // Only a widget with a parent removes itself, and only once; m_removing stops later updates
    // from starting a second timer.
    if (m_disMissWhenCompleted && m_progress > 0.999 && parentWidget() && !m_removing) {
        m_removing = true;
        Clock::singleShot(200ms, this, [this] {
            emit removed();
            hide();
            // deleteLater leaves the deletion to the event loop, after the lambda has returned.
            deleteLater();
        });
    }
}

void ProgressView::setLineCapStyle(Qt::PenCapStyle cap)
{
    m_lineCapStyle = cap;
    update();
}

void ProgressView::setLinkBackgroundColor(const QColor &color)
{
    m_linkBackgroundColor = color;
    update();
}

void ProgressView::setLinkColor(const QColor &color)
{
    m_linkColor = color;
    update();
}

void ProgressView::setLinkWidth(double width)
{
    m_linkWidth = width;
    update();
}

void ProgressView::setProgressOffset(double offset)
{
    m_progressOffset = offset;
    update();
}

void ProgressView::drawRing(QPainter &painter, const QRectF &bounds) const
{
    const QPointF centre = bounds.center();
    // Two pixels are kept from the edge; in the default 40-wide widget the radius is 18.
    const double radius = bounds.width() / 2 - 2;
    if (radius <= 0)
        return;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_linkBackgroundColor, m_linkWidth));
    painter.drawEllipse(circle);
    if (m_progress <= 0)
        return;
    // Angles grow clockwise from three o'clock on a y-down screen; Qt's arcs grow
    // counter-clockwise in degrees, hence the signs.
    const double start = 2 * M_PI * m_progressOffset - M_PI / 2;
    // With the default offset of -0.0125 the arc starts 4.5 degrees before twelve o'clock, and
    // progress 0.25 sweeps a quarter turn.
    const double sweep = 2 * M_PI * m_progress;
    QPainterPath arc;
    arc.arcMoveTo(circle, -qRadiansToDegrees(start));
    arc.arcTo(circle, -qRadiansToDegrees(start), -qRadiansToDegrees(sweep));
    QPen pen(m_linkColor, 0.6 * m_linkWidth);
    pen.setCapStyle(m_lineCapStyle);
    painter.setPen(pen);
    painter.drawPath(arc);
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRing(painter, rect());
}
