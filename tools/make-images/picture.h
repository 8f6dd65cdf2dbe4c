#pragma once

#include <QColor>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

// One bundled picture: its name as the screens ask for it (the file is "<name>@2x.png"), its
// size in points and how to draw it in a box of that size.
struct Picture
{
    QString name;
    QSizeF size;
    std::function<void(QPainter &, const QRectF &)> draw;
};

// A drawing with one fixed extra argument, for pictures that differ by a state: with<knob, true>.
template<auto Draw, auto Arg> void with(QPainter &p, const QRectF &box)
{
    Draw(p, box, Arg);
}

// The pictures of each part of the app.
QList<Picture> barPictures();
QList<Picture> homePictures();
QList<Picture> playerPictures();
QList<Picture> trainingPictures();
QList<Picture> topicPictures();
QList<Picture> chatPictures();
QList<Picture> sharePictures();

// Colours and shapes that the pictures share, so that they read as one set.
namespace Ink {

inline QColor theme()
{
    return QColor(0x3e, 0xc3, 0xd5);
} // "#3ec3d5"
inline QColor white()
{
    return QColor(Qt::white);
}
inline QColor grey()
{
    return QColor(0x99, 0x99, 0x99);
}
inline QColor lightGrey()
{
    return QColor(0xcc, 0xcc, 0xcc);
}
inline QColor paleGrey()
{
    return QColor(0xee, 0xee, 0xee);
}
inline QColor red()
{
    return QColor(0xff, 0x3b, 0x30);
}
inline QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}
// The player's own blue ("正在缓冲...." is written in it).
inline QColor playerBlue()
{
    return QColor(0x53, 0xb9, 0xfb);
}

// A pen with round caps and joins, the stroke of every line glyph.
QPen stroke(const QColor &color, qreal width);

// The square of side `side` centred in `box`.
QRectF centred(const QRectF &box, qreal side);
QRectF centred(const QRectF &box, QSizeF size);

void disc(QPainter &p, const QRectF &box, const QColor &color);
void roundedSquare(QPainter &p, const QRectF &box, qreal radius, const QColor &color);
// A filled head and shoulders inside `box` (a square).
void person(QPainter &p, const QRectF &box, const QColor &color);
// A person whose body goes on below `box`, for a frame to cut.
void bust(QPainter &p, const QRectF &box, const QColor &color);
// A round avatar: a disc with a person cut by its lower edge.
void avatar(QPainter &p, const QRectF &box, const QColor &background, const QColor &foreground);
// An open chevron pointing left (or right), `box` being the glyph's own extent.
void chevron(QPainter &p, const QRectF &box, const QColor &color, qreal width, bool left = true);
// A thumb raised in approval, outlined or filled.
void thumbUp(QPainter &p, const QRectF &box, const QColor &color, bool filled);
// A pencil at 45 degrees writing on a line.
void pencil(QPainter &p, const QRectF &box, const QColor &color, qreal width);
// A play triangle pointing right, optically centred in `box`.
void playTriangle(QPainter &p, const QRectF &box, const QColor &color);
// A framed picture with hills and a sun; a valid `crack` colour draws a crack through it.
void photo(QPainter &p, const QRectF &box, const QColor &color, qreal width,
    const QColor &crack = QColor());
// A one-line text in the CJK font, centred in `box`.
void text(QPainter &p, const QRectF &box, const QString &text, int pixelSize, const QColor &color,
    bool bold = false);

} // namespace Ink

// A glyph drawn in unit coordinates of its box.
class Glyph
{
    Q_DISABLE_COPY_MOVE(Glyph)

public:
    // Strokes in `color`, `width` being a fraction of the box's width.
    Glyph(QPainter &p, const QRectF &box, const QColor &color, qreal width)
        : m_p(p)
        , m_box(box)
        , m_color(color)
    {
        m_p.setPen(Ink::stroke(color, box.width() * width));
        m_p.setBrush(Qt::NoBrush);
    }
    QPointF at(qreal x, qreal y) const
    {
        return {m_box.left() + x * m_box.width(), m_box.top() + y * m_box.height()};
    }
    QRectF rect(qreal x0, qreal y0, qreal x1, qreal y1) const { return {at(x0, y0), at(x1, y1)}; }
    qreal size(qreal f) const { return f * m_box.width(); }
    void line(qreal x0, qreal y0, qreal x1, qreal y1) { m_p.drawLine(at(x0, y0), at(x1, y1)); }
    void polyline(std::initializer_list<QPointF> unitPoints)
    {
        QPolygonF points;
        for (const QPointF &u : unitPoints)
            points << at(u.x(), u.y());
        m_p.drawPolyline(points);
    }
    void frame(qreal x0, qreal y0, qreal x1, qreal y1, qreal radius)
    {
        m_p.drawRoundedRect(rect(x0, y0, x1, y1), size(radius), size(radius));
    }
    void fillPolygon(std::initializer_list<QPointF> unitPoints)
    {
        QPolygonF points;
        for (const QPointF &u : unitPoints)
            points << at(u.x(), u.y());
        m_p.save();
        m_p.setBrush(m_color);
        m_p.drawPolygon(points);
        m_p.restore();
    }
    void fillDisc(qreal cx, qreal cy, qreal r)
    {
        m_p.save();
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_color);
        m_p.drawEllipse(at(cx, cy), size(r), size(r));
        m_p.restore();
    }
    QPainter &painter() { return m_p; }

private:
    QPainter &m_p;
    QRectF m_box;
    QColor m_color;
};
