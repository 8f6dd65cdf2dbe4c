/*
 * Lays out and paints an AttributedText with QTextLayout, building the layout again on every size
 * query and every paint instead of keeping one. Setters store the new value and then call
 * updateGeometry, update or both, so parent layouts and repaints see the change. sizeHint lays the
 * text out at a very large width to get its natural width, and heightForWidth lays it out at the
 * width the layout offers.
 */
#include "training/text/attributedlabel.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

AttributedLabel::AttributedLabel(QWidget *parent)
    : QWidget(parent)
{
    // Seeds the text's font from the widget font, so setText uses it until an attributed text
    // brings its own.
    m_text.font = font();
}

void AttributedLabel::setAttributedText(const AttributedText &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void AttributedLabel::setText(const QString &text)
{
    AttributedText plain;
    plain.text = text;
    // Keeps the current font but drops every format, so all characters draw in the label's text
    // colour.
    plain.font = m_text.font;
    setAttributedText(plain);
}

void AttributedLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

qreal AttributedLabel::layoutText(QTextLayout &layout, qreal width) const
{
    layout.setFont(m_text.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(m_text.formats);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Clamped to at least 1 so a zero or negative width still gives lines. Each line is placed
        // below the previous one, and their heights are summed.
        line.setLineWidth(qMax<qreal>(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int AttributedLabel::heightForWidth(int width) const
{
    QTextLayout layout(m_text.text);
    // Rounded up, so a layout 37.2 high answers 38 and the last line is not clipped.
    return int(std::ceil(layoutText(layout, width)));
}

QSize AttributedLabel::sizeHint() const
{
    QTextLayout layout(m_text.text);
    // At 100000 wide, a text shorter than that wraps only at its own line breaks. maximumWidth
    // then gives its natural width.
    const qreal height = layoutText(layout, 100000);
    return QSize(int(std::ceil(layout.maximumWidth())), int(std::ceil(height)));
}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QTextLayout layout(m_text.text);
    const qreal height = layoutText(layout, width());
    QPainter painter(this);
    painter.setPen(m_color);
    // Centred vertically. For example, a widget 50 high with text 30 high draws at y = 10. A text
    // taller than the widget gets a negative offset.
    layout.draw(&painter, QPointF(0, (this->height() - height) / 2));
}
