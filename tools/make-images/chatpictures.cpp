// The feedback chat: the app's own pictures for it and the chat kit's resource bundle
// ("LumoUIResource.bundle/<name>"): avatars, bubbles, voice frames, the more panel, the emotion
// keyboard's delete key and the recording level.
#include "picture.h"

#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Builds the chat's pictures, each an entry of a name, a size in points and a function that draws
// it into a box. Most drawings lean on the shared Ink helpers and on Glyph for strokes; several
// take a side, a pressed state or a count, and the list registers each variant under its own name.
// chatPictures lists the fixed entries, then appends five voice frames for each side and twenty
// recording frames. Names built on kBundle land in the chat kit's bundle folder; the others don't.
const QString kBundle = u"LumoUIResource.bundle/"_s;

QColor avatarGrey()
{
    // The grey shared by the single and the group avatar in the bundle.
    return QColor(0xc9, 0xd1, 0xd8);
}

// The customer-service side of the feedback chat: a headset on the theme colour.
void serviceAvatar(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box, Ink::theme());
    Glyph g(p, Ink::centred(box, 22), Ink::white(), 0.1);
    // The headband: the top half of an ellipse, since drawArc takes angles in sixteenths of a
    // degree, here 0 to 180 × 16.
    g.painter().drawArc(g.rect(0.1, 0.04, 0.9, 0.84), 0, 180 * 16);
    // Ear cups on the left and right; the polyline from the right cup forms the microphone arm.
    g.frame(0.04, 0.44, 0.26, 0.78, 0.08);
    g.frame(0.74, 0.44, 0.96, 0.78, 0.08);
    g.polyline({{0.85, 0.78}, {0.85, 0.9}, {0.6, 0.98}});
}

void groupAvatar(QPainter &p, const QRectF &box)
{
    Ink::disc(p, box, avatarGrey());
    // The clip keeps both busts inside the disc; save and restore stop the clip from reaching
    // anything drawn after.
    p.save();
    QPainterPath clip;
    clip.addEllipse(box);
    p.setClipPath(clip);
    const qreal s = box.width();
    const QPointF o = box.topLeft();
    // The back figure, at alpha 170 of 255, is drawn first so the white front figure covers it
    // where they overlap.
    Ink::bust(p, QRectF(o + QPointF(0.42 * s, 0.2 * s), QSizeF(0.48 * s, 0.48 * s)),
        QColor(255, 255, 255, 170));
    Ink::bust(p, QRectF(o + QPointF(0.1 * s, 0.36 * s), QSizeF(0.58 * s, 0.58 * s)), Ink::white());
    p.restore();
}

void toolbarBackground(QPainter &p, const QRectF &box)
{
    p.fillRect(box, QColor(0xf7, 0xf7, 0xf7));
    p.fillRect(QRectF(box.left(), box.top(), box.width(), 0.5), QColor(0xd6, 0xd6, 0xd6));
}

void more(QPainter &p, const QRectF &box, bool selected)
{
    // Selected draws the same circled plus in the theme colour instead of grey.
    const QColor color = selected ? Ink::theme() : QColor(0x7a, 0x7a, 0x7a);
    Glyph g(p, box.adjusted(2, 2, -2, -2), color, 0.06);
    g.painter().drawEllipse(g.rect(0, 0, 1, 1));
    g.line(0.5, 0.26, 0.5, 0.74);
    g.line(0.26, 0.5, 0.74, 0.5);
}

void downloadFailed(QPainter &p, const QRectF &box)
{
    // This drawing is listed twice, under the app's name and under the bundle's.
    Ink::roundedSquare(p, box, 6, Ink::paleGrey());
    Ink::photo(p, Ink::centred(box, 44), Ink::lightGrey(), 3, Ink::paleGrey());
}

void file(QPainter &p, const QRectF &box)
{
    Glyph g(p, Ink::centred(box, 34), Ink::theme(), 0.06);
    QPainterPath sheet;
    // The outline cuts the top right corner from x 0.6 to y 0.26; the polyline below draws the
    // fold across that cut.
    sheet.moveTo(g.at(0.6, 0.0));
    sheet.lineTo(g.at(0.14, 0.0));
    sheet.lineTo(g.at(0.14, 1.0));
    sheet.lineTo(g.at(0.86, 1.0));
    sheet.lineTo(g.at(0.86, 0.26));
    sheet.closeSubpath();
    g.painter().setBrush(QColor(0xe6, 0xf7, 0xf9));
    g.painter().drawPath(sheet);
    g.polyline({{0.6, 0.0}, {0.6, 0.26}, {0.86, 0.26}});
    g.line(0.3, 0.5, 0.7, 0.5);
    g.line(0.3, 0.66, 0.7, 0.66);
    g.line(0.3, 0.82, 0.56, 0.82);
}

