/*
 * Draws a custom button in layers: fill, an inset border, the picture for the current state, then
 * the title. Each setter repaints at once.
 */
#include "chat/kit/views/kitbutton.h"

#include <QPainter>

KitButton::KitButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Clicks and Tab never move keyboard focus onto the button.
    setFocusPolicy(Qt::NoFocus);
}

void KitButton::setImage(const QImage &image, State state)
{
    // The state's enum value indexes the three-picture array directly.
    m_images[int(state)] = image;
    update();
}

QImage KitButton::image(State state) const
{
    return m_images[int(state)];
}

QImage KitButton::currentImage() const
{
    const QImage &normal = m_images[int(State::Normal)];
    // Pressed wins over selected: a selected button that is being pressed shows its pressed
    // picture when one is set.
    if (isDown() && !m_images[int(State::Highlighted)].isNull())
        return m_images[int(State::Highlighted)];
    if (m_selected && !m_images[int(State::Selected)].isNull())
        return m_images[int(State::Selected)];
    // A selected button without its own picture shows the pressed one, as the phone does.
    if (m_selected && !m_images[int(State::Highlighted)].isNull())
        return m_images[int(State::Highlighted)];
    return normal;
}

void KitButton::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void KitButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void KitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // The default transparent background skips the fill.
    if (m_background.alpha() > 0)
        painter.fillRect(bounds, m_background);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the border is inset by half its width: a 2-wide border
        // on a 40 by 40 button runs from 1 to 39.
        painter.drawRect(bounds.adjusted(
            m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2));
    }
    const QImage picture = currentImage();
    if (!picture.isNull()) {
        const QRectF box = bounds.marginsRemoved(m_imageInsets);
        QSizeF size = picture.deviceIndependentSize();
        // A 60 by 60 picture in a 40 by 30 box shrinks to 30 by 30. A 20 by 20 picture stays that
        // size unless aspect fit is on, which scales it to 30 by 30.
        if (m_aspectFit || size.width() > box.width() || size.height() > box.height())
            size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        painter.drawImage(target, picture);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(m_titleColor);
        // The title is centred in its own inset rectangle, apart from where the picture sits.
        painter.drawText(bounds.marginsRemoved(m_titleInsets), Qt::AlignCenter, text());
    }
}
