/*
 * Paints the widget as a linear gradient. The start and end points are given in the unit square
 * and scaled to the widget's size at each paint.
 */
#include "kit/widgets/sxgradientview.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

SXGradientView::SXGradientView(QWidget *parent)
    : QWidget(parent)
{ }

void SXGradientView::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    update();
}

void SXGradientView::setLocations(const QList<qreal> &locations)
{
    m_locations = locations;
    update();
}

void SXGradientView::setStartPoint(QPointF point)
{
    m_startPoint = point;
    update();
}

void SXGradientView::setEndPoint(QPointF point)
{
    m_endPoint = point;
    update();
}

void SXGradientView::paintEvent(QPaintEvent *)
{
    // With no colours, nothing is painted.
    if (m_colors.isEmpty())
        return;
    QPainter painter(this);
    const QPointF size(width(), height());
    // In a 200 x 100 view, the default points (0.5, 0) and (0.5, 1) become (100, 0) and (100,
    // 100).
    QLinearGradient gradient(QPointF(m_startPoint.x() * size.x(), m_startPoint.y() * size.y()),
        QPointF(m_endPoint.x() * size.x(), m_endPoint.y() * size.y()));
    // Locations are used only when their count matches the colours. Otherwise three colours sit at
    // 0, 0.5 and 1, and a single colour sits at 0.
    const bool spread = m_locations.size() != m_colors.size();
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        const qreal at = spread ? (m_colors.size() == 1 ? 0.0 : qreal(i) / (m_colors.size() - 1))
                                : std::clamp(m_locations[i], 0.0, 1.0);
        gradient.setColorAt(at, m_colors[i]);
    }
    painter.fillRect(rect(), gradient);
}
