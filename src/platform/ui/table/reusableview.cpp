/*
 * Holds a recyclable cell's selected and highlighted flags and paints its background from them;
 * each setter repaints only when the value changes.
 */
#include "platform/ui/table/reusableview.h"

#include <QPainter>

ReusableView::ReusableView(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    // The background fill covers the whole widget, so Qt need not erase it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReusableView::prepareForReuse()
{
    // Clearing both flags keeps a recycled cell from showing the previous item's selection or
    // highlight.
    m_selected = false;
    m_highlighted = false;
}

void ReusableView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ReusableView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void ReusableView::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    update();
}

void ReusableView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

QColor ReusableView::currentBackground() const
{
    // Selection and highlight share one colour; with no valid selected colour the plain background
    // shows in both states.
    if ((m_selected || m_highlighted) && m_selectedBackgroundColor.isValid())
        return m_selectedBackgroundColor;
    return m_backgroundColor;
}

void ReusableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentBackground());
}
