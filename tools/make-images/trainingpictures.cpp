// Training plans and exams: plan status tags, course check boxes, the exam's bottom bar and the
// question mark.
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// A plan's status: a small rounded tag with its word.
Picture statusTag(const QString &name, const QString &word, QColor color)
{
    return {name, {48, 20}, [word, color](QPainter &p, const QRectF &box) {
                Ink::roundedSquare(p, box.adjusted(0.5, 0.5, -0.5, -0.5), 4, color);
                Ink::text(p, box, word, 12, Ink::white());
            }};
}

void checkBox(QPainter &p, const QRectF &box, bool checked)
{
    const QRectF r = box.adjusted(1.5, 1.5, -1.5, -1.5);
    if (!checked) {
        p.setPen(Ink::stroke(QColor(0xc7, 0xc7, 0xcc), 1.5));
        p.setBrush(Ink::white());
        p.drawEllipse(r);
        return;
    }
    Ink::disc(p, box.adjusted(0.75, 0.75, -0.75, -0.75), Ink::theme());
    Glyph g(p, r, Ink::white(), 0.1);
    g.polyline({{0.27, 0.52}, {0.44, 0.68}, {0.74, 0.36}});
}

// The exam's bottom bar, in the colours of the titles beside them.
QColor barGrey()
{
    return QColor::fromRgbF(0.53f, 0.54f, 0.53f);
}

// The answer sheet: a card with a grid of answers.
void answerSheet(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), barGrey(), 0.08);
    g.frame(0.08, 0.0, 0.92, 1.0, 0.12);
    for (const qreal y : {0.28, 0.5, 0.72}) {
        g.fillDisc(0.3, y, 0.055);
        g.line(0.46, y, 0.72, y);
    }
}

void countdown(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), QColor::fromRgbF(0.44f, 0.76f, 0.97f), 0.08);
    g.painter().drawEllipse(g.rect(0.02, 0.08, 0.98, 1.0));
    g.polyline({{0.5, 0.3}, {0.5, 0.56}, {0.68, 0.68}});
    g.line(0.36, 0.0, 0.64, 0.0);
}

// Handing in the paper: a sheet with a tick.
void handIn(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), barGrey(), 0.08);
    QPainterPath sheet;
    sheet.moveTo(g.at(0.64, 0.0));
    sheet.lineTo(g.at(0.12, 0.0));
    sheet.lineTo(g.at(0.12, 1.0));
    sheet.lineTo(g.at(0.88, 1.0));
    sheet.lineTo(g.at(0.88, 0.24));
    sheet.closeSubpath();
    g.painter().drawPath(sheet);
    g.polyline({{0.3, 0.58}, {0.45, 0.72}, {0.7, 0.44}});
}

// A question's mark: a bookmark, outlined or filled in orange.
void mark(QPainter &p, const QRectF &box, bool checked)
{
    const QColor color = checked ? Ink::orange() : Ink::grey();
    Glyph g(p, Ink::centred(box, 17), color, 0.09);
    QPainterPath ribbon;
    ribbon.moveTo(g.at(0.18, 0.04));
    ribbon.lineTo(g.at(0.82, 0.04));
    ribbon.lineTo(g.at(0.82, 0.96));
    ribbon.lineTo(g.at(0.5, 0.72));
    ribbon.lineTo(g.at(0.18, 0.96));
    ribbon.closeSubpath();
    g.painter().setBrush(checked ? QBrush(color) : QBrush(Qt::NoBrush));
    g.painter().drawPath(ribbon);
}

} // namespace

QList<Picture> trainingPictures()
{
    return {
        statusTag(u"train_status_unactivity"_s, u"未激活"_s, QColor(0xf5, 0xa6, 0x23)),
        statusTag(u"train_status_studing"_s, u"学习中"_s, Ink::theme()),
        statusTag(u"train_status_closed"_s, u"已结束"_s, QColor(0xaa, 0xaa, 0xaa)),
        {u"check_box_bg_normal"_s, {22, 22}, with<checkBox, false>},
        {u"check_box_bg_checked"_s, {22, 22}, with<checkBox, true>},
        {u"datika"_s, {20, 20}, answerSheet},
        {u"exam_timeout"_s, {20, 20}, countdown},
        {u"jiaojuan"_s, {20, 20}, handIn},
        {u"mark_normal"_s, {23, 23}, with<mark, false>},
        {u"mark_checked"_s, {23, 23}, with<mark, true>},
    };
}
