/*
 * Lays out a chat message row: the avatar on one side, a sender-name label above the bubble, and
 * delivery-state widgets beside a sent bubble. Sizes, fonts, colours and bubble images come from
 * ClassStyle, looked up by the cell's actual meta-object so subclasses can override them, and
 * ensureClassDefaults() sets this class's defaults before any lookup. setModel() loads the avatar
 * and the delivery state, and layoutCell() runs again on model change, show and resize.
 * cellHeightWithModel() works out the row height for a given class without a cell.
 */
#include "chat/kit/cells/lumobasemessagecell.h"

#include "chat/kit/cells/classstyle.h"
#include "chat/kit/cells/lumocustommessagecell.h"
#include "chat/kit/views/lumobubbleview.h"
#include "chat/kit/views/messagetextview.h"
#include "chat/kit/views/stretchimageview.h"
#include "platform/image/webimageview.h"
#include "platform/ui/imageview.h"
#include "platform/ui/table/activityindicatorview.h"

#include <QLabel>

#include <QToolButton>
#include <cmath>

namespace {

constexpr double kGap = 10;
constexpr double kReadLabelWidth = 40;
constexpr double kBubbleBottomGap = 10;

QFont systemFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

double number(const QMetaObject *cls, const char *key)
{
    return ClassStyle::value(cls, key).toDouble();
}

} // namespace

void LumoBaseMessageCell::ensureClassDefaults(const QMetaObject *cls)
{
    // Big expressions take the values of this class as they are.
    if (cls->inherits(&LumoCustomMessageCell::staticMetaObject))
        cls = &LumoBaseMessageCell::staticMetaObject;
    // Runs only on the first call for each class, so a value set on the same class before that
    // first call is overwritten by these defaults.
    ClassStyle::initialiseOnce(cls, [cls] {
        ClassStyle::set(cls, "avatarSize", 30.0);
        ClassStyle::set(cls, "avatarCornerRadius", 0.0);
        ClassStyle::set(cls, "messageNameFont", systemFont(10));
        ClassStyle::set(cls, "messageNameColor", QColor(Qt::gray));
        ClassStyle::set(cls, "messageNameHeight", 15.0);
        ClassStyle::set(cls, "messageNameIsHidden", false);
    });
}

LumoBaseMessageCell::LumoBaseMessageCell(
    const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent)
    : LumoMessageCell(reuseIdentifier, model, parent)
    , m_nameLabel(new QLabel(this))
{
    // Plain text, so a sender name is never read as rich-text markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setAttribute(Qt::WA_TranslucentBackground);
}

LumoBaseMessageCell::~LumoBaseMessageCell() = default;

double LumoBaseMessageCell::cellHeightWithModel(IMessageModel &model, const QMetaObject *cls)
{
    ensureClassDefaults(cls);
    // Custom message rows have a fixed height whatever their content.
    if (cls->inherits(&LumoCustomMessageCell::staticMetaObject))
        return LumoCustomMessageCell::kRowHeight;
    // The message part is measured with the message cell's own values.
    const double part
        = LumoMessageCell::cellHeightWithModel(model, &LumoMessageCell::staticMetaObject);
    return messageRowHeight(number(cls, "avatarSize"), number(cls, "messageNameHeight"), part);
}

void LumoBaseMessageCell::showEvent(QShowEvent *event)
{
    // Sets the defaults before the name font, colour and hidden flag are read for the current
    // class.
    ensureClassDefaults(metaObject());
    const QVariant nameFont = style("messageNameFont");
    // Without a font value the label keeps the font it has.
    if (nameFont.isValid())
        m_nameLabel->setFont(nameFont.value<QFont>());
    m_nameLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(style("messageNameColor").value<QColor>().name()));
    m_nameLabel->setHidden(style("messageNameIsHidden").toBool());
    LumoMessageCell::showEvent(event);
    layoutCell();
}

void LumoBaseMessageCell::setModel(const MessageModelPtr &model)
{
    LumoMessageCell::setModel(model);
    if (!model)
        return;
    ImageView *avatar = avatarView();
    const QString avatarAddress = model->avatarURLPath();
    // Only addresses that parse as fetchable go through the web image loader; otherwise the
    // current load is cancelled and the model's image is set directly.
    if (!avatarAddress.isEmpty() && isFetchableAddress(QUrl(avatarAddress)))
        WebImageView::setImageWithURL(avatar, QUrl(avatarAddress), model->avatarImage());
    else {
        WebImageView::cancelCurrentImageLoad(avatar);
        avatar->setImage(model->avatarImage());
    }
    // Delivery state is shown only for the user's own messages.
    if (isSender())
        showDeliveryState();
    layoutCell();
}

void LumoBaseMessageCell::showDeliveryState()
{
    // The read label starts hidden and is shown again only for delivered messages that have been
    // read.
    hasRead()->hide();
    switch (model()->messageStatus()) {
    case MessageStatus::Delivering:
        statusButton()->hide();
        activity()->show();
        activity()->startAnimating();
        break;
    case MessageStatus::Delivered:
        statusButton()->hide();
        activity()->stopAnimating();
        hasRead()->setVisible(model()->isMessageRead());
        break;
    // Pending and failed messages both show the status button in place of the spinner.
    case MessageStatus::Pending:
    case MessageStatus::Failed:
        statusButton()->show();
        activity()->stopAnimating();
        activity()->hide();
        break;
    }
}

