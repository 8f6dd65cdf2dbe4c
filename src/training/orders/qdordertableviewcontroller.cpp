#include "training/orders/qdordertableviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/style.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "training/orders/ordergoods.h"
#include "training/orders/orderlistcells.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/showchildren.h"
#include "training/trainingstyle.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
constexpr int kSegmentHeight = 44;

// Serves the chosen tab's orders, one section each.
class OrderListDataSource final : public SXTableViewDataSource
{
public:
    OrderListDataSource(SXTableView *table, QDOrderTableViewController *screen)
        : SXTableViewDataSource(table)
        , m_screen(screen)
    { }
    int numberOfSections(TableView *) override { return int(m_screen->selectedOrders().size()); }
    int numberOfRows(TableView *, int) override { return 1; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        const auto order = m_screen->selectedOrders().value(path.section);
        if (m_screen->selectedTab() == QDOrderTableViewController::kUnpaidTab) {
            auto *cell = qobject_cast<_OrderCellNeedPay *>(table->dequeueReusableCell(
                QString::fromLatin1(_OrderCellNeedPay::kNeedPayIdentifier)));
            if (!cell) {
                cell = new _OrderCellNeedPay;
                QObject::connect(cell, &_OrderCellNeedPay::payTapped, m_screen,
                    &QDOrderTableViewController::payOrder);
                QObject::connect(cell, &_OrderCellNeedPay::deleteTapped, m_screen,
                    &QDOrderTableViewController::onTapDelete);
            }
            cell->setModel(order);
            return cell;
        }
        auto *cell = qobject_cast<_OrderCell *>(
            table->dequeueReusableCell(QString::fromLatin1(_OrderCell::kPaidIdentifier)));
        if (!cell)
            cell = new _OrderCell;
        cell->setModel(order);
        return cell;
    }

private:
    QDOrderTableViewController *m_screen;
};
} // namespace

QDOrderTableViewController::QDOrderTableViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"我的订单"_s);
    setNeedPull2Refresh(true);
    setNeedLoadMore(true);
}

QDOrderTableViewController::~QDOrderTableViewController()
{
    ProgressHUD::dismiss();
}

QString QDOrderTableViewController::pageName() const
{
    return u"我的订单页面"_s;
}

const QDOrderTableViewController::Orders &QDOrderTableViewController::selectedOrders() const
{
    return m_orders[selectedTab()];
}

int QDOrderTableViewController::selectedTab() const
{
    return m_selectView && m_selectView->selectedSegmentIndex() == kPaidTab ? kPaidTab : kUnpaidTab;
}

void QDOrderTableViewController::viewDidLoad()
{
    // The tabs on a bar of their own, which the orders scroll under.
    m_tabBar = new QWidget(this);
    m_tabBar->setAutoFillBackground(true);
    QPalette bar = m_tabBar->palette();
    bar.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
    m_tabBar->setPalette(bar);
    m_selectView = new SegmentedControl({u"未支付"_s, u"已支付"_s}, m_tabBar);
    m_selectView->setTintColor(Style::themeColor());
    m_selectView->setUnselectedTitleColor(TrainingStyle::segmentTitleColor());
    m_selectView->setSelectedSegmentIndex(kUnpaidTab);
    connect(m_selectView, &SegmentedControl::valueChanged, this,
        &QDOrderTableViewController::onSelectChange);
    QDUITableViewController::viewDidLoad();
    dataSource(); // made on first use: the table's rows come from it
    tableView()->setAllowsSelection(false);
    QPalette p = tableView()->palette();
    p.setColor(QPalette::Window, QColor(0xf7, 0xf7, 0xf7));
    tableView()->setPalette(p);
    showMadeChildren(this);
    layoutList(); // the screen may have its size already
    onSelectChange(kUnpaidTab);
}

void QDOrderTableViewController::resizeEvent(QResizeEvent *event)
{
    QDUITableViewController::resizeEvent(event);
    layoutList();
}

void QDOrderTableViewController::layoutList()
{
    if (!m_selectView)
        return;
    m_tabBar->setGeometry(0, 0, width(), kSegmentHeight);
    m_selectView->setGeometry(12, 7, width() - 24, kSegmentHeight - 14);
    m_tabBar->raise();
}

qreal QDOrderTableViewController::autoInsetsTop() const
{
    // The tabs sit over the top of the table.
    return QDUITableViewController::autoInsetsTop() + kSegmentHeight;
}

SXTableViewDataSource *QDOrderTableViewController::makeDataSource(SXTableView *table)
{
    return new OrderListDataSource(table, this);
}

void QDOrderTableViewController::viewWillDisappear(bool animated)
{
    QDUITableViewController::viewWillDisappear(animated);
    if (m_willDismiss)
        m_willDismiss();
}

