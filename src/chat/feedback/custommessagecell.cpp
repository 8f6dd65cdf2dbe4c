#include "chat/feedback/custommessagecell.h"

#include "chat/kit/views/lumobubbleview.h"
#include "kit/cache/sximagecache.h"
#include "platform/ui/imageview.h"

CustomMessageCell::CustomMessageCell(
    const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent)
    : LumoBaseMessageCell(reuseIdentifier, model, parent)
{
    buildBubble();
}

CustomMessageCell::~CustomMessageCell() = default;

bool CustomMessageCell::isBigExpression(const IMessageModel &model)
{
    const MessagePtr message = model.message();
    return model.bodyType() == BodyKind::Text && message
        && message->ext.contains(QStringLiteral("em_emotion"))
        && !message->ext.value(QStringLiteral("em_emotion")).isNull();
}

QString CustomMessageCell::cellIdentifierWithModel(const IMessageModel &model)
{
    if (isBigExpression(model))
        return gifCellIdentifier(model.isSender());
    return LumoMessageCell::cellIdentifierWithModel(model);
}

double CustomMessageCell::cellHeightWithModel(IMessageModel &model)
{
    if (isBigExpression(model))
        return kBigExpressionHeight;
    return LumoBaseMessageCell::cellHeightWithModel(model, &staticMetaObject);
}

bool CustomMessageCell::isCustomBubbleView(const IMessageModel &model) const
{
    return isBigExpression(model);
}

// Customer service may send a big expression: it shows in the animated-picture bubble, with
// the model's picture when it has one.
void CustomMessageCell::setCustomBubbleView(const IMessageModel &)
{
    bubbleView()->setupGifBubbleView();
}

void CustomMessageCell::setCustomModel(const IMessageModel &model)
{
    avatarView()->setImage(SXImageCache::imageNamed(QStringLiteral("chatListCellHead")));
    showPicture(
        bubbleView()->imageView(), model.image(), model.fileURLPath(), model.failImageName());
}

void CustomMessageCell::updateCustomBubbleViewMargin(const QMarginsF &margin, const IMessageModel &)
{
    bubbleView()->updateMargin(margin);
}
