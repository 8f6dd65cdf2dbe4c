/*
 * Keeps a plain string and a colour. At paint time it shortens the middle of the string to the
 * widget's current width, using the widget font's metrics.
 */
#include "training/text/elidedlabel.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{ }

void ElidedLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QString ElidedLabel::shownText() const
{
    // Computed from width() on each call, so the result follows resizes with no stored state.
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize ElidedLabel::sizeHint() const
{
    // Asks for the full, unshortened width, so layouts give the whole text room when they can.
    return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