void QDOrderTableViewController::reloadData()
{
    // A pull reloads the tab on screen (the base would only show its title and load nothing).
    load(selectedTab(), 0);
}

void QDOrderTableViewController::onSelectChange(int index)
{
    const int tab = index == kPaidTab ? kPaidTab : kUnpaidTab;
    if (m_selectView->selectedSegmentIndex() != tab)
        m_selectView->setSelectedSegmentIndex(tab);
    // The table shows the chosen tab's orders at once, not the other tab's until the reply.
    showOrders();
    load(tab, 0);
}

void QDOrderTableViewController::load(int tab, qint64 offset, std::function<void(bool)> done)
{
    if (offset == 0) {
        ++m_generation[tab];
        if (RefreshControl *control = refreshView())
            control->beginRefreshing();
    }
    const int generation = m_generation[tab];
    QDMapiNet::orderList(tab, offset, this,
        [this, tab, offset, generation, done = std::move(done)](
            SXNetOperation *, const Orders &orders, const QString &errorText) {
            if (generation != m_generation[tab])
                return; // the tab was loaded again since
            refreshData();
            const bool ok = errorText.isNull();
            if (!ok) {
                ProgressHUD::showErrorWithStatus(errorText);
            } else {
                if (offset == 0)
                    m_orders[tab] = orders;
                else
                    m_orders[tab] += orders;
                m_hasMore[tab] = orders.size() >= QDMapiNet::kOrderPageSize;
            }
            if (tab == selectedTab())
                showOrders();
            if (done)
                done(ok);
            emit ordersLoaded(tab, ok);
        });
}

void QDOrderTableViewController::showOrders()
{
    tableView()->reloadData();
    if (selectedOrders().isEmpty())
        showError(this, QString::fromUtf8(kEmptyText));
    else
        hideError(this);
}

qreal QDOrderTableViewController::heightForRow(TableView *, const IndexPath &path)
{
    return _OrderCell::heightForOrder(selectedOrders().value(path.section).data());
}

qreal QDOrderTableViewController::heightForHeader(TableView *, int)
{
    return 8;
}

bool QDOrderTableViewController::loadMoreShouldTrigger(WLoadMore *)
{
    return m_hasMore[selectedTab()] && tableView()->contentSize().height() > tableView()->height();
}

void QDOrderTableViewController::loadMoreDidTriggered(WLoadMore *loadMore)
{
    const int tab = selectedTab();
    QPointer<WLoadMore> guard(loadMore);
    load(tab, m_orders[tab].size(), [this, guard](bool ok) {
        if (guard)
            guard->finishLoading();
        emit loadMoreFinished(ok);
    });
}

void QDOrderTableViewController::onTapDelete(const QSharedPointer<planOrderModel> &order)
{
    if (!order)
        return;
    AlertView::showAlert(
        u"提醒"_s, u"确定删除订单"_s, u"取消"_s, {u"确定"_s}, this, [this, order](int index) {
            if (index != 1) {
                ProgressHUD::dismiss();
                return;
            }
            ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
            const QString id = order->id;
            QDMapiNet::orderDelete(
                id, this, [this, id](SXNetOperation *, bool, const QString &errorText) {
                    if (!errorText.isNull()) {
                        ProgressHUD::showErrorWithStatus(errorText);
                        return;
                    }
                    ProgressHUD::dismiss();
                    OrderGoods::forget(id);
                    // The order of that id, wherever a reload has put it since the tap.
                    m_orders[kUnpaidTab].removeIf(
                        [&id](const auto &each) { return each && each->id == id; });
                    showOrders();
                });
        });
}

void QDOrderTableViewController::payOrder(const QSharedPointer<planOrderModel> &order)
{
    if (!order)
        return;
    m_orderToPay = order;
    triggerSegue(QString::fromLatin1(kDetailSegue), this);
}

void QDOrderTableViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    QDUITableViewController::prepareForSegue(segue, sender);
    auto *detail = qobject_cast<QDOrderViewController *>(segue.destination);
    const QSharedPointer<planOrderModel> order = std::exchange(m_orderToPay, {});
    if (segue.identifier != QLatin1String(kDetailSegue) || !detail || !order)
        return;
    // The last item's picture stays, as each one is given in turn.
    for (const auto &item : std::as_const(order->items))
        if (item)
            detail->setImagUrl(item->image_url.toString());
    detail->setModel(order);
    detail->setOrders({order->items.cbegin(), order->items.cend()});
    const QPointer<QDOrderTableViewController> self(this);
    const QPointer<QDOrderViewController> screen(detail);
    detail->setOnCancle([self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    detail->setOnPaid([self](bool paid) {
        if (!paid || !self)
            return;
        if (self->navigationController())
            self->navigationController()->popViewController(true);
        // The order is paid now: the unpaid tab must not offer it again.
        self->load(kUnpaidTab, 0);
    });
}
