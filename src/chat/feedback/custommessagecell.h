#pragma once

#include "chat/kit/cells/lumobasemessagecell.h"

// The feedback chat's text row: the app's own avatar ("chatListCellHead"), 30 points and
// square, and for a big expression (an "em_emotion" text) the animated-picture bubble in a row
// 100 high.
class CustomMessageCell final : public LumoBaseMessageCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomMessageCell)
public:
    static constexpr double kBigExpressionHeight = 100;

    CustomMessageCell(
        const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent = nullptr);
    ~CustomMessageCell() override;

    static bool isBigExpression(const IMessageModel &model);
    static QString cellIdentifierWithModel(const IMessageModel &model);
    static double cellHeightWithModel(IMessageModel &model);

protected:
    bool isCustomBubbleView(const IMessageModel &model) const override;
    void setCustomBubbleView(const IMessageModel &model) override;
    void setCustomModel(const IMessageModel &model) override;
    void updateCustomBubbleViewMargin(const QMarginsF &margin, const IMessageModel &) override;
};
