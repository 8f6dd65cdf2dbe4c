#pragma once

#include "chat/kit/base/lumorefreshtableviewcontroller.h"
#include "chat/kit/contacts/iusermodel.h"

#include <optional>

class ContactListLoader;
class LumoUsersListViewController;

// What a host does when a contact is tapped. Answer true when handled: the list then opens
// nothing.
class LMUserListViewControllerDelegate
{
public:
    virtual ~LMUserListViewControllerDelegate() = default;
    virtual bool didSelectUserModel(LumoUsersListViewController *, const UserModelPtr &)
    {
        return false;
    }
};

// How a host shapes the list. Each answer is optional (std::nullopt: the list's own default).
class LMUserListViewControllerDataSource
{
public:
    virtual ~LMUserListViewControllerDataSource() = default;
    // The rows of section 0, the host's own (their cells come from a subclass).
    virtual std::optional<int> numberOfRowInUserListViewController(LumoUsersListViewController *)
    {
        return std::nullopt;
    }
    virtual std::optional<UserModelPtr> userModelForIndexPath(
        LumoUsersListViewController *, const IndexPath &)
    {
        return std::nullopt;
    }
    // A model of the host's own for a contact; nullptr leaves the contact out.
    virtual std::optional<UserModelPtr> modelForBuddy(
        LumoUsersListViewController *, const QString &)
    {
        return std::nullopt;
    }
};

// The contacts of the signed-in chat account in the server's order, without the names on its
// block list, one 50-point row each in section 1; section 0 belongs to the host. The list
// fetches when its view loads and on every header refresh; the latest refresh's answer wins and
// a failed fetch leaves the rows as they were. A tap opens a one-to-one chat titled by the
// contact's nickname. `dataArray()` holds section 1's UserModelPtr.
class LumoUsersListViewController : public LumoRefreshTableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoUsersListViewController)
public:
    // Fetches from the app's messaging client when no loader is given.
    explicit LumoUsersListViewController(
        ContactListLoader *loader = nullptr, QWidget *parent = nullptr);
    ~LumoUsersListViewController() override;

    // Not owned; a host clears them before it goes.
    LMUserListViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(LMUserListViewControllerDelegate *d) { m_delegate = d; }
    LMUserListViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(LMUserListViewControllerDataSource *d) { m_dataSource = d; }

    // Stored for a host; the list shows no search bar of its own.
    bool showSearchBar() const { return m_showSearchBar; }
    void setShowSearchBar(bool show) { m_showSearchBar = show; }
    QWidget *searchBar() const { return m_searchBar; }
    void setSearchBar(QWidget *searchBar) { m_searchBar = searchBar; }

    // Fetches the contacts again.
    void tableViewDidTriggerHeaderRefresh() override;

    UserModelPtr modelAt(const IndexPath &path);

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;

private:
    ContactListLoader *m_loader;
    LMUserListViewControllerDelegate *m_delegate = nullptr;
    LMUserListViewControllerDataSource *m_dataSource = nullptr;
    bool m_showSearchBar = false;
    QPointer<QWidget> m_searchBar;
};
