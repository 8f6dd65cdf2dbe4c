// What a confirmed payment bought is exactly its goods, for the learner who paid: a plan bought
// whole leaves its electives to buy, another learner on the same device is neither held nor told
// "已购买", and an order of known goods asks first while a payment of goods not known is
// confirmed.
#include "planpurchasetestsupport.h"

#include "training/orders/unconfirmedpayments.h"

#include <QPointer>

namespace {
const QString kBought = u"订单中的商品已购买，无需再次支付"_s;
const QString kMayBeBought = u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s;
const QByteArray kPaid9 = R"({"ret":0,"list":[{"id":"o9","status":5}]})";

// The learner signed in now is the one whose bound internal account is `loginName`.
void signIn(Purchase &f, const QString &loginName)
{
    auto internal = QSharedPointer<XUser>::create();
    internal->id = u"in-"_s + loginName;
    internal->login_name = loginName;
    f.internal = internal;
}

// The server's lists of paid and unpaid orders are these from now on (another learner's, or the
// same learner's after a payment), with the plan's detail as before.
void listAnew(Purchase &f, const QByteArray &paid, const QByteArray &unpaid)
{
    f.server.clearReplies();
    f.server.setJson(kInfo, kInfoReply);
    f.listOrders(paid, unpaid);
}

// Pays on `order`, the payment side says 9000 and the server lists the order paid at its first
// check: the screen reports it paid and its opener takes it away.
void payConfirmed(Purchase &f, QDOrderViewController *order)
{
    const QPointer<QDOrderViewController> screen(order);
    QTest::mouseClick(order->payButton(), Qt::LeftButton);
    QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 9000}}));
    Clock::advance(QDOrderViewController::kConfirmChecks.front());
    QTRY_VERIFY_WITH_TIMEOUT(!screen || f.top() != screen, TestWaits::kTryMs);
}
} // namespace

