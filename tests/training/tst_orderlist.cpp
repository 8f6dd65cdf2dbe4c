// The order list: its two tabs on the server, deleting, paying, paging and a learner without a
// training account.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/waits.h"
#include "training/orders/orderlistcells.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/registertrainingscreens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Each of the `items` lines costs 10.5, so amount is 10.5 × items: 2 items give 21, shown as
// "总价21.00元". The order number is "NO-" plus the id, and status defaults to 0.
QJsonObject order(const QString &id, int items, int status = 0)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i)
        list.append(QJsonObject {{u"price"_s, 10.5}, {u"goods_name"_s, u"课程%1"_s.arg(i)}});
    return {{u"id"_s, id}, {u"no"_s, QString(u"NO-"_s + id)},
        {u"created_at"_s, u"2024-05-10 10:30:15"_s}, {u"amount"_s, 10.5 * items},
        {u"status"_s, status}, {u"items"_s, list}};
}

// Wraps the orders in a reply with ret 0 and a "list" array, which is the shape every order_list
// reply in these tests takes.
QByteArray listReply(const QList<QJsonObject> &orders)
{
    QJsonArray list;
    for (const auto &o : orders)
        list.append(o);
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, list}}).toJson();
}

void tapTab(struct Orders &f, int tab);

// Holds the screen under test and the PhoneStack that shows it; the stack goes when the fixture
// goes.
struct Orders : TrainingFixture
{
    // Each call builds a fresh screen. Tests connect their ordersLoaded spy in the same statement,
    // before the first reply can arrive.
    QDOrderTableViewController *open()
    {
        screen = new QDOrderTableViewController;
        stack = std::make_unique<PhoneStack>(screen);
        return screen;
    }
    // Each order is its own section with one row, so the section is the order's index. Returns
    // null if that row is not an _OrderCell.
    _OrderCell *cell(int section) const
    {
        return qobject_cast<_OrderCell *>(screen->tableView()->cellForRow({section, 0}));
    }
    QDOrderTableViewController *screen = nullptr;
    std::unique_ptr<PhoneStack> stack;
};
// Clicks the centre of the tab's segment, so the switch goes through the control's own mouse
// handling.
void tapTab(Orders &f, int tab)
{
    SegmentedControl *segment = f.screen->selectView();
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->segmentRect(tab).center());
}
} // namespace

