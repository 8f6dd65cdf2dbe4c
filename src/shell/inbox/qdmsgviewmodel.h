#pragma once

#include "kit/list/sxviewmodel.h"

#include <functional>

class MyMessagelistModel;

// The inbox: the signed-in learner's messages in the server's order (no disk snapshot).
class QDMsgViewModel final : public SXViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMsgViewModel)
public:
    explicit QDMsgViewModel(QObject *parent = nullptr);

    // Asks "message_list". objs becomes the messages received (empty after a failure); the
    // completion gets them, and the request's error text when it failed.
    void loadData(LoadComplete complete) override;
    bool hasMore() const override { return false; }

    // Asks "message_read" for `messageId`; `succ` runs with true only when the server accepted
    // it. A failure reports nothing, so the message stays unread.
    void markeViewd(const QString &messageId, std::function<void(bool)> succ);

    QSharedPointer<MyMessagelistModel> messageAt(int index) const;
};
