#pragma once

#include "chat/kit/message/lumomessageviewcontroller.h"

// The learner's feedback chat with customer service ("意见反馈"). On opening it makes sure the
// chat client is logged in (a busy indicator blocks touches meanwhile) and sends the learner's
// hidden sender information first; a failed login says "初始化失败" and closes the screen. Text
// rows use CustomMessageCell; everything else is the kit's.
class ChatViewController final : public LumoMessageViewController,
                                 public LumoMessageViewControllerDelegate,
                                 public LumoMessageViewControllerDataSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatViewController)
public:
    // Null for an empty chatter.
    static ChatViewController *create(const QString &chatter, int conversationType);
    ~ChatViewController() override;

    // Delegate.
    TableViewCell *cellForMessageModel(TableView *table, const MessageModelPtr &model) override;
    double heightForMessageModel(
        LumoMessageViewController *, const MessageModelPtr &model, double cellWidth) override;
    void didSelectMoreView(LumoMessageViewController *, QWidget *moreView, int index) override;

    // Data source.
    bool canLongPressRowAtIndexPath(LumoMessageViewController *, const IndexPath &) override;

protected:
    void viewDidLoad() override;

private:
    ChatViewController(const QString &chatter, int conversationType);
    void loggedIn();
};