class TestOrderList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void unpaidTabShowsItsOrders()
    {
        Orders f;
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"a"_s, 2), order(u"b"_s, 0, 2)}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // The first load asks for the unpaid tab, sent as order_status 0.
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).last().query.value(u"order_status"_s), u"0"_s);
        QCOMPARE(f.screen->orderNeedPayArr().size(), 2);
        QCOMPARE(f.screen->tableView()->numberOfSections(), 2);
        _OrderCell *first = f.cell(0);
        QVERIFY(first);
        QCOMPARE(first->orderNoLabel()->text(), u"订单号:NO-a"_s);
        QCOMPARE(first->orderInfoLabel()->text(), u"共2门 总价21.00元"_s);
        QCOMPARE(first->orderCreateAtLabel()->text(), u"下单时间:2024-05-10 10:30:15"_s);
        QCOMPARE(first->lineViews().size(), 2);
        // Row height is 88 per item line plus 82. Order a has 2 lines, giving 258; order b has
        // none, giving 82.
        QCOMPARE(f.screen->tableView()->rectForRow({0, 0}).height(), 88.0 * 2 + 82);
        QCOMPARE(f.screen->tableView()->rectForRow({1, 0}).height(), 82.0);
        auto *second = qobject_cast<_OrderCellNeedPay *>(f.cell(1));
        QVERIFY(second);
        // Order b is an unpaid-tab cell even though its status is 2.
        QCOMPARE(second->statusLabel()->text(), QString()); // status 2 has no text
        QVERIFY(f.stack->window.grabScreenshot(u"orders-unpaid.png"_s));
    }

    // The table follows the chosen tab at once: while the paid tab's reply is on its way, no row
    // reads the other tab's orders, and a late reply of the tab left behind stays off the table.
    void tabSwitchShowsOnlyTheChosenTab()
    {
        Orders f;
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"a"_s, 1), order(u"b"_s, 1)}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // The paid tab's request is held unanswered, so the checks below see the table before its
        // reply.
        f.server.holdReplies(u"/api/order_list"_s);
        tapTab(f, QDOrderTableViewController::kPaidTab);
        // The switch empties the table at once and shows the placeholder, not the unpaid orders.
        QCOMPARE(f.screen->tableView()->numberOfSections(), 0);
        QCOMPARE(errorView(f.screen)->msg(), u"你还没有订单记录"_s);
        // The test expects the held request to get this paid list once released.
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"p"_s, 3, 5)}));
        f.server.releaseHeld();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // The paid tab asks with order_status 1.
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).last().query.value(u"order_status"_s), u"1"_s);
        QCOMPARE(f.screen->tableView()->numberOfSections(), 1);
        // Rows of the paid tab are plain _OrderCell, without pay or delete buttons.
        QVERIFY(!qobject_cast<_OrderCellNeedPay *>(f.cell(0)));
        QCOMPARE(f.cell(0)->orderNoLabel()->text(), u"订单号:NO-p"_s);

        // Back to the unpaid tab and away again before its reply.
        f.server.holdReplies(u"/api/order_list"_s);
        // Both taps fall while replies are held, so one unpaid and one paid request wait together.
        tapTab(f, QDOrderTableViewController::kUnpaidTab);
        tapTab(f, QDOrderTableViewController::kPaidTab);
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"p"_s, 3, 5)}));
        f.server.releaseHeld();
        // Each released request fires ordersLoaded: 2 earlier loads plus these 2 make 4. The
        // chosen tab stays paid whichever reply lands last.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 4, TestWaits::kTryMs);
        QCOMPARE(f.screen->selectedTab(), int(QDOrderTableViewController::kPaidTab));
        QCOMPARE(f.screen->tableView()->numberOfSections(), 1);
        QCOMPARE(f.cell(0)->orderNoLabel()->text(), u"订单号:NO-p"_s);
    }

    // A pull reloads the tab on screen from the server and ends when its reply is in.
    void pullReloadsTheTabOnScreen()
    {
        Orders f;
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"p"_s, 1, 5)}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        tapTab(f, QDOrderTableViewController::kPaidTab);
        // The paid tab's own load makes the second ordersLoaded.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, TestWaits::kTryMs);
        const auto before = f.requestsTo(u"/api/order_list"_s).size();
        f.server.setJson(
            u"/api/order_list"_s, listReply({order(u"p"_s, 1, 5), order(u"q"_s, 2, 5)}));
        // Stands in for a pull gesture: the refresh control is started, then its start signal is
        // emitted by hand.
        f.screen->refreshView()->beginRefreshing();
        emit f.screen->refreshView()->refreshStarted();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 3, TestWaits::kTryMs);
        // The pull sends exactly one request, for the tab on screen (order_status 1 below).
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).size(), before + 1);
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).last().query.value(u"order_status"_s), u"1"_s);
        QCOMPARE(f.screen->tableView()->numberOfSections(), 2);
        // The refresh ends when its reply is in.
        QVERIFY(!f.screen->refreshView()->isRefreshing());
    }

    // A delete removes the order of the id tapped, wherever a reload put it meanwhile.
    void deleteRemovesTheOrderTapped()
    {
        Orders f;
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"a"_s, 1), order(u"b"_s, 1)}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        f.server.setJson(u"/api/delete_order"_s, R"({"ret":0})");
        // The delete reply is held so a reload can land before it.
        f.server.holdReplies(u"/api/delete_order"_s);
        // Section 1 is order b.
        auto *row = qobject_cast<_OrderCellNeedPay *>(f.cell(1));
        QTest::mouseClick(row->delButton(), Qt::LeftButton);
        QCOMPARE(AlertView::current()->title(), u"提醒"_s);
        QCOMPARE(AlertView::current()->message(), u"确定删除订单"_s);
        // Button 1 goes ahead with the delete, as the request checked below shows.
        AlertView::current()->pressButton(1);
        QVERIFY(f.waitForRequests(u"/api/delete_order"_s, 1));
        // The delete sends the tapped order's id as the form field order_id.
        QCOMPARE(f.requestsTo(u"/api/delete_order"_s).first().form.value(u"order_id"_s), u"b"_s);

        // Meanwhile the tab reloads with a new order first.
        f.server.setJson(u"/api/order_list"_s,
            listReply({order(u"new"_s, 1), order(u"a"_s, 1), order(u"b"_s, 1)}));
        // Reloads the unpaid tab directly. Order b moves from section 1 to 2, and "new" takes the
        // top.
        f.screen->onSelectChange(QDOrderTableViewController::kUnpaidTab);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        f.server.releaseHeld();
        // Once the delete's reply comes in, b is removed by its id, not by the section it sat in:
        // new and a remain.
        QTRY_COMPARE_WITH_TIMEOUT(f.screen->orderNeedPayArr().size(), 2, TestWaits::kTryMs);
        QCOMPARE(f.screen->orderNeedPayArr().at(0)->id, u"new"_s);
        QCOMPARE(f.screen->orderNeedPayArr().at(1)->id, u"a"_s);
        QCOMPARE(f.screen->tableView()->numberOfSections(), 2);

        // Deleting the last ones leaves the placeholder.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(
                qobject_cast<_OrderCellNeedPay *>(f.cell(0))->delButton(), Qt::LeftButton);
            AlertView::current()->pressButton(1);
            QTRY_COMPARE_WITH_TIMEOUT(f.screen->orderNeedPayArr().size(), 1 - i, TestWaits::kTryMs);
        }
        // The empty list shows the placeholder visibly.
        QCOMPARE(errorView(f.screen)->msg(), u"你还没有订单记录"_s);
        QVERIFY(!errorView(f.screen)->isHidden());
    }

    // Without a training account the list hears "未绑定培训账号" once: the refresh ends and the
    // placeholder shows; nothing is sent.
    void withoutTrainingAccount()
    {
        Orders f;
        // Resetting the fixture's internal member leaves the learner without a training account,
        // as the HUD text below shows.
        f.internal.reset();
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // No second ordersLoaded comes within 200 ms: the learner hears the message once.
        QVERIFY(!loaded.wait(200));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(ProgressHUD::status(), u"未绑定培训账号"_s);
        QVERIFY(!f.screen->refreshView()->isRefreshing());
        QCOMPARE(errorView(f.screen)->msg(), u"你还没有订单记录"_s);
        // Not even the first load reaches the server.
        QVERIFY(f.server.requests().isEmpty());
    }

    // Paying an order from the list: the order screen gets it; once the server confirms the
    // payment the screen goes and the unpaid tab loads again, so the order is not offered twice.
    void paidOrderLeavesTheUnpaidTab()
    {
        Orders f;
        // Registers the training screens so the pay button can open QDOrderViewController.
        // ScreenRegistry::clear at the end removes them again.
        registerTrainingScreens();
        // Services takes ownership of the client; the raw pointer is kept only to answer payments.
        auto *payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
        QJsonObject unpaid = order(u"a"_s, 2);
        // Gives the order a payment text to send.
        unpaid.insert(u"ali_payinfo"_s, u"out_trade_no=\"NO-a\""_s);
        f.server.setJson(u"/api/order_list"_s, listReply({unpaid}));
        int dismissals = 0;
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        // Counts how often the list is told it is going away.
        f.screen->setWillDismiss([&dismissals] { ++dismissals; });
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QTest::mouseClick(
            qobject_cast<_OrderCellNeedPay *>(f.cell(0))->payButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDOrderViewController *>(f.stack->nav->topViewController()),
            TestWaits::kTryMs);
        // Opening the order screen dismisses the list exactly once.
        QCOMPARE(dismissals, 1); // the list went under the order screen
        auto *screen = qobject_cast<QDOrderViewController *>(f.stack->nav->topViewController());
        QCOMPARE(screen->model()->id, u"a"_s);
        QCOMPARE(screen->orders().size(), 2);

        QTest::mouseClick(screen->payButton(), Qt::LeftButton);
        // resultStatus 9000 answers the payment just started.
        payment->answerPayment({{u"resultStatus"_s, 9000}});
        // List loads so far; the confirmation and the reload that follows are counted from here.
        const int listLoads = int(f.requestsTo(u"/api/order_list"_s).size());
        Clock::advance(QDOrderViewController::kConfirmChecks.front()); // the server lists it paid
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), f.screen, TestWaits::kTryMs);
        // Two more requests: the confirmation check, then the unpaid tab reloading, which is the
        // last one (order_status 0).
        QVERIFY(f.waitForRequests(u"/api/order_list"_s, listLoads + 2));
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).last().query.value(u"order_status"_s), u"0"_s);
        ScreenRegistry::clear();
    }

    // A payment the server has not confirmed yet: the order stays in the unpaid tab, and the
    // order screen opened from there again does not offer "去支付".
    void unconfirmedOrderOpensBlocked()
    {
        Orders f;
        registerTrainingScreens();
        auto *payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
        QJsonObject unpaid = order(u"a"_s, 1);
        unpaid.insert(u"ali_payinfo"_s, u"out_trade_no=\"NO-a\""_s);
        // Replies depend on order_status: order a is listed unpaid and the paid list stays empty,
        // so the payment is never confirmed.
        f.server.setJsonWhen(u"/api/order_list"_s, u"order_status"_s, u"0"_s, listReply({unpaid}));
        f.server.setJsonWhen(u"/api/order_list"_s, u"order_status"_s, u"1"_s, listReply({}));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // Taps pay on the first row and waits for the order screen; returns null if it never comes
        // up.
        const auto openOrder = [&f] {
            QTest::mouseClick(
                qobject_cast<_OrderCellNeedPay *>(f.cell(0))->payButton(), Qt::LeftButton);
            (void)QTest::qWaitFor(
                [&f] {
                    return qobject_cast<QDOrderViewController *>(f.stack->nav->topViewController());
                },
                TestWaits::kTryMs);
            return qobject_cast<QDOrderViewController *>(f.stack->nav->topViewController());
        };
        QDOrderViewController *screen = openOrder();
        QVERIFY(screen);
        QTest::mouseClick(screen->payButton(), Qt::LeftButton);
        payment->answerPayment({{u"resultStatus"_s, 9000}});
        // paymentChecked fires once for each confirmation check.
        QSignalSpy checked(screen, &QDOrderViewController::paymentChecked);
        std::chrono::milliseconds passed {0};
        // kConfirmChecks holds times counted from the payment, so the clock moves by the gap since
        // the last one. Checks at t1 then t2 advance by t1, then by t2 − t1.
        for (const auto at : QDOrderViewController::kConfirmChecks) {
            Clock::advance(at - passed);
            passed = at;
            QVERIFY(checked.wait(TestWaits::kTryMs));
        }
        // The last check still finds the order unpaid.
        QCOMPARE(checked.last().first().toBool(), false);
        screen->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), f.screen, TestWaits::kTryMs);

        screen = openOrder();
        QVERIFY(screen);
        // Reopened, the same order's pay button is off. Calling onTapPay directly still starts no
        // payment: the count stays 1.
        QVERIFY(!screen->payButton()->isEnabled());
        screen->onTapPay();
        QCOMPARE(payment->payments.size(), 1);
        ScreenRegistry::clear();
    }

    // Scrolling a tab to its end asks for the orders after the first 30, by their number.
    void pagesPastThirty()
    {
        Orders f;
        QList<QJsonObject> first;
        // A full page of 30 paid orders. It answers the unpaid tab's first load as well as the
        // paid tab's.
        for (int i = 0; i < 30; ++i)
            first << order(u"o%1"_s.arg(i), 1, 5);
        f.server.setJson(u"/api/order_list"_s, listReply(first));
        QSignalSpy loaded(f.open(), &QDOrderTableViewController::ordersLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        tapTab(f, QDOrderTableViewController::kPaidTab);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        f.server.setJson(u"/api/order_list"_s, listReply({order(u"o30"_s, 1, 5)}));
        QSignalSpy more(f.screen, &QDOrderTableViewController::loadMoreFinished);
        TableView *table = f.screen->tableView();
        // Scrolling to the bottom asks for the next page.
        table->setContentOffset({0, table->contentSize().height()});
        QVERIFY(more.wait(TestWaits::kTryMs));
        const auto page = f.requestsTo(u"/api/order_list"_s).last().query;
        // The offset is the 30 orders already held, and the page size is 30.
        QCOMPARE(page.value(u"page_offset"_s), u"30"_s);
        QCOMPARE(page.value(u"page_size"_s), u"30"_s);
        QCOMPARE(page.value(u"order_status"_s), u"1"_s);
        // 30 plus the 1 order of the new page makes 31.
        QCOMPARE(f.screen->orderPaidArr().size(), 31);
        QCOMPARE(table->numberOfSections(), 31);
        // A short page was the last.
        table->setContentOffset({0, table->contentSize().height()});
        // A page shorter than 30 ends the paging, so another scroll to the bottom asks for
        // nothing.
        QVERIFY(!more.wait(300));
    }
};

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
