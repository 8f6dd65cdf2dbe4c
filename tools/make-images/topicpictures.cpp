// The topics board: the write button of the list, picture placeholders and the editor's
// picture strip.
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// A bar button (white on the bar); the bar insets its picture by 5 points on every side.
void writeTopic(QPainter &p, const QRectF &box)
{
    Ink::pencil(p, Ink::centred(box, 20), Ink::white(), 1.8);
}

void emptyPhoto(QPainter &p, const QRectF &box)
{
    p.fillRect(box, Ink::paleGrey());
    Ink::photo(p, Ink::centred(box, 34), Ink::lightGrey(), 2.5);
}

void deletePicture(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box.adjusted(1, 1, -1, -1), Ink::white());
    Ink::disc(p, box.adjusted(2.5, 2.5, -2.5, -2.5), Ink::red());
    Glyph g(p, Ink::centred(box, 8), Ink::white(), 0.2);
    g.line(0, 0, 1, 1);
    g.line(1, 0, 0, 1);
}

// The editor's "add a picture" tile: a dashed frame around a plus.
void addPicture(QPainter &p, const QRectF &box)
{
    const QRectF r = box.adjusted(1, 1, -1, -1);
    QPen dashed = Ink::stroke(Ink::lightGrey(), 1.5);
    dashed.setDashPattern({4, 3});
    p.setPen(dashed);
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRoundedRect(r, 6, 6);
    Glyph g(p, Ink::centred(box, 26), Ink::lightGrey(), 0.1);
    g.line(0.5, 0, 0.5, 1);
    g.line(0, 0.5, 1, 0.5);
}

// The footer's actions, grey: views (an eye), replies (a speech bubble), sharing (an arrow out
// of a box).
void views(QPainter &p, const QRectF &box)
{
    const QRectF r = box.adjusted(1, 4, -1, -4);
    p.setPen(Ink::stroke(Ink::lightGrey(), 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath eye;
    eye.moveTo(r.left(), r.center().y());
    eye.quadTo(r.center().x(), r.top() - 4, r.right(), r.center().y());
    eye.quadTo(r.center().x(), r.bottom() + 4, r.left(), r.center().y());
    p.drawPath(eye);
    Ink::disc(p, Ink::centred(box, 5), Ink::lightGrey());
}

void replies(QPainter &p, const QRectF &box)
{
    const QRectF r = box.adjusted(1.5, 2, -1.5, -5);
    p.setPen(Ink::stroke(Ink::lightGrey(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
    p.drawPolyline(QPolygonF({QPointF(r.left() + 4, r.bottom()),
        QPointF(r.left() + 3, box.bottom() - 1.5), QPointF(r.left() + 8, r.bottom())}));
}

void share(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(2, 2, -2, -2), Ink::lightGrey(), 0.1);
    g.line(0.5, 0, 0.5, 0.6);
    g.line(0.3, 0.2, 0.5, 0);
    g.line(0.7, 0.2, 0.5, 0);
    g.line(0.2, 0.45, 0, 0.45);
    g.line(0, 0.45, 0, 1);
    g.line(0, 1, 1, 1);
    g.line(1, 1, 1, 0.45);
    g.line(1, 0.45, 0.8, 0.45);
}

} // namespace

QList<Picture> topicPictures()
{
    return {
        {u"pen_review_article"_s, {30, 30}, writeTopic},
        {u"empty_photo"_s, {80, 80}, emptyPhoto},
        {u"delete_pic_normal"_s, {24, 24}, deletePicture},
        {u"post_add_pic_b"_s, {80, 80}, addPicture},
        {u"bbs_pv"_s, {18, 18}, views},
        {u"bbs_message"_s, {18, 18}, replies},
        {u"bottom_share_normal"_s, {18, 18}, share},
    };
}
