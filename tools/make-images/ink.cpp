/*
 * Implements the shared shapes of the Ink namespace. Each helper takes a painter and a box in
 * points, sets its own pen or brush, and places its points in unit coordinates of the box through
 * the private at(). person and bust share figure(), a head united with a shoulder outline; avatar
 * draws a bust inside a disc and clips it to that disc. Except for avatar's clip and pencil's
 * rotation, which are restored, the pen and brush stay changed, so later drawing must set its own.
 */
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace Ink {

namespace {
// A point of `box` in unit coordinates (0..1 on each axis).
QPointF at(const QRectF &box, qreal x, qreal y)
{
    // For example, box (10, 20, 40×40) and (0.5, 0.25) give (30, 30); values outside 0..1, as in
    // photo's crack, land outside the box.
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

// Head and shoulders, the shoulders reaching down to `bottom` (in units of the box's height).
QPainterPath figure(const QRectF &box, qreal bottom)
{
    // The head's radius follows the width alone, so a square box keeps it round.
    const qreal s = box.width();
    QPainterPath path;
    path.addEllipse(at(box, 0.5, 0.29), 0.19 * s, 0.19 * s);
    QPainterPath shoulders;
    // The outline runs up from `bottom` to 0.92, arches over to the right side, then back down;
    // bottom 1.0 ends at the box edge, 2.0 runs a full box height below it.
    shoulders.moveTo(at(box, 0.1, bottom));
    shoulders.lineTo(at(box, 0.1, 0.92));
    shoulders.cubicTo(at(box, 0.1, 0.45), at(box, 0.9, 0.45), at(box, 0.9, 0.92));
    shoulders.lineTo(at(box, 0.9, bottom));
    shoulders.closeSubpath();
    // The head ends at 0.48 and the arch peaks near (0.92 + 3·0.45 + 3·0.45 + 0.92) / 8 ≈ 0.57, so
    // a gap parts the two shapes.
    return path.united(shoulders);
}
} // namespace

QPen stroke(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QRectF centred(const QRectF &box, qreal side)
{
    return centred(box, QSizeF(side, side));
}

QRectF centred(const QRectF &box, QSizeF size)
{
    // For a 60-point tile and side 31.2, the top-left is 30 − 15.6 = 14.4 on each axis.
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void disc(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(box);
}

void roundedSquare(QPainter &p, const QRectF &box, qreal radius, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(box, radius, radius);
}

void person(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(figure(box, 1.0));
}

void bust(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(figure(box, 2.0));
}

void avatar(QPainter &p, const QRectF &box, const QColor &background, const QColor &foreground)
{
    disc(p, box, background);
    p.save();
    QPainterPath clip;
    clip.addEllipse(box);
    p.setClipPath(clip);
    const qreal s = box.width();
    // The inner box spans 0.22..0.86 of the height, and the bust's body reaches 0.22 + 2 × 0.64 =
    // 1.5, so only the clip's circle ends it.
    bust(p, QRectF(at(box, 0.18, 0.22), QSizeF(0.64 * s, 0.64 * s)), foreground);
    // Restoring drops the clip, so later drawing is not cut to the disc.
    p.restore();
}

void chevron(QPainter &p, const QRectF &box, const QColor &color, qreal width, bool left)
{
    // The pen is centred on the path, so insetting by half its width keeps the stroke and its
    // round caps inside `box`.
    const QRectF r = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const qreal tipX = left ? r.left() : r.right();
    const qreal endX = left ? r.right() : r.left();
    p.setPen(stroke(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(
        {QPointF(endX, r.top()), QPointF(tipX, r.center().y()), QPointF(endX, r.bottom())}));
}

void thumbUp(QPainter &p, const QRectF &box, const QColor &color, bool filled)
{
    const qreal w = box.width() * 0.09;
    QPainterPath hand;
    hand.moveTo(at(box, 0.34, 0.45));
    hand.lineTo(at(box, 0.5, 0.14));
    hand.quadTo(at(box, 0.56, 0.03), at(box, 0.63, 0.09));
    hand.quadTo(at(box, 0.69, 0.15), at(box, 0.64, 0.38));
    hand.lineTo(at(box, 0.85, 0.38));
    hand.quadTo(at(box, 0.97, 0.4), at(box, 0.94, 0.52));
    hand.lineTo(at(box, 0.86, 0.86));
    hand.quadTo(at(box, 0.83, 0.94), at(box, 0.74, 0.94));
    hand.lineTo(at(box, 0.34, 0.94));
    hand.closeSubpath();
    // The cuff sits left of the hand and spans the same height as the palm, 0.45 to 0.94.
    const QRectF cuff(at(box, 0.06, 0.45), at(box, 0.24, 0.94));
    p.setPen(stroke(color, w));
    // A filled thumb fills the cuff too, since one brush serves both shapes.
    p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawPath(hand);
    p.drawRoundedRect(cuff, w / 2, w / 2);
}

void pencil(QPainter &p, const QRectF &box, const QColor &color, qreal width)
{
    const qreal s = box.width();
    p.save();
    // After this the body is built along the local x axis; the −45° turn points its tip (negative
    // x) down and to the left.
    p.translate(at(box, 0.52, 0.46));
    p.rotate(-45);
    p.setPen(stroke(color, width));
    p.setBrush(Qt::NoBrush);
    const qreal half = 0.1 * s;
    QPainterPath body;
    body.moveTo(-0.42 * s, 0);
    body.lineTo(-0.24 * s, -half);
    body.lineTo(0.36 * s, -half);
    body.lineTo(0.36 * s, half);
    body.lineTo(-0.24 * s, half);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(0.2 * s, -half), QPointF(0.2 * s, half));
    // Restoring also resets the pen, so it is set again for the writing line, drawn unrotated in
    // box coordinates.
    p.restore();
    p.setPen(stroke(color, width));
    p.drawLine(at(box, 0.5, 0.94), at(box, 0.92, 0.94));
}

void playTriangle(QPainter &p, const QRectF &box, const QColor &color)
{
    const QPolygonF triangle(
        {at(box, 0.24, 0.08), at(box, 0.24, 0.92), at(box, 0.94, 0.5), at(box, 0.24, 0.08)});
    p.setPen(stroke(color, box.width() * 0.08));
    p.setBrush(color);
    p.drawPolygon(triangle);
}

void photo(QPainter &p, const QRectF &box, const QColor &color, qreal width, const QColor &crack)
{
    const QRectF frame = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.setPen(stroke(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, width * 1.5, width * 1.5);
    p.drawPolyline(QPolygonF({at(box, 0.1, 0.82), at(box, 0.38, 0.5), at(box, 0.58, 0.7),
        at(box, 0.7, 0.58), at(box, 0.9, 0.8)}));
    disc(p, QRectF(at(box, 0.62, 0.2), QSizeF(0.16 * box.width(), 0.16 * box.width())), color);
    // The default QColor() is invalid, so the crack appears only when a colour is passed; its
    // wider stroke runs past the frame at both ends.
    if (crack.isValid()) {
        p.setPen(stroke(crack, width * 1.4));
        p.drawPolyline(QPolygonF(
            {at(box, 0.56, -0.05), at(box, 0.44, 0.36), at(box, 0.6, 0.58), at(box, 0.48, 1.05)}));
    }
}

void text(QPainter &p, const QRectF &box, const QString &text, int pixelSize, const QColor &color,
    bool bold)
{
    QFont font(u"WenQuanYi Micro Hei"_s);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Without hinting, glyph outlines are not adjusted to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace Ink
