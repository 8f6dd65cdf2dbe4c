// Navigation bar buttons (white on the bar's blue), the account pictures and the empty-list
// picture.
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

void user(QPainter &p, const QRectF &box)
{
    // The button moves its picture 4 points down and 10 left: the figure keeps a margin.
    Ink::person(p, Ink::centred(box, 21), Ink::white());
}

void message(QPainter &p, const QRectF &box)
{
    const QRectF r = box.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Ink::stroke(Ink::white(), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 2, 2);
    p.drawPolyline(QPolygonF({r.topLeft() + QPointF(0.5, 1), QPointF(r.center().x(), r.top() + 7.5),
        r.topRight() + QPointF(-0.5, 1)}));
}

void unreadDot(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box, Ink::white());
    Ink::disc(p, box.adjusted(1, 1, -1, -1), Ink::red());
}

// The back button pulls its title 12 points over the picture: the chevron keeps to the left
// and leaves the rest of the picture clear.
void back(QPainter &p, const QRectF &box)
{
    Ink::chevron(p, QRectF(box.left() + 1, box.top() + 3, 10, 16), Ink::white(), 2.5);
}

void noData(QPainter &p, const QRectF &box)
{
    const qreal s = box.width();
    Ink::disc(p, box, QColor(0xf2, 0xf4, 0xf6));
    // An empty open tray.
    const QColor line(0xc4, 0xcb, 0xd2);
    p.setPen(Ink::stroke(line, 2.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(0.22 * s, 0.55 * s);
    tray.lineTo(0.32 * s, 0.33 * s);
    tray.lineTo(0.68 * s, 0.33 * s);
    tray.lineTo(0.78 * s, 0.55 * s);
    tray.lineTo(0.78 * s, 0.7 * s);
    tray.quadTo(0.78 * s, 0.74 * s, 0.74 * s, 0.74 * s);
    tray.lineTo(0.26 * s, 0.74 * s);
    tray.quadTo(0.22 * s, 0.74 * s, 0.22 * s, 0.7 * s);
    tray.closeSubpath();
    p.drawPath(tray.translated(box.topLeft()));
    QPainterPath slot;
    slot.moveTo(0.22 * s, 0.55 * s);
    slot.lineTo(0.4 * s, 0.55 * s);
    slot.quadTo(0.42 * s, 0.63 * s, 0.5 * s, 0.63 * s);
    slot.quadTo(0.58 * s, 0.63 * s, 0.6 * s, 0.55 * s);
    slot.lineTo(0.78 * s, 0.55 * s);
    p.drawPath(slot.translated(box.topLeft()));
}

void defaultAvatar(QPainter &p, const QRectF &box)
{
    Ink::avatar(p, box, QColor(0xdc, 0xe2, 0xe7), Ink::white());
}

// The male sign on a blue disc, the tag beside a name.
void boy(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box, QColor(0x4a, 0x9e, 0xf0));
    const qreal s = box.width();
    p.setPen(Ink::stroke(Ink::white(), 1.3));
    p.setBrush(Qt::NoBrush);
    const QPointF ring = box.topLeft() + QPointF(0.43 * s, 0.57 * s);
    p.drawEllipse(ring, 0.19 * s, 0.19 * s);
    const QPointF tip = box.topLeft() + QPointF(0.74 * s, 0.26 * s);
    p.drawLine(ring + QPointF(0.13 * s, -0.13 * s), tip);
    p.drawPolyline(QPolygonF({tip - QPointF(0.2 * s, 0), tip, tip + QPointF(0, 0.2 * s)}));
}

} // namespace

QList<Picture> barPictures()
{
    return {
        {u"user"_s, {28, 28}, user},
        {u"message"_s, {22, 16}, message},
        {u"messageDrown"_s, {8, 8}, unreadDot},
        {u"back_normal"_s, {22, 22}, back},
        {u"no_data"_s, {80, 80}, noData},
        {u"user_default_avatar"_s, {80, 80}, defaultAvatar},
        {u"boy"_s, {14, 14}, boy},
    };
}
