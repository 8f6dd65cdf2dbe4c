// What a confirmed payment bought is exactly its goods: a plan bought whole leaves its electives
// to buy.
#include "planpurchasetestsupport.h"

#include <QPointer>

namespace {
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
};

QTEST_MAIN(TestPlanPurchaseBought)
#include "tst_planpurchasebought.moc"
