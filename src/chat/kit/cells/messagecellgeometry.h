#pragma once

#include "platform/messaging/chatmessage.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

// The sizes of a message row, as pure functions of the cell style and the message, so the
// table can ask for every row's height without making a cell.

// The reuse identifier of a message row: kind and direction are fixed in a cell, so each pair
// has its own. Empty for a kind the cells cannot show.
QString messageCellIdentifier(BodyKind kind, bool isSender);
// Big expressions ("LumoMessageCellSendGif" / "LumoMessageCellRecvGif").
QString gifCellIdentifier(bool isSender);
inline const QString &timeCellIdentifier()
{
    static const QString identifier = QStringLiteral("MessageTimeCell");
    return identifier;
}

struct BubbleInsets
{
    QMarginsF left; // a received message's bubble
    QMarginsF right; // a sent message's bubble
    QMarginsF bubble; // its top and bottom enter the row height
    double maxWidth = 200;
};

// Texts are measured at this width: the widest bubble less the mean side insets.
double textMeasuringWidth(const BubbleInsets &insets);

// What the kinds measure: the chat text's height for a text, the file name's and size's
// heights for a file, the thumbnail's size for pictures and videos.
struct MessageContent
{
    BodyKind kind = BodyKind::Text;
    double textHeight = 0;
    double fileNameHeight = 0;
    double fileSizeHeight = 0;
    QSizeF thumbnailSize;
};

// The height of the message part of a row (bubble, its insets and the gaps).
double messagePartHeight(const BubbleInsets &insets, const MessageContent &content);
// The full row: the avatar with its gaps or the name line and the message part, the larger.
double messageRowHeight(double avatarSize, double nameHeight, double messagePart);
// A picture's longer side is 120 points.
QSizeF pictureBubbleContentSize(const QSizeF &thumbnailSize);
// The width of a picture bubble: the picture and the received-side insets.
double pictureBubbleWidth(const QSizeF &thumbnailSize, const QMarginsF &leftInsets);
