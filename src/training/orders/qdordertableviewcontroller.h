#pragma once

#include "shell/screens/qduitableviewcontroller.h"

#include <QList>
#include <QSharedPointer>

#include <array>
#include <functional>

class SegmentedControl;
class planOrderModel;

// The learner's orders ("我的订单页面"): unpaid orders, which can be paid or deleted, and paid
// orders, on two tabs. Each tab loads from the server when it is chosen; the table follows the
// chosen tab at once, so no row reads another tab's orders. Scrolling a tab to its end asks for
// its next 30 orders. Paying opens the order screen through the segue "detail"; after a
// confirmed payment the unpaid tab loads again. willDismiss runs whenever the list is about to
// go from the screen (also under a pushed order screen).
class QDOrderTableViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDOrderTableViewController)
public:
    using Orders = QList<QSharedPointer<planOrderModel>>;
    static constexpr int kUnpaidTab = 0;
    static constexpr int kPaidTab = 1;
    static constexpr char kDetailSegue[] = "detail";
    static constexpr char kEmptyText[] = "你还没有订单记录";

    explicit QDOrderTableViewController(QWidget *parent = nullptr);
    ~QDOrderTableViewController() override;

    void setWillDismiss(std::function<void()> willDismiss)
    {
        m_willDismiss = std::move(willDismiss);
    }

    const Orders &orderNeedPayArr() const { return m_orders[kUnpaidTab]; }
    const Orders &orderPaidArr() const { return m_orders[kPaidTab]; }
    // The orders of the chosen tab.
    const Orders &selectedOrders() const;
    int selectedTab() const;
    SegmentedControl *selectView() const { return m_selectView; }

    QString pageName() const override;
    // A pull reloads the chosen tab.
    void reloadData() override;

    // Chooses the tab of `index` (0 unpaid, any other paid) and loads its first page.
    void onSelectChange(int index);
    // Asks whether to delete `order`; "确定" deletes it on the server, then from the list.
    void onTapDelete(const QSharedPointer<planOrderModel> &order);
    // Opens the order screen for `order` (segue "detail").
    void payOrder(const QSharedPointer<planOrderModel> &order);

    qreal autoInsetsTop() const override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    bool loadMoreShouldTrigger(WLoadMore *loadMore) override;
    void loadMoreDidTriggered(WLoadMore *loadMore) override;

signals:
    // A page of a tab arrived (or failed).
    void ordersLoaded(int tab, bool ok);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    // Loads page `offset` of `tab`; a first page replaces the tab's orders, a later one adds.
    void load(int tab, qint64 offset, std::function<void(bool ok)> done = {});
    void showOrders();
    void layoutList();

    std::array<Orders, 2> m_orders;
    std::array<bool, 2> m_hasMore {false, false};
    std::array<int, 2> m_generation {0, 0}; // a tab's replies older than its last load are dropped
    std::function<void()> m_willDismiss;
    QWidget *m_tabBar = nullptr;
    SegmentedControl *m_selectView = nullptr;
    QSharedPointer<planOrderModel> m_orderToPay;
};
