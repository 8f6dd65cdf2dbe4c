#pragma once

#include <QColor>
#include <QMarginsF>

class QWidget;

// One-point lines along one side of a widget (list rows, bars). Each side has one border widget,
// made on first show, kept on top of the other children and following the widget's size; a
// second call reuses it. Without a colour, the side's default is used (white 0.5 at alpha 0.1 on
// the left and top, white 0.6 at alpha 0.1 on the bottom and right); without a weight, 1 point;
// without insets, none. Hiding a side that never had a border does nothing.
namespace UIViewSideBorder {

enum class Side { Left, Top, Bottom, Right };

QColor defaultColor(Side side);

// The side's border widget, or null when it was never shown.
QWidget *border(const QWidget *view, Side side);

void setBorder(QWidget *view, Side side, bool show, const QColor &color, const QMarginsF &insets,
    qreal weight);

void setLeftBorder(QWidget *view, bool show);
void setLeftBorder(QWidget *view, bool show, const QColor &color);
void setLeftBorder(QWidget *view, bool show, const QColor &color, qreal weight);
void setLeftBorder(
    QWidget *view, bool show, const QColor &color, const QMarginsF &insets, qreal weight);
void setTopBorder(QWidget *view, bool show);
void setTopBorder(QWidget *view, bool show, const QColor &color);
void setTopBorder(QWidget *view, bool show, const QColor &color, qreal weight);
void setTopBorder(
    QWidget *view, bool show, const QColor &color, const QMarginsF &insets, qreal weight);
void setBottomBorder(QWidget *view, bool show);
void setBottomBorder(QWidget *view, bool show, const QColor &color);
void setBottomBorder(QWidget *view, bool show, const QColor &color, qreal weight);
void setBottomBorder(
    QWidget *view, bool show, const QColor &color, const QMarginsF &insets, qreal weight);
void setRightBorder(QWidget *view, bool show);
void setRightBorder(QWidget *view, bool show, const QColor &color);
void setRightBorder(QWidget *view, bool show, const QColor &color, qreal weight);
void setRightBorder(
    QWidget *view, bool show, const QColor &color, const QMarginsF &insets, qreal weight);

} // namespace UIViewSideBorder
