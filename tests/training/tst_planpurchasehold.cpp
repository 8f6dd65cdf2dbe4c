// An earlier payment the server has not confirmed yet holds a purchase of the same goods: on the
// plan's detail, and when the same order or another of the same goods is paid from the order list.
#include "planpurchasetestsupport.h"

#include "training/orders/unconfirmedpayments.h"

#include <QPointer>

class TestPlanPurchaseHold : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // The payment side said 9000 for o9, an elective, and the server does not list it paid yet:
    // buying the same course again creates and pays nothing. Once the server lists o9 paid, the
    // course is the learner's, the detail shows so, and still nothing new is ordered or paid.
    void samePurchaseWhilePaymentUnconfirmed()
    {
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, kOrderReply);
        f.listOrders(kNoOrders, kOrder9);
        f.open(plan(2, 1));
        f.tick(0);
        f.tapPay();
        AlertView::current()->pressButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
        f.payUnconfirmed(qobject_cast<QDOrderViewController *>(f.top()));
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        f.server.clearRequests();

        f.tapPay(); // E3 is still ticked
        QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 1);
        QVERIFY(UnconfirmedPayments::age(u"o9"_s));

        f.server.clearReplies();
        f.server.setJson(kInfo, R"({"ret":0,"plan":{"id":"pl1","account_balance":200,
            "courses":[{"id":"c3","entity_id":"E3","name":"Excel"}],
            "unselected":[{"id":"c4","entity_id":"E4","name":"管理","class_fee":129.5}]}})");
        f.listOrders(R"({"ret":0,"list":[{"id":"o9","status":5}]})", kNoOrders);
        ProgressHUD::dismiss();
        f.tapPay();
        QVERIFY(f.waitForRequests(kInfo, 1));
        QTRY_COMPARE_WITH_TIMEOUT(f.detail->planInfo()->unselected.size(), 1, TestWaits::kTryMs);
        QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        QVERIFY(!AlertView::current());
        QCOMPARE(f.requestsTo(u"/api/create_course_order"_s).size(), 0);
        QCOMPARE(f.payment->payments.size(), 1);
    }

    // An earlier payment reported by the payment side and not yet confirmed (o9, recorded with
    // what it buys) holds every purchase of something it buys, the plan's card activation
    // included; other goods go ahead without a word to the server. Recorded without its goods,
    // it holds every purchase.
    void unconfirmedPaymentHoldsTheSameGoods_data()
    {
        QTest::addColumn<QString>("recordPlan");
        QTest::addColumn<bool>("recordWhole");
        QTest::addColumn<QStringList>("recordCourses");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("payMethod");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QString>("starts"); // the alert's title or the request; empty: held
        const QStringList e3 {u"E3"_s};
        const QString confirm = u"确认"_s;
        QTest::newRow("same course")
            << u"pl1"_s << false << e3 << 2LL << 1LL << QList {0} << QString();
        QTest::newRow("one of the courses")
            << u"pl1"_s << false << e3 << 2LL << 1LL << QList {0, 1} << QString();
        QTest::newRow("by the balance")
            << u"pl1"_s << false << e3 << 2LL << 0LL << QList {0} << QString();
        QTest::newRow("plan whole, its course unconfirmed")
            << u"pl1"_s << false << e3 << 1LL << 0LL << QList<int>() << QString();
        QTest::newRow("course, its plan unconfirmed")
            << u"pl1"_s << true << QStringList() << 2LL << 1LL << QList {1} << QString();
        QTest::newRow("card, its plan unconfirmed")
            << u"pl1"_s << true << QStringList() << 1LL << 2LL << QList<int>() << QString();
        QTest::newRow("card or order, its plan unconfirmed")
            << u"pl1"_s << true << QStringList() << 1LL << 3LL << QList<int>() << QString();
        QTest::newRow("other course")
            << u"pl1"_s << false << e3 << 2LL << 1LL << QList {1} << confirm;
        QTest::newRow("same course id, other plan")
            << u"pl2"_s << false << e3 << 2LL << 1LL << QList {0} << confirm;
        QTest::newRow("other plan whole") << u"pl2"_s << true << QStringList() << 1LL << 0LL
                                          << QList<int>() << u"/api/create_plan_order"_s;
        QTest::newRow("offline unlock pays nothing")
            << u"pl1"_s << true << QStringList() << 1LL << 4LL << QList<int>()
            << u"/api/offline_pay"_s;
        // As the last version stored it, or an order whose goods the app never knew: it may have
        // bought anything.
        QTest::newRow("goods not known")
            << QString() << false << QStringList() << 2LL << 1LL << QList {0} << QString();
        QTest::newRow("goods not known, plan whole")
            << QString() << false << QStringList() << 1LL << 0LL << QList<int>() << QString();
        QTest::newRow("goods not known, offline unlock")
            << QString() << false << QStringList() << 1LL << 4LL << QList<int>()
            << u"/api/offline_pay"_s;
    }
    void unconfirmedPaymentHoldsTheSameGoods()
    {
        QFETCH(QString, recordPlan);
        QFETCH(bool, recordWhole);
        QFETCH(QStringList, recordCourses);
        QFETCH(qint64, status);
        QFETCH(qint64, payMethod);
        QFETCH(QList<int>, ticks);
        QFETCH(QString, starts);
        Purchase f;
        f.listOrders(kNoOrders, kOrder9);
        UnconfirmedPayments::record(u"o9"_s, {recordPlan, recordWhole, recordCourses});
        f.open(plan(status, payMethod));
        for (const int row : std::as_const(ticks))
            f.tick(row);
        f.tapPay();
        if (starts.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
            QVERIFY(f.payment->payments.isEmpty());
            QVERIFY(UnconfirmedPayments::age(u"o9"_s));
            return;
        }
        if (starts.startsWith(u'/'))
            QVERIFY(f.waitForRequests(starts, 1));
        else
            QCOMPARE(AlertView::current() ? AlertView::current()->title() : QString(), starts);
        QVERIFY(f.requestsTo(kOrderList).isEmpty());
    }

    // What the server says of the earlier payment decides: paid, the goods are bought (the
    // detail reloads, nothing is ordered), as they may be when what it bought is not known;
    // unpaid or unknown to both lists lift the hold only once the grace is over; a failed
    // question keeps it.
    void holdFollowsTheServer_data()
    {
        QTest::addColumn<QByteArray>("paid");
        QTest::addColumn<QByteArray>("unpaid");
        QTest::addColumn<bool>("graceOver");
        QTest::addColumn<bool>("goodsKnown");
        QTest::addColumn<QString>("outcome"); // "held", "bought" or "free"
        const QByteArray failed = R"({"ret":1,"msg":"服务器繁忙"})";
        const QByteArray paid9 = R"({"ret":0,"list":[{"id":"o9","status":5}]})";
        QTest::newRow("paid") << paid9 << kNoOrders << false << true << u"bought"_s;
        QTest::newRow("paid after the grace") << paid9 << kNoOrders << true << true << u"bought"_s;
        QTest::newRow("unpaid") << kNoOrders << kOrder9 << false << true << u"held"_s;
        QTest::newRow("unpaid after the grace")
            << kNoOrders << kOrder9 << true << true << u"free"_s;
        QTest::newRow("in no list") << kNoOrders << kNoOrders << false << true << u"held"_s;
        QTest::newRow("in no list after the grace")
            << kNoOrders << kNoOrders << true << true << u"free"_s;
        QTest::newRow("failed after the grace") << failed << failed << true << true << u"held"_s;
        QTest::newRow("goods not known, paid")
            << paid9 << kNoOrders << false << false << u"bought"_s;
        QTest::newRow("goods not known, unpaid")
            << kNoOrders << kOrder9 << false << false << u"held"_s;
        QTest::newRow("goods not known, unpaid after the grace")
            << kNoOrders << kOrder9 << true << false << u"free"_s;
    }
    void holdFollowsTheServer()
    {
        QFETCH(QByteArray, paid);
        QFETCH(QByteArray, unpaid);
        QFETCH(bool, graceOver);
        QFETCH(bool, goodsKnown);
        QFETCH(QString, outcome);
        Purchase f;
        f.listOrders(paid, unpaid);
        UnconfirmedPayments::record(
            u"o9"_s, goodsKnown ? PurchaseGoods {u"pl1"_s, false, {u"E3"_s}} : PurchaseGoods {});
        f.open(plan(2, 1));
        if (graceOver)
            Clock::advance(UnconfirmedPayments::kGrace);
        f.tick(0);
        const int infoLoads = int(f.requestsTo(kInfo).size());
        f.tapPay();
        if (outcome == u"held"_s) {
            QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
            QVERIFY(UnconfirmedPayments::age(u"o9"_s));
        } else if (outcome == u"bought"_s) {
            QVERIFY(f.waitForRequests(kInfo, infoLoads + 1));
            QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isShowing(), TestWaits::kTryMs);
            QVERIFY(!AlertView::current());
            QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(AlertView::current()->title(), u"确认"_s);
            QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        }
        QVERIFY(f.requestsTo(u"/api/create_course_order"_s).isEmpty());
    }

    // The learner leaves the order screen ("取消" or back) while the payment side still holds its
    // payment, and it may answer later with no screen to hear it. Until a result says no money
    // moved, the order stays written down: buying the same course again on the plan, or paying
    // the same order from the order list, pays nothing more.
    void leftOrderScreenStillHoldsItsPayment_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::addColumn<int>("answer"); // 0: the payment side has not answered yet
        QTest::addColumn<bool>("fromList"); // else bought again on the plan
        QTest::addColumn<bool>("held");
        QTest::newRow("cancel, no answer, plan") << true << 0 << false << true;
        QTest::newRow("back, no answer, plan") << false << 0 << false << true;
        QTest::newRow("cancel, no answer, list") << true << 0 << true << true;
        QTest::newRow("back, no answer, list") << false << 0 << true << true;
        QTest::newRow("back, paid later, plan") << false << 9000 << false << true;
        QTest::newRow("cancel, not known later, list") << true << 6004 << true << true;
        QTest::newRow("back, cancelled later, plan") << false << 6001 << false << false;
        QTest::newRow("cancel, failed later, list") << true << 4000 << true << false;
    }
    void leftOrderScreenStillHoldsItsPayment()
    {
        QFETCH(bool, byCancel);
        QFETCH(int, answer);
        QFETCH(bool, fromList);
        QFETCH(bool, held);
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, createdOrder(u"o9"_s));
        f.listOrders(kNoOrders, unpaidList({u"o9"_s}));
        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *order = f.orderTicked();
        QVERIFY(order);
        QTest::mouseClick(order->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
        if (byCancel)
            QTest::mouseClick(order->cancelButton(), Qt::LeftButton);
        else
            order->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        const QPointer<QDOrderViewController> left(order);
        QTRY_VERIFY_WITH_TIMEOUT(!left, TestWaits::kTryMs); // the answer finds no screen
        if (answer != 0)
            QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, answer}}));
        ProgressHUD::dismiss();
        f.server.clearRequests();

        if (fromList) {
            QDOrderViewController *again = f.openFromList(0);
            QVERIFY(again);
            QCOMPARE(again->model()->id, u"o9"_s);
            if (held) {
                QVERIFY(f.orderPayWasHeld(again, 1));
            } else {
                QTest::mouseClick(again->payButton(), Qt::LeftButton);
                QCOMPARE(f.payment->payments.size(), 2);
            }
            return;
        }
        f.tapPay(); // E3 is still ticked
        if (held) {
            QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(AlertView::current()->title(), u"确认"_s);
        }
        QCOMPARE(f.payment->payments.size(), 1);
    }

    // An order made on the plan and left unpaid, the same course then ordered again and paid
    // there (the server not confirming it yet): paying the first order from the order list waits
    // for the server's word on the second; once the server lists that one paid, the first is not
    // paid at all.
    void orderFromTheListHeldByAnotherOfItsGoods_data()
    {
        QTest::addColumn<bool>("secondPaid");
        QTest::addColumn<QString>("text");
        QTest::newRow("second unconfirmed") << false << kConfirming;
        QTest::newRow("second confirmed") << true << u"订单中的商品已购买，无需再次支付"_s;
    }
    void orderFromTheListHeldByAnotherOfItsGoods()
    {
        QFETCH(bool, secondPaid);
        QFETCH(QString, text);
        Purchase f;
        f.server.queueJson(
            u"/api/create_course_order"_s, {createdOrder(u"o1"_s), createdOrder(u"o2"_s)});
        f.listOrders(kNoOrders, unpaidList({u"o1"_s, u"o2"_s}));
        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *first = f.orderTicked();
        QVERIFY(first);
        QCOMPARE(first->model()->id, u"o1"_s);
        first->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        QDOrderViewController *second = f.orderTicked(); // E3 is still ticked
        QVERIFY(second);
        QCOMPARE(second->model()->id, u"o2"_s);
        f.payUnconfirmed(second);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.payment->payments.size(), 1);
        if (secondPaid) {
            f.server.clearReplies();
            f.listOrders(R"({"ret":0,"list":[{"id":"o2","status":5}]})", unpaidList({u"o1"_s}));
        }

        QDOrderViewController *again = f.openFromList(0);
        QVERIFY(again);
        QCOMPARE(again->model()->id, u"o1"_s);
        QVERIFY(again->payButton()->isEnabled()); // o1 itself was never paid
        QTest::mouseClick(again->payButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), text, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(f.payment->payments.size(), 1);
    }

    // An order made on the plan and left unpaid is paid from the order list (the server not
    // confirming it yet): buying the same course on the plan is held.
    void orderPaidFromTheListHoldsThePlan()
    {
        Purchase f;
        f.server.queueJson(
            u"/api/create_course_order"_s, {createdOrder(u"o1"_s), createdOrder(u"o2"_s)});
        f.listOrders(kNoOrders, unpaidList({u"o1"_s}));
        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *first = f.orderTicked();
        QVERIFY(first);
        first->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);

        f.payFromListUnconfirmed(u"o1"_s);
        if (QTest::currentTestFailed())
            return;

        f.tapPay(); // E3 is still ticked
        QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 1);
    }
};

QTEST_MAIN(TestPlanPurchaseHold)
#include "tst_planpurchasehold.moc"
