#pragma once

#include "chat/kit/base/lumorefreshtableviewcontroller.h"
#include "chat/kit/conversation/conversationrows.h"

#include <QMetaObject>

#include <optional>

class LumoConversationListViewController;
class MessagingClient;

// What a host does when a row is tapped. Answer true when handled: the list then opens nothing.
class LumoConversationListViewControllerDelegate
{
public:
    virtual ~LumoConversationListViewControllerDelegate() = default;
    virtual bool didSelectConversationModel(
        LumoConversationListViewController *, const ConversationModelPtr &)
    {
        return false;
    }
};

// How a host shapes the rows. Each answer is optional (std::nullopt: the list's own default).
class LumoConversationListViewControllerDataSource
{
public:
    virtual ~LumoConversationListViewControllerDataSource() = default;
    // A model of the host's own; nullptr leaves the conversation out.
    virtual std::optional<ConversationModelPtr> modelForConversation(
        LumoConversationListViewController *, const ConversationInfo &)
    {
        return std::nullopt;
    }
    virtual std::optional<QString> latestMessageTitleForConversationModel(
        LumoConversationListViewController *, const ConversationModelPtr &)
    {
        return std::nullopt;
    }
    virtual std::optional<QString> latestMessageTimeForConversationModel(
        LumoConversationListViewController *, const ConversationModelPtr &)
    {
        return std::nullopt;
    }
};

// The conversations of the signed-in chat account, newest first, one 60-point row each. A tap
// opens the conversation's chat screen; a left swipe offers to delete it with its messages.
//
// The list loads nothing by itself: the host switches the pull-to-refresh header on or calls
// tableViewDidTriggerHeaderRefresh(). While on screen it follows the account's group list;
// arriving messages leave it as it is. `dataArray()` holds the rows' ConversationModelPtr.
class LumoConversationListViewController : public LumoRefreshTableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoConversationListViewController)
public:
    // Over the app's messaging client when none is given.
    explicit LumoConversationListViewController(
        MessagingClient *client = nullptr, QWidget *parent = nullptr);
    ~LumoConversationListViewController() override;

    // Not owned; a host clears them before it goes.
    LumoConversationListViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoConversationListViewControllerDelegate *d) { m_delegate = d; }
    LumoConversationListViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(LumoConversationListViewControllerDataSource *d) { m_dataSource = d; }

    const ConversationRows &rows() const { return m_rows; }

    // Loads every row again from the client's store, newest first.
    void tableViewDidTriggerHeaderRefresh() override;
    // Puts the rows back in the newest-first order and shows them.
    void refreshAndSortView();
    void registerNotifications();
    void unregisterNotifications();
    // The client's group list changed.
    void didUpdateGroupList();

    // The default texts of a row's latest message.
    QString latestMessageTitleForConversationModel(const ConversationModelPtr &model) const;
    QString latestMessageTimeForConversationModel(const ConversationModelPtr &model) const;

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    bool canEditRow(TableView *table, const IndexPath &path) override;
    void commitEditingStyle(
        TableView *table, TableViewEditingStyle style, const IndexPath &path) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showRows();

    MessagingClient *m_client;
    ConversationRows m_rows;
    LumoConversationListViewControllerDelegate *m_delegate = nullptr;
    LumoConversationListViewControllerDataSource *m_dataSource = nullptr;
    QMetaObject::Connection m_groupListConnection;
};
