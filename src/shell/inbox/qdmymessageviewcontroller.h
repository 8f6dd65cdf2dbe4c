#pragma once

#include "shell/screens/qduitableviewcontroller.h"

class MyMsgCell;
class QDMsgViewModel;

// The inbox ("我的消息"): one row per message; a tap opens its text. Opening an unread message
// (have_read 0) marks it read, and its dot turns grey once the server confirms. An empty inbox
// shows the placeholder "还没有消息"; a failed request shows the placeholder with its error text.
class QDMyMessageViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMyMessageViewController)
public:
    // The segue from a row to the message's text.
    static constexpr char kShowMessageSegue[] = "showMessage";
    static constexpr char kEmptyText[] = "还没有消息";

    explicit QDMyMessageViewController(QWidget *parent = nullptr);

    QDMsgViewModel *msgViewModel() const { return m_viewModel; }

    void reloadData() override;
    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

signals:
    void messagesLoaded(bool ok);
    void messageMarked(const QString &messageId);

protected:
    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    QDMsgViewModel *m_viewModel = nullptr;
};
