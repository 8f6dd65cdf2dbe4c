/*
 * Declares the big-expression row. It answers true to the base cell's custom-bubble test for every
 * model, so building, filling and margins all go through its three overrides. kRowHeight is a
 * public fixed row height for callers to use.
 */
#pragma once

#include "chat/kit/cells/lumobasemessagecell.h"

// A big expression: a bare animated picture (at most 100 wide) in a row 100 high.
class LumoCustomMessageCell : public LumoBaseMessageCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoCustomMessageCell)
public:
    static constexpr double kRowHeight = 100;

    LumoCustomMessageCell(
        const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent = nullptr);
    ~LumoCustomMessageCell() override;

    static QString cellIdentifierWithModel(const IMessageModel &model);

protected:
    bool isCustomBubbleView(const IMessageModel &) const override { return true; }
    void setCustomBubbleView(const IMessageModel &model) override;
    void setCustomModel(const IMessageModel &model) override;
    void updateCustomBubbleViewMargin(const QMarginsF &margin, const IMessageModel &) override;
};
