/*
 * Draws the kit's rounded button on top of the loading behaviour of SXAsynActionButton. The
 * constructor fixes its colours and bold 13-pixel font, and paintEvent replaces the base drawing
 * with an antialiased rounded fill, a thin border and the faded title.
 */
#include "kit/widgets/sxroundedrectbutton.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kCornerRadius = 2;
constexpr qreal kBorderWidth = 0.5;
constexpr int kTitleFontSize = 13;
} // namespace

SXRoundedRectButton::SXRoundedRectButton(QWidget *parent)
    : SXAsynActionButton(parent)
{
    setBackgroundColors(QColor(0x20, 0xc8, 0xaf), QColor(0xee, 0xee, 0xee));
    setTitleColor(Qt::white, QColor(0x66, 0x66, 0x66));
    QFont f = font();
    f.setPixelSize(kTitleFontSize);
    f.setBold(true);
    setFont(f);
}

void SXRoundedRectButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Unlike the base class, the selected colours are used without a validity check; the
    // constructor sets both.
    QColor background = selected ? m_selectedBackgroundColor : m_backgroundColor;
    if (isDown())
        background = background.darker(110);
    QPainterPath shape;
    // The box is inset by half the border width, so the 0.5-wide stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(
        kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, background);
    // The border alpha is qRound(0.14 * 255) = 36.
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.14 * 255)), kBorderWidth));
    painter.drawPath(shape);
    // The title is dimmed exactly as in the base class: the fade opacity times 0.6 when disabled.
    painter.setOpacity(titleOpacity() * (isEnabled() ? 1.0 : 0.6));
    painter.setPen(selected ? m_selectedTitleColor : m_titleColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