class TestPlanPurchaseBought : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // The plan is not active; the learner buys it whole (o8) and the server confirms it. The
    // plan, active now, offers its electives: E3 ordered there a minute later (o9) is paid on its
    // order screen, or from the order list 11 minutes after the confirmation. The plan bought
    // whole is not its electives: two payments, and no "已购买".
    void planBoughtWholeLeavesItsElectivesToBuy_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("on its order screen, 1 minute later") << false;
        QTest::newRow("from the order list, 11 minutes later") << true;
    }
    void planBoughtWholeLeavesItsElectivesToBuy()
    {
        QFETCH(bool, fromList);
        Purchase f;
        f.server.setJson(u"/api/create_plan_order"_s, createdOrder(u"o8"_s));
        f.server.setJson(u"/api/create_course_order"_s, createdOrder(u"o9"_s));
        f.listOrders(R"({"ret":0,"list":[{"id":"o8","status":5}]})", unpaidList({u"o9"_s}));
        f.server.setJson(u"/api/plan_list"_s,
            R"({"ret":0,"list":[{"id":"pl1","name":"入职培训","status":2,"pay_method":0}]})");
        f.open(plan(1, 0));
        f.tapPay();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
        auto *whole = qobject_cast<QDOrderViewController *>(f.top());
        QCOMPARE(whole->model()->id, u"o8"_s);
        // Active, the plan offers its electives; no balance pays for them.
        f.server.setJson(kInfo, R"({"ret":0,"plan":{"id":"pl1","account_balance":0,
            "courses":[{"id":"c1","name":"消防","is_required":true}],
            "unselected":[{"id":"c3","entity_id":"E3","name":"Excel","class_fee":99},
                          {"id":"c4","entity_id":"E4","name":"管理","class_fee":129.5}]}})");
        payConfirmed(f, whole);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDOrderTableViewController *>(f.top()), TestWaits::kTryMs);
        QSignalSpy loaded(f.detail, &QDTrainDetailViewController::planInfoLoaded);
        f.stack->nav->popViewController(false); // the list goes: the detail reloads
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QTRY_VERIFY_WITH_TIMEOUT(f.detail->unSelectedCourseVC(), TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 1);

        Clock::advance(std::chrono::minutes(1));
        f.tick(0);
        QDOrderViewController *elective = f.orderTicked();
        QVERIFY(elective);
        QCOMPARE(elective->model()->id, u"o9"_s);
        if (fromList) {
            elective->onBack();
            QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
            Clock::advance(std::chrono::minutes(10));
            elective = f.openFromList(0);
            QVERIFY(elective);
            QCOMPARE(elective->model()->id, u"o9"_s);
        }
        ProgressHUD::dismiss();
        QTest::mouseClick(elective->payButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 2, TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.last().orderString, u"out_trade_no=N-o9"_s);
        QVERIFY(!ProgressHUD::isShowing());
        QVERIFY(!AlertView::current());
    }

    // Learner 1 buys E3 (o9), the server confirming it or not yet, and signs out; learner 2 signs
    // in on the same device a minute later and buys E3 on the plan (o10), or pays an order the
    // app did not make from the order list (o11): paid at once, nothing held, asked or said.
    // Learner 1 signs back in and finds their own records: E3 ordered again (o12) is "已购买",
    // or held while o9 waits for the server's word.
    void anotherLearnerIsNeitherHeldNorToldBought_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("secondFromList");
        QTest::newRow("confirmed, second on the plan") << true << false;
        QTest::newRow("confirmed, second's unknown order from the list") << true << true;
        QTest::newRow("unconfirmed, second on the plan") << false << false;
        QTest::newRow("unconfirmed, second's unknown order from the list") << false << true;
    }
    void anotherLearnerIsNeitherHeldNorToldBought()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, secondFromList);
        Purchase f;
        QList<QByteArray> made {createdOrder(u"o9"_s)};
        if (!secondFromList)
            made << createdOrder(u"o10"_s);
        made << createdOrder(u"o12"_s);
        f.server.queueJson(u"/api/create_course_order"_s, made);
        const QByteArray firstPaid = confirmed ? kPaid9 : kNoOrders;
        const QByteArray firstUnpaid = confirmed ? kNoOrders : kOrder9;
        f.listOrders(firstPaid, firstUnpaid);
        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *first = f.orderTicked();
        QVERIFY(first);
        QCOMPARE(first->model()->id, u"o9"_s);
        if (confirmed)
            payConfirmed(f, first);
        else
            f.payUnconfirmed(first);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.payment->payments.size(), 1);

        Clock::advance(std::chrono::minutes(1));
        signIn(f, u"train02"_s);
        listAnew(f, kNoOrders, unpaidList({u"o11"_s}));
        f.open(plan(2, 1));
        QDOrderViewController *second = nullptr;
        if (secondFromList) {
            second = f.openFromList(0);
            QVERIFY(second);
            QCOMPARE(second->model()->id, u"o11"_s);
        } else {
            f.tick(0);
            second = f.orderTicked();
            QVERIFY(second);
            QCOMPARE(second->model()->id, u"o10"_s);
        }
        f.server.clearRequests();
        QTest::mouseClick(second->payButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 2, TestWaits::kTryMs);
        QVERIFY(!ProgressHUD::isShowing());
        QVERIFY(!AlertView::current());
        QVERIFY(f.requestsTo(kOrderList).isEmpty()); // nothing of learner 1's was asked about

        signIn(f, u"train01"_s);
        listAnew(f, firstPaid, firstUnpaid);
        f.open(plan(2, 1));
        f.tick(0);
        if (!confirmed) {
            f.tapPay();
            QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
            QCOMPARE(f.payment->payments.size(), 2);
            return;
        }
        QDOrderViewController *again = f.orderTicked();
        QVERIFY(again);
        QCOMPARE(again->model()->id, u"o12"_s);
        QTest::mouseClick(again->payButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), kBought, TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 2);
    }

    // o10 (E3) is ordered on the plan and left; o9, an order the app did not make (what it buys
    // is not known), is paid from the order list and the server confirms it. Paying o10 from the
    // list then asks first: "取消" pays nothing more, "继续支付" pays once. A plan loaded past the
    // grace after the confirmation that still offers E3 says o9 did not buy it: o10 is paid at
    // once; a plan loaded within the grace says nothing yet.
    void knownOrderAsksAfterAnUnknownPaymentIsConfirmed_data()
    {
        QTest::addColumn<int>("offeredAfterMinutes"); // -1: the plan is not loaded again
        QTest::addColumn<int>("answer"); // -1: not asked
        QTest::newRow("cancel") << -1 << 0;
        QTest::newRow("continue") << -1 << 1;
        QTest::newRow("plan offers E3 within the grace") << 1 << 0;
        QTest::newRow("plan offers E3 past the grace") << 10 << -1;
    }
    void knownOrderAsksAfterAnUnknownPaymentIsConfirmed()
    {
        QFETCH(int, offeredAfterMinutes);
        QFETCH(int, answer);
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, createdOrder(u"o10"_s));
        f.listOrders(kNoOrders, unpaidList({u"o9"_s, u"o10"_s}));
        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *made = f.orderTicked();
        QVERIFY(made);
        QCOMPARE(made->model()->id, u"o10"_s);
        made->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);

        QDOrderViewController *unknown = f.openFromList(0);
        QVERIFY(unknown);
        QCOMPARE(unknown->model()->id, u"o9"_s);
        listAnew(f, kPaid9, unpaidList({u"o10"_s}));
        payConfirmed(f, unknown);
        QCOMPARE(f.payment->payments.size(), 1);
        QCOMPARE(UnconfirmedPayments::settled(), QStringList {u"o9"_s});

        if (offeredAfterMinutes >= 0) {
            f.stack->nav->popViewController(false); // the order list
            QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
            Clock::advance(std::chrono::minutes(offeredAfterMinutes));
            QSignalSpy loaded(f.detail, &QDTrainDetailViewController::planInfoLoaded);
            f.detail->reloadPlan();
            QVERIFY(loaded.wait(TestWaits::kTryMs));
            f.tick(0);
            f.tapPay(); // the plan offers E3 again; the learner does not order it
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(AlertView::current()->title(), u"确认"_s);
            AlertView::current()->pressButton(0);
        }

        QDOrderViewController *known = f.openFromList(0);
        QVERIFY(known);
        QCOMPARE(known->model()->id, u"o10"_s);
        QTest::mouseClick(known->payButton(), Qt::LeftButton);
        if (answer < 0) {
            QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 2, TestWaits::kTryMs);
            QVERIFY(!AlertView::current());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(), kMayBeBought);
        QCOMPARE(AlertView::current()->buttonTitles(), (QStringList {u"取消"_s, u"继续支付"_s}));
        QCOMPARE(f.payment->payments.size(), 1);
        AlertView::current()->pressButton(answer);
        QVERIFY(!AlertView::current());
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 1 + answer, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(f.payment->payments.size(), 1 + answer);
        if (answer == 1)
            QCOMPARE(f.payment->payments.last().orderString, u"out_trade_no=N-o10"_s);
    }
};

QTEST_MAIN(TestPlanPurchaseBought)
#include "tst_planpurchasebought.moc"
