/*
 * Paints a checkable button as a switch: a pill-shaped track, green without outline when checked
 * and white with a light grey outline otherwise, and a white round knob resting at the right end
 * when checked, the left end otherwise.
 */
#include "platform/ui/toggleswitch.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    p.setPen(isChecked() ? Qt::NoPen : QPen(QColor(0xe5, 0xe5, 0xea), 1.5));
    p.setBrush(isChecked() ? QColor(0x4c, 0xd9, 0x64) : QColor(Qt::white));
    p.drawRoundedRect(track, radius, radius);
    // The knob sits 2 px inside the track on every side: at 51×31 the track is 49×29 and the knob
    // 25 across.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
