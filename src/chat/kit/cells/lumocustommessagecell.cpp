/*
 * Fills a message row's bubble with a bare animated picture instead of the per-kind content. The
 * base cell calls these overrides once the custom-bubble test answers true: first to build the
 * bubble with a placeholder picture, then for each model to show its picture, and when styling to
 * apply the margins.
 */
#include "chat/kit/cells/lumocustommessagecell.h"

#include "chat/kit/kitresources.h"
#include "chat/kit/views/lumobubbleview.h"
#include "platform/ui/imageview.h"

LumoCustomMessageCell::LumoCustomMessageCell(
    const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent)
    : LumoBaseMessageCell(reuseIdentifier, model, parent)
{ }

LumoCustomMessageCell::~LumoCustomMessageCell() = default;

QString LumoCustomMessageCell::cellIdentifierWithModel(const IMessageModel &model)
{
    // The identifier depends only on direction, so every custom row of one direction shares one
    // reuse pool, apart from the per-kind pools.
    return gifCellIdentifier(model.isSender());
}

void LumoCustomMessageCell::setCustomBubbleView(const IMessageModel &)
{
    bubbleView()->setupGifBubbleView();
    bubbleView()->imageView()->setImage(kitImage(QStringLiteral("imageDownloadFail")));
}

void LumoCustomMessageCell::setCustomModel(const IMessageModel &model)
{
    ImageView *picture = bubbleView()->imageView();
    // The controller puts the animated expression in the model's picture.
    showPicture(picture, model.image(), model.fileURLPath(), model.failImageName());
}

void LumoCustomMessageCell::updateCustomBubbleViewMargin(
    const QMarginsF &margin, const IMessageModel &)
{
    bubbleView()->updateMargin(margin);
}