// Message bubbles, stretched by the cells: the sent one at column 5 and row 35, the received
// one at column 35 and row 35, so the tails and the corners stay as drawn.
void bubble(QPainter &p, const QRectF &box, bool sent)
{
    constexpr qreal kTail = 6;
    // In the 42 × 44 box a sent body runs from x 0.5 to 36, with a tail from x 35 to a tip at
    // 41.5; a received body runs from 6 to 41.5, with a tail from x 7 to a tip at 0.5.
    const QRectF body
        = sent ? box.adjusted(0.5, 0.5, -kTail, -0.5) : box.adjusted(kTail, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, 5, 5);
    QPainterPath tail;
    const qreal edge = sent ? body.right() - 1 : body.left() + 1;
    const qreal tip = sent ? box.right() - 0.5 : box.left() + 0.5;
    // The tail spans rows 12 to 24 with its point at 18, above the stretched row 35, so stretching
    // leaves it whole.
    tail.moveTo(edge, 12);
    tail.lineTo(tip, 18);
    tail.lineTo(edge, 24);
    tail.closeSubpath();
    p.setPen(sent ? QPen(Qt::NoPen) : QPen(QColor(0xd9, 0xd9, 0xd9), 0.5));
    p.setBrush(sent ? QColor(0xc8, 0xef, 0xf4) : Ink::white());
    // Uniting and simplifying the two shapes leaves a single outline, so the received bubble's
    // grey pen draws no line where the tail meets the body.
    p.drawPath(shape.united(tail).simplified());
}

// Voice playing: a wedge and up to three waves, away from the bubble's tail.
void voice(QPainter &p, const QRectF &box, bool sent, int waves)
{
    const QColor color = sent ? QColor(0x1f, 0x8a, 0x99) : QColor(0x8c, 0x8c, 0x8c);
    p.save();
    if (sent) { // the sent bubble's waves open to the left
        p.translate(box.center());
        p.scale(-1, 1);
        p.translate(-box.center());
    }
    const QPointF origin(box.left() + 4, box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath wedge;
    wedge.moveTo(origin);
    // A 90-degree slice, from −45 to 45 degrees, of a circle of radius 3.5 around the origin: the
    // speaker's wedge, pointing right before any mirroring.
    wedge.arcTo(QRectF(origin - QPointF(3.5, 3.5), QSizeF(7, 7)), -45, 90);
    wedge.closeSubpath();
    p.drawPath(wedge);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= waves; ++i) {
        // Wave i has radius 3.5 + 4.2 i, so 7.7, 11.9 and 16.1 for the three waves; a count of 0
        // draws the wedge alone.
        const qreal r = 3.5 + 4.2 * i;
        p.drawArc(QRectF(origin - QPointF(r, r), QSizeF(2 * r, 2 * r)), -45 * 16, 90 * 16);
    }
    p.restore();
}

// The more panel's keys: a rounded white key with a picture or a camera.
void moreKey(QPainter &p, const QRectF &box, bool camera, bool pressed)
{
    p.setPen(QPen(QColor(0xd6, 0xd6, 0xd6), 1));
    p.setBrush(pressed ? QColor(0xe4, 0xe4, 0xe4) : Ink::white());
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor ink(0x7a, 0x7a, 0x7a);
    if (!camera) {
        Ink::photo(p, Ink::centred(box, 26), ink, 2);
        return;
    }
    Glyph g(p, Ink::centred(box, 26), ink, 0.08);
    g.frame(0.0, 0.2, 1.0, 0.9, 0.1);
    g.polyline({{0.3, 0.2}, {0.38, 0.06}, {0.62, 0.06}, {0.7, 0.2}});
    g.painter().drawEllipse(g.at(0.5, 0.55), g.size(0.18), g.size(0.18));
}

void photoKey(QPainter &p, const QRectF &box, bool pressed)
{
    // Photo and camera keys differ only in the flag passed here, so each keeps the signature of a
    // box and a pressed state.
    moreKey(p, box, false, pressed);
}

