#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

// A view painted as a linear gradient: colours at locations (0..1) from startPoint to endPoint,
// both in the unit square of the view (the default runs top to bottom).
class SXGradientView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXGradientView)
public:
    explicit SXGradientView(QWidget *parent = nullptr);

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    // Empty: the colours spread evenly.
    QList<qreal> locations() const { return m_locations; }
    void setLocations(const QList<qreal> &locations);
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(QPointF point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_colors;
    QList<qreal> m_locations;
    QPointF m_startPoint {0.5, 0};
    QPointF m_endPoint {0.5, 1};
};
