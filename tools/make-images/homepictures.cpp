// The home page's tiles: a white line symbol on a soft coloured rounded square, one colour per
// module, so that the grid reads at a glance.
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

using GlyphFn = void (*)(Glyph &);

// A tile: the coloured square fills the picture, the glyph takes its middle half.
Picture tile(const QString &name, qreal side, QColor color, GlyphFn glyph)
{
    return {name, {side, side}, [color, glyph](QPainter &p, const QRectF &box) {
                Ink::roundedSquare(p, box, box.width() * 0.24, color);
                Glyph g(p, Ink::centred(box, box.width() * 0.52), Ink::white(), 0.085);
                glyph(g);
            }};
}

// Training tasks: a clipboard with a tick.
void training(Glyph &g)
{
    g.frame(0.12, 0.1, 0.88, 1.0, 0.1);
    g.frame(0.34, 0.0, 0.66, 0.16, 0.05);
    g.polyline({{0.3, 0.56}, {0.45, 0.71}, {0.72, 0.42}});
}

// Recent downloads: an arrow into a tray.
void download(Glyph &g)
{
    g.line(0.5, 0.02, 0.5, 0.64);
    g.polyline({{0.26, 0.42}, {0.5, 0.66}, {0.74, 0.42}});
    g.polyline({{0.04, 0.66}, {0.04, 0.94}, {0.96, 0.94}, {0.96, 0.66}});
}

// Micro-course videos: a screen with a play mark.
void video(Glyph &g)
{
    g.frame(0.0, 0.12, 1.0, 0.88, 0.12);
    g.fillPolygon({{0.4, 0.34}, {0.4, 0.66}, {0.68, 0.5}});
}

// The teacher area: a person before a board.
void teacher(Glyph &g)
{
    g.polyline({{0.36, 0.12}, {0.98, 0.12}, {0.98, 0.62}, {0.62, 0.62}});
    g.line(0.6, 0.3, 0.8, 0.3);
    g.fillDisc(0.26, 0.36, 0.14);
    QPainter &p = g.painter();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::white());
    QPainterPath body;
    body.moveTo(g.at(0.0, 1.0));
    body.cubicTo(g.at(0.0, 0.56), g.at(0.52, 0.56), g.at(0.52, 1.0));
    body.closeSubpath();
    p.drawPath(body);
    p.restore();
}

// Discovery: a compass.
void discovery(Glyph &g)
{
    g.painter().drawEllipse(g.rect(0.0, 0.0, 1.0, 1.0));
    g.fillPolygon({{0.7, 0.3}, {0.57, 0.57}, {0.3, 0.7}, {0.43, 0.43}});
}

// The reading area: an open book.
void reading(Glyph &g)
{
    QPainter &p = g.painter();
    QPainterPath book;
    book.moveTo(g.at(0.5, 0.22));
    book.cubicTo(g.at(0.36, 0.1), g.at(0.16, 0.1), g.at(0.0, 0.16));
    book.lineTo(g.at(0.0, 0.9));
    book.cubicTo(g.at(0.16, 0.84), g.at(0.36, 0.84), g.at(0.5, 0.96));
    book.cubicTo(g.at(0.64, 0.84), g.at(0.84, 0.84), g.at(1.0, 0.9));
    book.lineTo(g.at(1.0, 0.16));
    book.cubicTo(g.at(0.84, 0.1), g.at(0.64, 0.1), g.at(0.5, 0.22));
    p.drawPath(book);
    g.line(0.5, 0.22, 0.5, 0.94);
}

// The study area: a graduate's cap.
void study(Glyph &g)
{
    g.fillPolygon({{0.5, 0.12}, {1.0, 0.36}, {0.5, 0.6}, {0.0, 0.36}});
    QPainterPath base;
    base.moveTo(g.at(0.2, 0.5));
    base.lineTo(g.at(0.2, 0.74));
    base.cubicTo(g.at(0.36, 0.9), g.at(0.64, 0.9), g.at(0.8, 0.74));
    base.lineTo(g.at(0.8, 0.5));
    g.painter().drawPath(base);
    g.line(0.92, 0.4, 0.92, 0.78);
}

// Feedback: a speech bubble with three dots.
void feedback(Glyph &g)
{
    QPainter &p = g.painter();
    QPainterPath bubble;
    bubble.addRoundedRect(g.rect(0.0, 0.08, 1.0, 0.76), g.size(0.16), g.size(0.16));
    QPainterPath tail;
    tail.moveTo(g.at(0.22, 0.7));
    tail.lineTo(g.at(0.2, 0.96));
    tail.lineTo(g.at(0.46, 0.7));
    p.drawPath(bubble.united(tail));
    for (const qreal x : {0.26, 0.5, 0.74})
        g.fillDisc(x, 0.42, 0.065);
}

// The news area: a newspaper page.
void news(Glyph &g)
{
    g.frame(0.04, 0.04, 0.96, 0.96, 0.1);
    QPainter &p = g.painter();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::white());
    p.drawRect(g.rect(0.22, 0.24, 0.48, 0.48));
    p.restore();
    g.line(0.6, 0.28, 0.78, 0.28);
    g.line(0.6, 0.44, 0.78, 0.44);
    g.line(0.22, 0.62, 0.78, 0.62);
    g.line(0.22, 0.78, 0.62, 0.78);
}

// A channel without its own picture: four squares.
void channel(Glyph &g)
{
    for (const qreal x : {0.04, 0.58})
        for (const qreal y : {0.04, 0.58})
            g.frame(x, y, x + 0.38, y + 0.38, 0.08);
}

} // namespace

QList<Picture> homePictures()
{
    constexpr qreal kTile = 60; // the tile button's picture is 60 by 60
    return {
        tile(u"home_train"_s, kTile, Ink::theme(), training),
        tile(u"home_down"_s, kTile, QColor(0x4d, 0xa3, 0xf5), download),
        tile(u"home_weike"_s, kTile, QColor(0xff, 0x9f, 0x43), video),
        tile(u"home_teacher"_s, kTile, QColor(0x8c, 0x7a, 0xe6), teacher),
        tile(u"home_find"_s, kTile, QColor(0x3c, 0xc1, 0x80), discovery),
        // The reading tile names its picture with the file extension.
        tile(u"home_read"_s, kTile, QColor(0xf2, 0x6d, 0x7d), reading),
        tile(u"home_study"_s, kTile, QColor(0x26, 0xa6, 0x9a), study),
        tile(u"home_feed"_s, kTile, QColor(0xf5, 0xb0, 0x2e), feedback),
        tile(u"home_news"_s, kTile, QColor(0x5b, 0x7f, 0xe8), news),
        tile(u"default_channel"_s, kTile, QColor(0xb0, 0xbc, 0xc5), channel),
        // The discovery list's row for the training plans (rows are 80 points high).
        tile(u"home_grid_item_train"_s, 50, Ink::theme(), training),
    };
}