void cameraKey(QPainter &p, const QRectF &box, bool pressed)
{
    moreKey(p, box, true, pressed);
}

// The emotion keyboard's delete key.
void faceDelete(QPainter &p, const QRectF &box, bool pressed)
{
    // Pressed darkens the grey; the shape is a key pointing left with a cross in its square part.
    const QColor color = pressed ? QColor(0x44, 0x44, 0x44) : QColor(0x7a, 0x7a, 0x7a);
    Glyph g(p, box.adjusted(2, 2, -2, -2), color, 0.06);
    g.polyline({{0.28, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.28, 1.0}, {0.0, 0.5}, {0.28, 0.0}});
    g.line(0.48, 0.3, 0.76, 0.7);
    g.line(0.76, 0.3, 0.48, 0.7);
}

void sendFailed(QPainter &p, const QRectF &box)
{
    // A red disc inset by a point, with an exclamation mark made of a bar and a dot below it.
    Ink::disc(p, box.adjusted(1, 1, -1, -1), Ink::red());
    Glyph g(p, Ink::centred(box, 10), Ink::white(), 0.2);
    g.line(0.5, 0.05, 0.5, 0.55);
    g.fillDisc(0.5, 0.9, 0.11);
}

// The play mark laid over a video's picture.
void videoMark(QPainter &p, const QRectF &box)
{
    const QRectF r = box.adjusted(2, 2, -2, -2);
    p.setPen(QPen(Ink::white(), 2.5));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(r);
    // The triangle's box is 36% of the ring's width: 56 × 0.36 ≈ 20 points in the 60-point
    // picture.
    Ink::playTriangle(p, Ink::centred(r, r.width() * 0.36), Ink::white());
}

