/*
 * Holds the pure row geometry: reuse identifiers built from kind and direction, the text wrap
 * width, fitting a picture into a 120-pixel square, and the heights of the message part and the
 * whole row. Cells and static measuring code share these functions, so a measured height follows
 * the same rules the cells use for layout.
 */
#include "chat/kit/cells/messagecellgeometry.h"

#include <algorithm>

namespace {

constexpr double kRowGap = 10; // above the avatar, below the bubble
constexpr double kPictureSide = 120;
constexpr double kLocationHeight = 95;
constexpr double kVoiceHeight = 23;
constexpr double kMinTextHeight = 20;
constexpr double kMinFileSizeHeight = 15;

QString kindName(BodyKind kind)
{
    switch (kind) {
    case BodyKind::Text:
        return QStringLiteral("Text");
    case BodyKind::Image:
        return QStringLiteral("Image");
    case BodyKind::Video:
        return QStringLiteral("Video");
    case BodyKind::Location:
        return QStringLiteral("Location");
    case BodyKind::Voice:
        return QStringLiteral("Voice");
    case BodyKind::File:
        return QStringLiteral("File");
    default:
        return {};
    }
}

} // namespace

QString messageCellIdentifier(BodyKind kind, bool isSender)
{
    const QString name = kindName(kind);
    if (name.isEmpty())
        return {};
    // A received voice message gives LumoMessageCellRecvVoice. A kind without a name gives an
    // empty identifier.
    return (isSender ? QStringLiteral("LumoMessageCellSend")
                     : QStringLiteral("LumoMessageCellRecv"))
        + name;
}

QString gifCellIdentifier(bool isSender)
{
    return isSender ? QStringLiteral("LumoMessageCellSendGif")
                    : QStringLiteral("LumoMessageCellRecvGif");
}

double textMeasuringWidth(const BubbleInsets &insets)
{
    const double sides
        = insets.left.left() + insets.left.right() + insets.right.left() + insets.right.right();
    // The insets of both directions are averaged. With the defaults: 200 - 50/2 = 175.
    return insets.maxWidth - sides / 2;
}

QSizeF pictureBubbleContentSize(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // A missing or degenerate size falls back to a 120×120 square.
    if (w <= 0 || h <= 0)
        return {kPictureSide, kPictureSide};
    // The longer side becomes 120: 240×120 gives 120×60, and 60×90 gives 80×120.
    if (w > h)
        return {kPictureSide, h * kPictureSide / w};
    return {w * kPictureSide / h, kPictureSide};
}

double messagePartHeight(const BubbleInsets &insets, const MessageContent &content)
{
    double height = insets.bubble.top() + insets.bubble.bottom() + kRowGap;
    switch (content.kind) {
    case BodyKind::Text:
        // Text gets an extra gap below. With default insets, one 18-pixel line becomes 20, for
        // 16+10+20+10+10 = 66.
        height += std::max(content.textHeight, kMinTextHeight) + kRowGap;
        break;
    case BodyKind::Image:
    case BodyKind::Video:
        height += pictureBubbleContentSize(content.thumbnailSize).height();
        break;
    case BodyKind::Location:
        height += kLocationHeight;
        break;
    case BodyKind::Voice:
        height += kVoiceHeight;
        break;
    case BodyKind::File:
        height += std::max(content.fileNameHeight, kMinTextHeight)
            + std::max(content.fileSizeHeight, kMinFileSizeHeight);
        break;
    default:
        break;
    }
    return height + kRowGap;
}

double messageRowHeight(double avatarSize, double nameHeight, double messagePart)
{
    // The row is at least the avatar plus a gap above and below. Otherwise it is the name line
    // plus the message part minus one gap.
    return std::max(avatarSize + 2 * kRowGap, nameHeight + messagePart - kRowGap);
}

double pictureBubbleWidth(const QSizeF &size, const QMarginsF &leftInsets)
{
    // With the default left insets (15 and 10), a 120-wide picture gives a 145-wide bubble.
    return pictureBubbleContentSize(size).width() + leftInsets.left() + leftInsets.right();
}