void LumoBaseMessageCell::resizeEvent(QResizeEvent *event)
{
    LumoMessageCell::resizeEvent(event);
    layoutCell();
}

void LumoBaseMessageCell::layoutCell()
{
    // Without a model there is nothing to place; setModel() lays the cell out again once a model
    // is set.
    if (!model())
        return;
    const QMetaObject *cls = metaObject();
    ensureClassDefaults(cls);
    const bool sent = isSender();
    const double avatarSize = number(cls, "avatarSize");
    const double nameHeight = number(cls, "messageNameHeight");
    const double radius = number(cls, "avatarCornerRadius");
    const double w = width();
    const double h = height();

    // Sent rows mirror the layout: the avatar sits at the right edge and the bubble to its left.
    const QRectF avatar(sent ? w - kGap - avatarSize : kGap, kGap, avatarSize, avatarSize);
    avatarView()->setGeometry(avatar.toAlignedRect());
    // A positive radius clips the avatar to a circle only when it is at least half the avatar
    // size; a smaller radius sets an empty region, which leaves no mask. With size 30, radius 15
    // gives a circle and 10 gives none.
    if (radius > 0) {
        QRegion round(
            avatar.toAlignedRect().translated(-avatar.topLeft().toPoint()), QRegion::Ellipse);
        avatarView()->setMask(radius * 2 >= avatarSize ? round : QRegion());
    } else {
        avatarView()->clearMask();
    }

    // The bubble: the name line above it, the row's gap below, its width from the content.
    LumoBubbleView *bubble = bubbleView();
    const QMarginsF margin = bubble->margin();
    const double maxWidth = number(cls, "bubbleMaxWidth");
    double bubbleWidth = maxWidth;
    // Width by body kind: images from the thumbnail size with the message cell's left margin, text
    // from its natural width up to the maximum, GIFs a fixed width, and anything else the maximum
    // width.
    if (kind() == BodyKind::Image) {
        const QMarginsF left
            = ClassStyle::value(&LumoMessageCell::staticMetaObject, "leftBubbleMargin")
                  .value<QMarginsF>();
        bubbleWidth = pictureBubbleWidth(model()->thumbnailImageSize(), left);
    } else if (kind() == BodyKind::Text && bubble->textLabel()) {
        // The lines laid out here are the ones the bubble draws.
        const double textWidth
            = bubble->textLabel()->naturalWidth(maxWidth - margin.left() - margin.right());
        // The text width is rounded up before the margins are added: with a maximum of 200,
        // margins of 12 and 12 and text of 101.3, the width is 126.
        bubbleWidth = std::min(maxWidth, std::ceil(textWidth) + margin.left() + margin.right());
    } else if (bubble->kind() == LumoBubbleView::Kind::Gif) {
        bubbleWidth = LumoBubbleView::kGifMaxWidth;
    }
    const double top = nameHeight;
    // The bubble fills the row below the name line and leaves the bottom gap; a row shorter than
    // both gives a height of 0 instead of a negative one.
    const double bubbleHeight = std::max(0.0, h - kBubbleBottomGap - top);
    const double bubbleLeft = sent ? avatar.left() - kGap - bubbleWidth : avatar.right() + kGap;
    bubble->setGeometry(QRectF(bubbleLeft, top, bubbleWidth, bubbleHeight).toAlignedRect());
    // The name label starts at the bubble's left edge on either side and has the same width.
    m_nameLabel->setGeometry(
        QRectF(sent ? bubbleLeft : avatar.right() + kGap, 0, bubbleWidth, nameHeight)
            .toAlignedRect());

    const QString background = sent ? QStringLiteral("sendBubbleBackgroundImage")
                                    : QStringLiteral("recvBubbleBackgroundImage");
    const QVariant image = ClassStyle::value(cls, background.toLatin1());
    // GIF bubbles get no background image. The caps come from the same key with "Caps" added, e.g.
    // sendBubbleBackgroundImageCaps.
    if (image.isValid() && bubble->kind() != LumoBubbleView::Kind::Gif) {
        const QVariant caps
            = ClassStyle::value(cls, (background + QStringLiteral("Caps")).toLatin1());
        bubble->backgroundImageView()->setImage(image.value<QImage>(), caps.value<QMargins>());
    }

    // The delivery state stands left of a sent bubble, centred on the row.
    const double statusSize = number(cls, "statusSize");
    const double activitySize = number(cls, "activitySize");
    // The status widgets end one gap left of the bubble's left edge and are centred vertically in
    // the row.
    const double right = bubbleLeft - kGap;
    statusButton()->setGeometry(
        QRectF(right - statusSize, (h - statusSize) / 2, statusSize, statusSize).toAlignedRect());
    statusButton()->setIconSize(QSize(int(statusSize), int(statusSize)));
    activity()->setGeometry(
        QRectF(right - activitySize, (h - activitySize) / 2, activitySize, activitySize)
            .toAlignedRect());
    // The read label has the status button's height and the same centre line.
    hasRead()->setGeometry(
        QRectF(right - kReadLabelWidth, (h - statusSize) / 2, kReadLabelWidth, statusSize)
            .toAlignedRect());
}
