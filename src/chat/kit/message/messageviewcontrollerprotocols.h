#pragma once

#include "chat/kit/emotion/lumoemotion.h"
#include "chat/kit/model/imessagemodel.h"
#include "platform/ui/table/indexpath.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class LumoMessageViewController;
class QWidget;
class TableView;
class TableViewCell;

// What the chat screen asks of its owner. Every call is optional: the defaults below answer
// "not implemented" (a null cell, a 0 height, false for "handled"), and the screen then does
// its own thing.
class LumoMessageViewControllerDelegate
{
public:
    virtual ~LumoMessageViewControllerDelegate() = default;

    // A cell of the owner's for a message row (made without parent), or null for the screen's.
    virtual TableViewCell *cellForMessageModel(TableView *, const MessageModelPtr &)
    {
        return nullptr;
    }
    // The row height for the table's width; 0 leaves it to the screen.
    virtual double heightForMessageModel(
        LumoMessageViewController *, const MessageModelPtr &, double /*cellWidth*/)
    {
        return 0;
    }
    // A tap on a message; true when the owner handled it.
    virtual bool didSelectMessageModel(LumoMessageViewController *, const MessageModelPtr &)
    {
        return false;
    }
    // A tap on an avatar; true when the owner handled it.
    virtual bool didSelectAvatarMessageModel(LumoMessageViewController *, const MessageModelPtr &)
    {
        return false;
    }
    virtual void didSelectMoreView(LumoMessageViewController *, QWidget * /*moreView*/, int) { }
    // A recording event (0 start, 1 finish, 2 cancel, 3 drag inside, 4 drag outside); true
    // when the owner handles the recording view itself.
    virtual bool didSelectRecordView(LumoMessageViewController *, QWidget *, int /*eventType*/)
    {
        return false;
    }
    // The other party has read a listed message; true when the owner redraws it (otherwise the
    // table reloads).
    virtual bool didReceiveHasReadAckForModel(LumoMessageViewController *, const MessageModelPtr &)
    {
        return false;
    }
};

// What the chat screen takes from its owner; every call optional as above.
class LumoMessageViewControllerDataSource
{
public:
    virtual ~LumoMessageViewControllerDataSource() = default;

    // The text of a time row; nullopt: the date's relative text.
    virtual std::optional<QString> stringForDate(LumoMessageViewController *, const QDateTime &)
    {
        return std::nullopt;
    }
    // The model of a message row; null: the kit's own model.
    virtual MessageModelPtr modelForMessage(LumoMessageViewController *, const MessagePtr &)
    {
        return {};
    }
    // Whether a long press on the row does anything (false: nothing).
    virtual bool canLongPressRowAtIndexPath(LumoMessageViewController *, const IndexPath &)
    {
        return false;
    }
    // An allowed long press; true when the owner took it (the screen's menu does not show).
    virtual bool didLongPressRowAtIndexPath(LumoMessageViewController *, const IndexPath &)
    {
        return false;
    }
    // Whether an arriving message is marked read; nullopt: the screen's own rule.
    virtual std::optional<bool> shouldMarkMessagesAsRead(LumoMessageViewController *)
    {
        return std::nullopt;
    }
    // Whether to acknowledge reading a message; nullopt: the screen's own rule.
    virtual std::optional<bool> shouldSendHasReadAckForMessage(
        LumoMessageViewController *, const MessagePtr &, bool /*read*/)
    {
        return std::nullopt;
    }
    // Whether the row is a big expression drawn by LumoCustomMessageCell.
    virtual bool isEmotionMessage(LumoMessageViewController *, const MessageModelPtr &)
    {
        return false;
    }
    // For a big-expression row: the emotion whose animated picture it shows; nullopt leaves
    // the model's picture as it is.
    virtual std::optional<LumoEmotion> emotionURL(
        LumoMessageViewController *, const MessageModelPtr &)
    {
        return std::nullopt;
    }
    // The sets of the emotion keyboard; nullopt: the kit's emoji.
    virtual std::optional<QList<LumoEmotionManager>> emotionManagers(LumoMessageViewController *)
    {
        return std::nullopt;
    }
    // The extension sent with a big expression; nullopt: its id and the big-expression mark.
    virtual std::optional<QJsonObject> emotionExt(LumoMessageViewController *, const LumoEmotion &)
    {
        return std::nullopt;
    }
};
