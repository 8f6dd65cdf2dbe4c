// The course and micro-course players, the chapter download buttons and the like buttons.
#include "picture.h"

#include <QConicalGradient>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Download states of a chapter: waiting (an arrow down) and running (a pause sign), in a ring.
void waitingDown(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), Ink::theme(), 0.08);
    g.painter().drawEllipse(g.rect(0, 0, 1, 1));
    g.line(0.5, 0.24, 0.5, 0.72);
    g.polyline({{0.32, 0.54}, {0.5, 0.72}, {0.68, 0.54}});
}

// Not downloaded yet: an arrow into a tray.
void unDownload(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), Ink::theme(), 0.08);
    g.line(0.5, 0.1, 0.5, 0.64);
    g.polyline({{0.3, 0.44}, {0.5, 0.64}, {0.7, 0.44}});
    g.polyline({{0.12, 0.68}, {0.12, 0.88}, {0.88, 0.88}, {0.88, 0.68}});
}

void pauseDown(QPainter &p, const QRectF &box)
{
    Glyph g(p, box.adjusted(1, 1, -1, -1), Ink::theme(), 0.08);
    g.painter().drawEllipse(g.rect(0, 0, 1, 1));
    g.line(0.4, 0.32, 0.4, 0.68);
    g.line(0.6, 0.32, 0.6, 0.68);
}

void play(QPainter &p, const QRectF &box)
{
    Ink::playTriangle(p, Ink::centred(box, 16), Ink::white());
}

void pauseBars(QPainter &p, const QRectF &box)
{
    const QRectF r = Ink::centred(box, 16);
    Ink::roundedSquare(p, QRectF(r.left() + 2, r.top(), 4, 16), 1, Ink::white());
    Ink::roundedSquare(p, QRectF(r.right() - 6, r.top(), 4, 16), 1, Ink::white());
}

void playerBack(QPainter &p, const QRectF &box)
{
    Ink::chevron(p, Ink::centred(box, QSizeF(11, 20)), Ink::white(), 2.5);
}

// The slider's thumb: a white knob with a soft edge; the course player's has a blue centre.
void knob(QPainter &p, const QRectF &box, bool dot)
{
    Ink::disc(p, box, QColor(0, 0, 0, 40));
    Ink::disc(p, box.adjusted(1, 1, -1, -1), Ink::white());
    if (dot)
        Ink::disc(p, Ink::centred(box, 6), Ink::playerBlue());
}

// The buffering view: the spinner stands at its left, the word mark at its right.
void playerLogo(QPainter &p, const QRectF &box)
{
    const QRectF mark(box.left() + 62, box.top() + 6, box.width() - 66, 34);
    Ink::text(p, mark, u"知途"_s, 28, Ink::playerBlue(), true);
    Ink::text(p, mark.translated(0, 32), u"在线学习"_s, 12, QColor(0x8a, 0xa4, 0xb8));
}

void playerLoading(QPainter &p, const QRectF &box)
{
    const QRectF ring = box.adjusted(5, 5, -5, -5);
    QConicalGradient fade(ring.center(), 90);
    QColor transparent = Ink::playerBlue();
    transparent.setAlpha(0);
    fade.setColorAt(0, Ink::playerBlue());
    fade.setColorAt(0.85, transparent);
    fade.setColorAt(1, transparent);
    p.setPen(QPen(QBrush(fade), 4.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 90 * 16, 300 * 16);
    Ink::disc(p, QRectF(ring.center().x() - 2.25, ring.top() - 2.25, 4.5, 4.5), Ink::playerBlue());
}

// The slides toggle: slides (closed) and back to the film (open), on a dark disc over video.
void slidesToggle(QPainter &p, const QRectF &box, bool film)
{
    Ink::disc(p, box, QColor(0, 0, 0, 110));
    Glyph g(p, Ink::centred(box, 20), Ink::white(), 0.09);
    if (film) {
        g.frame(0.0, 0.12, 1.0, 0.88, 0.12);
        g.fillPolygon({{0.4, 0.32}, {0.4, 0.68}, {0.7, 0.5}});
    } else {
        g.frame(0.0, 0.08, 1.0, 0.72, 0.08);
        g.line(0.5, 0.72, 0.5, 0.86);
        g.line(0.3, 0.96, 0.5, 0.86);
        g.line(0.7, 0.96, 0.5, 0.86);
        g.line(0.22, 0.3, 0.6, 0.3);
        g.line(0.22, 0.5, 0.46, 0.5);
    }
}

// The floating "write a comment" button.
void writeComment(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box.adjusted(1, 2, -1, 0), QColor(0, 0, 0, 35));
    Ink::disc(p, box.adjusted(2, 1, -2, -3), Ink::theme());
    Ink::pencil(p, Ink::centred(box.adjusted(0, 0, 0, -2), 22), Ink::white(), 2);
}

void thumb(QPainter &p, const QRectF &box, bool pressed)
{
    Ink::thumbUp(p, box.adjusted(1, 1, -1, -1), pressed ? Ink::theme() : Ink::grey(), pressed);
}

// Full screen: corner arrows pointing out; leaving it: pointing in.
void fullScreen(QPainter &p, const QRectF &box, bool enter)
{
    Glyph g(p, Ink::centred(box, 18), Ink::white(), 0.1);
    const qreal a = enter ? 0.0 : 0.36; // where each corner's arrowhead sits
    const qreal b = enter ? 0.36 : 0.0; // where its shaft ends
    const qreal d = enter ? 0.3 : -0.3; // the arrowhead's arms
    for (const bool right : {false, true})
        for (const bool bottom : {false, true}) {
            const auto x = [right](qreal v) { return right ? 1 - v : v; };
            const auto y = [bottom](qreal v) { return bottom ? 1 - v : v; };
            g.polyline({{x(a), y(a + d)}, {x(a), y(a)}, {x(a + d), y(a)}});
            g.line(x(a), y(a), x(b), y(b));
        }
}

} // namespace

QList<Picture> playerPictures()
{
    return {
        {u"waitingdown"_s, {22, 22}, waitingDown},
        {u"pausedown"_s, {22, 22}, pauseDown},
        {u"undownload"_s, {22, 22}, unDownload},
        // The players name these two and the thumbs with the file extension.
        {u"moviePlay"_s, {30, 30}, play},
        {u"moviePause"_s, {30, 30}, pauseBars},
        {u"player_back_normal"_s, {30, 30}, playerBack},
        {u"point"_s, {18, 18}, with<knob, true>},
        {u"un"_s, {18, 18}, with<knob, false>},
        {u"qd_player_logo"_s, {180, 66}, playerLogo},
        {u"qd_player_loading"_s, {54, 54}, playerLoading},
        {u"ic_navmenu_circle_normal"_s, {40, 40}, with<slidesToggle, false>},
        {u"ic_navmenu_movie_normal"_s, {40, 40}, with<slidesToggle, true>},
        {u"channel_bbs_write_normal"_s, {50, 50}, writeComment},
        {u"the_article_good"_s, {20, 20}, with<thumb, false>},
        {u"the_article_good_press"_s, {20, 20}, with<thumb, true>},
        {u"good_normal"_s, {16, 16}, with<thumb, false>},
        {u"good_press"_s, {16, 16}, with<thumb, true>},
        {u"movieFullscreen"_s, {24, 24}, with<fullScreen, true>},
        {u"movieEndFullscreen"_s, {24, 24}, with<fullScreen, false>},
    };
}
