#pragma once

#include "kit/list/sxtableviewcontroller.h"
#include "shell/screens/qdpagenames.h"

#include <chrono>

class QLabel;

// Base of the product's table screens: a table over `viewModel`, with a pull-to-refresh control
// when needPull2Refresh() answers true and a load-more footer when needLoadMore() does, the
// list's freshness test (360 s), and the same analytics page logging as QDViewController.
//
// A pull calls reloadData(). Subclasses replace it with their own loading and end the refresh
// themselves (refreshData()); the base shows "刷新中" and ends the refresh half a second later
// without loading anything.
class QDUITableViewController : public SXTableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDUITableViewController)
public:
    static constexpr std::chrono::seconds kFreshness {360};
    static constexpr std::chrono::milliseconds kBaseRefreshDelay {500};

    explicit QDUITableViewController(QWidget *parent = nullptr);

    virtual QString pageName() const;

    void reloadData() override;
    // Ends the refresh control's refreshing.
    void refreshData();
    // The refresh control's title ("刷新中" once a base pull ran); empty without a control.
    QString refreshTitle() const;

    // Whether the list's data is older than 360 s (also when it has no key or no stamp).
    bool needRefresh();
    void updateCacheTime();

    // Grouped tables show no section footers.
    qreal heightForFooter(TableView *table, int section) override;

    bool shouldAutorotate() const { return true; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const
    {
        return Qt::PortraitOrientation;
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Gates "NeedLoginPushSegue" with the login gate.
    bool shouldPerformSegue(const QString &identifier, QObject *sender) override;
    // The refresh control's pull runs reloadData().
    void onRefresh() override;

    void setRefreshTitle(const QString &title);

private:
    void placeRefreshTitle();

    QDPageLog m_pageLog;
    QLabel *m_refreshTitle = nullptr;
};
