// The sharing panel's six targets: a disc in the target's own colour with a white mark.
#include "picture.h"

using namespace Qt::StringLiterals;

namespace {

// Centres a disc two points narrower than the box (50 across in a 52-point box), then writes the
// mark over the whole box in white; size sets the text size per target.
void badge(QPainter &p, const QRectF &box, const QColor &color, const QString &mark, int size)
{
    Ink::disc(p, Ink::centred(box, box.width() - 2), color);
    Ink::text(p, box, mark, size, Ink::white(), true);
}

void sina(QPainter &p, const QRectF &box)
{
    badge(p, box, QColor(0xe6, 0x16, 0x2d), u"微博"_s, 17);
}

void weChat(QPainter &p, const QRectF &box)
{
    badge(p, box, QColor(0x1a, 0xad, 0x19), u"微信"_s, 17);
}

void moments(QPainter &p, const QRectF &box)
{
    // Three characters take size 14, where the two-character marks use 17.
    badge(p, box, QColor(0x51, 0xc3, 0x32), u"朋友圈"_s, 14);
}

void qq(QPainter &p, const QRectF &box)
{
    badge(p, box, QColor(0x12, 0xb7, 0xf5), u"QQ"_s, 20);
}

void qzone(QPainter &p, const QRectF &box)
{
    badge(p, box, QColor(0xf5, 0xb7, 0x00), u"空间"_s, 17);
}

// Email shares badge's disc but draws its mark: an envelope frame with a flap line from the top
// corners down to the middle at 0.55.
void email(QPainter &p, const QRectF &box)
{
    Ink::disc(p, Ink::centred(box, box.width() - 2), Ink::theme());
    Glyph g(p, Ink::centred(box, 28), Ink::white(), 0.08);
    g.frame(0, 0.15, 1, 0.85, 0.06);
    g.polyline({{0.04, 0.2}, {0.5, 0.55}, {0.96, 0.2}});
}

} // namespace

// Every share picture is 52 by 52 points.
QList<Picture> sharePictures()
{
    return {
        {u"logo_sinaweibo"_s, {52, 52}, sina},
        {u"logo_wechat"_s, {52, 52}, weChat},
        {u"logo_wechatmoments"_s, {52, 52}, moments},
        {u"logo_qq"_s, {52, 52}, qq},
        {u"logo_qzone"_s, {52, 52}, qzone},
        {u"logo_email"_s, {52, 52}, email},
    };
}