// A map with a pin; the cell stretches column 10 and row 10, which hold only the ground.
void mapPreview(QPainter &p, const QRectF &box)
{
    // Coordinates here are absolute, laid out for the 120 × 80 size the list gives this picture.
    p.fillRect(box, QColor(0xec, 0xef, 0xe6));
    p.fillRect(QRectF(68, 14, 40, 24), QColor(0xd2, 0xe6, 0xc4));
    p.setPen(QPen(Ink::white(), 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0, 52), box.topRight() + QPointF(0, 44));
    p.drawLine(QPointF(40, 20), QPointF(56, box.bottom()));
    p.setPen(QPen(Ink::white(), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(30, box.bottom()), QPointF(box.right(), 64));
    // At that size the pin's point is at (60, 48) and its head is the arc of an 18-point circle
    // centred at (60, 32), with a white dot on the same centre.
    const QPointF pin = box.center() + QPointF(0, -6);
    QPainterPath drop;
    drop.moveTo(pin + QPointF(0, 14));
    drop.cubicTo(pin + QPointF(-4, 8), pin + QPointF(-9, 4), pin + QPointF(-9, -2));
    drop.arcTo(QRectF(pin + QPointF(-9, -11), QSizeF(18, 18)), 180, -180);
    drop.cubicTo(pin + QPointF(9, 4), pin + QPointF(4, 8), pin + QPointF(0, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::red());
    p.drawPath(drop);
    Ink::disc(p, QRectF(pin + QPointF(-3.5, -5.5), QSizeF(7, 7)), Ink::white());
}

// Recording: a microphone and a meter of ten steps; frame n of 20 fills n half steps.
Picture recordLevel(int frame)
{
    // Names are zero-padded to three digits: frame 7 becomes VoiceSearchFeedback007.
    return {kBundle + u"VoiceSearchFeedback%1"_s.arg(frame, 3, 10, QLatin1Char('0')), {80, 80},
        [frame](QPainter &p, const QRectF &box) {
            Glyph g(p, QRectF(box.left() + 14, box.top() + 14, 30, 52), Ink::white(), 0.1);
            g.painter().setBrush(Ink::white());
            g.frame(0.26, 0.0, 0.74, 0.6, 0.24);
            g.painter().setBrush(Qt::NoBrush);
            g.painter().drawArc(g.rect(0.08, 0.2, 0.92, 0.8), 180 * 16, 180 * 16);
            g.line(0.5, 0.8, 0.5, 0.96);
            g.line(0.3, 0.96, 0.7, 0.96);
            // Level n/2 lights the steps below it: for frame 7 the level is 3.5, so steps 0 to 2
            // are full, step 3 is half lit at alpha 0.625 and the rest stay at 0.25.
            const qreal level = frame / 2.0;
            for (int step = 0; step < 10; ++step) {
                const qreal lit = std::clamp(level - step, 0.0, 1.0);
                QColor color = Ink::white();
                color.setAlphaF(float(0.25 + 0.75 * lit));
                // Step 0 sits at row 62 and each step is 5 points higher and 1.4 wider, so step 9
                // is at row 17 and 20.6 wide, from x 50 to 70.6.
                const qreal y = box.top() + 62 - step * 5;
                Ink::roundedSquare(p, QRectF(box.left() + 50, y, 8 + step * 1.4, 3), 1, color);
            }
        }};
}

} // namespace

QList<Picture> chatPictures()
{
    QList<Picture> pictures {
        // Asked for as "chatListCellHead@2x", which names this file itself.
        {u"chatListCellHead"_s, {40, 40}, serviceAvatar},
        {u"messageToolbarBg"_s, {8, 46}, toolbarBackground},
        {u"chatmore"_s, {30, 30}, with<more, false>},
        {u"chatmoreSelected"_s, {30, 30}, with<more, true>},
        {u"imageDownloadFail"_s, {100, 100}, downloadFailed},
        {u"chat_item_file"_s, {40, 40}, file},
        {kBundle + u"user"_s, {40, 40},
            [](QPainter &p, const QRectF &box) {
                Ink::avatar(p, box, avatarGrey(), Ink::white());
            }},
        {kBundle + u"group"_s, {40, 40}, groupAvatar},
        {kBundle + u"back"_s, {12, 22},
            [](QPainter &p, const QRectF &box) {
                Ink::chevron(p, box.adjusted(1, 3, -2, -3), Ink::white(), 2.5);
            }},
        {kBundle + u"chat_sender_bg"_s, {42, 44}, with<bubble, true>},
        {kBundle + u"chat_receiver_bg"_s, {42, 44}, with<bubble, false>},
        {kBundle + u"chatBar_colorMore_photo"_s, {50, 50}, with<photoKey, false>},
        {kBundle + u"chatBar_colorMore_photoSelected"_s, {50, 50}, with<photoKey, true>},
        {kBundle + u"chatBar_colorMore_camera"_s, {50, 50}, with<cameraKey, false>},
        {kBundle + u"chatBar_colorMore_cameraSelected"_s, {50, 50}, with<cameraKey, true>},
        {kBundle + u"faceDelete"_s, {30, 22}, with<faceDelete, false>},
        {kBundle + u"faceDelete_select"_s, {30, 22}, with<faceDelete, true>},
        {kBundle + u"imageDownloadFail"_s, {100, 100}, downloadFailed},
        {kBundle + u"messageSendFail"_s, {20, 20}, sendFailed},
        {kBundle + u"messageVideo"_s, {60, 60}, videoMark},
        {kBundle + u"chat_location_preview"_s, {120, 80}, mapPreview},
    };
    // Voice frames: "full" shows every wave; the numbered ones build up from none.
    for (const bool sent : {true, false}) {
        // The sender's numbered names carry an underscore before the number and the receiver's do
        // not: chat_sender_audio_playing_000 and chat_receiver_audio_playing000.
        const QString stem
            = sent ? u"chat_sender_audio_playing_"_s : u"chat_receiver_audio_playing"_s;
        const auto draw = [sent](int waves) {
            return [sent, waves](QPainter &p, const QRectF &box) { voice(p, box, sent, waves); };
        };
        pictures.append({kBundle
                + (sent ? u"chat_sender_audio_playing_full"_s
                        : u"chat_receiver_audio_playing_full"_s),
            {20, 20}, draw(3)});
        // Counts 0 to 3 give frames 000 to 003, from the wedge alone up to all three waves, which
        // is the same drawing as full.
        for (int waves = 0; waves <= 3; ++waves)
            pictures.append({kBundle + stem + u"%1"_s.arg(waves, 3, 10, QLatin1Char('0')), {20, 20},
                draw(waves)});
    }
    // Frames 1 to 20; frame 20 reaches level 10 and lights all ten steps.
    for (int frame = 1; frame <= 20; ++frame)
        pictures.append(recordLevel(frame));
    return pictures;
}
