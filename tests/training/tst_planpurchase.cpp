// What an earlier payment leaves once the server lists its goods bought, on a full disk, and
// after the app ends (killed, or quitting normally): child runs of this program order and pay on
// the same data folder.
#include "planpurchasetestsupport.h"

#include "support/fulldisk.h"
#include "training/orders/ordergoods.h"
#include "training/orders/unconfirmedpayments.h"

#include <QApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {
// The argument that makes this test program the second process of killedWhilePaymentHeld.
constexpr char kPayAndWait[] = "--pay-and-wait";
// The argument that makes it the earlier run of planThenListAfterTheAppEnds.
constexpr char kOrderAndWait[] = "--order-and-wait";
const QString kStorageFull = u"手机存储空间已满，无法继续购买，请清理空间后再试"_s;
const QString kBought = u"订单中的商品已购买，无需再次支付"_s;
// What the learner is asked before paying an order whose goods are not known.
const QString kMayBeBought = u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s;

// A child process's road to the order screen, on the data folder `dir` (its settings name the
// first process's test server): the plan's detail on a phone, its first elective ticked and
// ordered. `failure` is the exit code that says which step did not come.
struct ElectiveOrdered
{
    QDTrainDetailViewController *detail = nullptr;
    std::unique_ptr<PhoneStack> stack;
    QDOrderViewController *order = nullptr;
    int failure = 0;
};

ElectiveOrdered orderFirstElective(const QString &dir, std::unique_ptr<PaymentClient> payment)
{
    AppDirs::setRoot(dir);
    Animations::setEnabled(false);
    Clock::setManual(TrainingFixture::start());
    auto internal = QSharedPointer<XUser>::create();
    internal->login_name = u"train01"_s;
    ApiHooks::current().internalUser = [internal] { return internal; };
    registerTrainingScreens();
    Services::setPayment(std::move(payment));
    ElectiveOrdered road;
    road.detail = new QDTrainDetailViewController;
    road.detail->setPlan(plan(2, 1));
    road.stack = std::make_unique<PhoneStack>(road.detail);
    QDTrainDetailViewController *detail = road.detail;
    const auto cell = [detail]() -> QDCourseCell * {
        QDCourseListViewController *electives = detail->unSelectedCourseVC();
        return electives ? qobject_cast<QDCourseCell *>(electives->tableView()->cellForRow({0, 0}))
                         : nullptr;
    };
    if (!QTest::qWaitFor([&] { return detail->planInfo() && cell(); }, TestWaits::kTryMs)) {
        road.failure = 2;
        return road;
    }
    cell()->tickButton()->click();
    detail->payButton()->click();
    if (AlertView *alert = AlertView::current())
        alert->pressButton(1);
    QDNavigationController *nav = road.stack->nav;
    if (!QTest::qWaitFor(
            [&] {
                return (
                    road.order = qobject_cast<QDOrderViewController *>(nav->topViewController()));
            },
            TestWaits::kTryMs))
        road.failure = 3;
    return road;
}

// The second process of killedWhilePaymentHeld: it buys the plan's first elective, hands the
// order's payment to a payment client that never answers, says "handed" on its standard output
// and waits to be killed.
int payAndWait(const QString &dir)
{
    auto *payment = new FakePaymentClient;
    const ElectiveOrdered road = orderFirstElective(dir, std::unique_ptr<PaymentClient>(payment));
    if (road.failure)
        return road.failure;
    road.order->payButton()->click();
    if (payment->payments.size() != 1)
        return 4;
    std::fputs("handed\n", stdout);
    std::fflush(stdout);
    // Never past a first process gone without killing this one.
    QTimer::singleShot(std::chrono::minutes(2), qApp, &QCoreApplication::quit);
    return qApp->exec();
}

// The earlier run of planThenListAfterTheAppEnds (on a disk the first process keeps full): it
// orders the plan's first elective, leaves the order screen unpaid, says "ordered" on its
// standard output, and then quits normally, ending as the app ends, when a line comes on its
// standard input (or is killed before).
int orderAndWait(const QString &dir)
{
    const ElectiveOrdered road = orderFirstElective(dir, std::make_unique<FakePaymentClient>());
    if (road.failure)
        return road.failure;
    road.order->onBack();
    QDNavigationController *nav = road.stack->nav;
    QDTrainDetailViewController *detail = road.detail;
    if (!QTest::qWaitFor([&] { return nav->topViewController() == detail; }, TestWaits::kTryMs))
        return 4;
    std::fputs("ordered\n", stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    // Never past a first process gone without ending this one.
    QTimer::singleShot(std::chrono::minutes(2), qApp, &QCoreApplication::quit);
    const int code = qApp->exec();
    // As the app ends: the shared store closes, and what waits for the disk has its last try.
    DiskCache::resetShared();
    return code;
}
} // namespace

class TestPlanPurchase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // The app is killed while the payment side holds a payment (as a phone ends an app while the
    // learner is in the payment application): the next run, on the same data, holds both the
    // same course on the plan and the same order from the order list.
    void killedWhilePaymentHeld()
    {
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, createdOrder(u"o9"_s));
        f.listOrders(kNoOrders, unpaidList({u"o9"_s}));
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kPayAndWait), f.data.path()});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardOutput()).contains("handed")
                || first.state() == QProcess::NotRunning,
            TestWaits::kHangMs);
        QVERIFY2(said.contains("handed"), qPrintable(u"exit code %1"_s.arg(first.exitCode())));
        first.kill(); // SIGKILL: nothing of it runs any more
        QVERIFY(first.waitForFinished(TestWaits::kHangMs));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        QCOMPARE(f.requestsTo(u"/api/create_course_order"_s).size(), 1);
        f.server.clearRequests();

        f.open(plan(2, 1));
        f.tick(0);
        f.tapPay();
        QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        ProgressHUD::dismiss();
        QDOrderViewController *again = f.openFromList(0);
        QVERIFY(again);
        QVERIFY(f.orderPayWasHeld(again, 0));
        QVERIFY(f.payment->payments.isEmpty());
    }

    // Course E3 is ordered twice on the plan and both orders are left unpaid (o9, o10); o9 is
    // paid from the order list and the server lists it paid. Whichever screen hears that first
    // (o9's own while it confirms, o9's opened again from the list, or o10's asking about the
    // earlier payment), o10 from the list is not paid: its goods are bought, at every tap.
    void confirmedGoodsStayBought_data()
    {
        QTest::addColumn<QString>("heardBy");
        QTest::newRow("o9's screen while it confirms") << u"confirming"_s;
        QTest::newRow("o9's screen opened again") << u"reopened"_s;
        QTest::newRow("o10's screen") << u"o10"_s;
    }
    void confirmedGoodsStayBought()
    {
        QFETCH(QString, heardBy);
        for (int run = 0; run < 10; ++run) {
            Purchase f;
            f.server.queueJson(
                u"/api/create_course_order"_s, {createdOrder(u"o9"_s), createdOrder(u"o10"_s)});
            f.listOrders(kNoOrders, unpaidList({u"o9"_s, u"o10"_s}));
            const auto o9Paid = [&f] {
                f.server.clearReplies();
                f.listOrders(R"({"ret":0,"list":[{"id":"o9","status":5}]})",
                    unpaidList({u"o9"_s, u"o10"_s}));
            };
            f.open(plan(2, 1));
            f.tick(0);
            for (const QString &id : {u"o9"_s, u"o10"_s}) {
                QDOrderViewController *made = f.orderTicked(); // E3 stays ticked
                QVERIFY(made);
                QCOMPARE(made->model()->id, id);
                made->onBack();
                QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
            }

            QDOrderViewController *o9 = f.openFromList(0);
            QVERIFY(o9);
            QCOMPARE(o9->model()->id, u"o9"_s);
            if (heardBy == u"confirming"_s) {
                o9Paid();
                QTest::mouseClick(o9->payButton(), Qt::LeftButton);
                QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 9000}}));
                Clock::advance(QDOrderViewController::kConfirmChecks.front());
                // Paid: the list closes it.
                QTRY_VERIFY_WITH_TIMEOUT(
                    !qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
            } else {
                f.payUnconfirmed(o9);
                if (QTest::currentTestFailed())
                    return;
                o9Paid();
            }
            if (heardBy == u"reopened"_s) {
                QVERIFY(f.openFromList(0)); // it asks the server as it appears
                QTRY_VERIFY_WITH_TIMEOUT(
                    !qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
            }
            QCOMPARE(f.payment->payments.size(), 1);

            QDOrderViewController *o10 = f.openFromList(1);
            QVERIFY(o10);
            QCOMPARE(o10->model()->id, u"o10"_s);
            for (int tap = 0; tap < 2; ++tap) {
                ProgressHUD::dismiss();
                QTest::mouseClick(o10->payButton(), Qt::LeftButton);
                QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), kBought, TestWaits::kTryMs);
                QCOMPARE(f.payment->payments.size(), 1);
            }
        }
    }

    // The server lists o9, which bought E3, paid, and the plan still offers E3: within the grace
    // (the plan may not show it owned yet) a new order of E3 is not paid; on a plan loaded past
    // it (refunded, or the plan ended) the plan's offer stands and the new order is paid.
    void planOfferAfterTheGraceEndsTheBought_data()
    {
        QTest::addColumn<bool>("graceOver");
        QTest::newRow("within the grace") << false;
        QTest::newRow("past the grace") << true;
    }
    void planOfferAfterTheGraceEndsTheBought()
    {
        QFETCH(bool, graceOver);
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, createdOrder(u"o1"_s));
        f.listOrders(R"({"ret":0,"list":[{"id":"o9","status":5}]})", unpaidList({u"o1"_s}));
        QVERIFY(UnconfirmedPayments::record(u"o9"_s, {u"pl1"_s, false, {u"E3"_s}}));
        f.open(plan(2, 1));
        f.tick(0);
        QSignalSpy loaded(f.detail, &QDTrainDetailViewController::planInfoLoaded);
        f.tapPay(); // the server's word on o9: the detail reloads
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        if (graceOver) {
            Clock::advance(UnconfirmedPayments::kGrace);
            f.detail->reloadPlan();
            QVERIFY(loaded.wait(TestWaits::kTryMs));
        }
        f.tick(0);
        QDOrderViewController *order = f.orderTicked();
        QVERIFY(order);
        QCOMPARE(order->model()->id, u"o1"_s);
        QTest::mouseClick(order->payButton(), Qt::LeftButton);
        if (graceOver) {
            QCOMPARE(f.payment->payments.size(), 1);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), kBought, TestWaits::kTryMs);
            QVERIFY(f.payment->payments.isEmpty());
        }
    }

    // Course E3 is ordered while the disk is full (nothing to tell the learner: the order is the
    // server's), room is made, and that order is paid from the order list with the server not
    // confirming it yet: buying E3 again on the plan is held, one payment in all, and what the
    // order buys is on disk.
    void orderMadeOnAFullDiskHoldsItsGoods()
    {
        Purchase f;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        AppDirs::settings()->setValue(u"servers/main"_s, f.server.baseUrl());
        f.server.queueJson(
            u"/api/create_course_order"_s, {createdOrder(u"o1"_s), createdOrder(u"o2"_s)});
        f.listOrders(kNoOrders, unpaidList({u"o1"_s}));
        f.open(plan(2, 1));
        f.tick(0);
        QVERIFY(disk.fill());
        QDOrderViewController *first = f.orderTicked();
        QVERIFY(first);
        QCOMPARE(first->model()->id, u"o1"_s);
        QVERIFY(!ProgressHUD::isShowing());
        first->onBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        QVERIFY(!f.goodsOnDisk().contains(u"o1"_s));

        disk.free();
        f.payFromListUnconfirmed(u"o1"_s);
        if (QTest::currentTestFailed())
            return;

        f.tapPay(); // E3 is still ticked
        QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 1);
        QCOMPARE(PurchaseGoods::fromVariant(f.goodsOnDisk().value(u"o1"_s)).courseIds,
            QStringList {u"E3"_s});
    }

    // Course E3 is ordered on the plan while the disk is full (o9) and the order screen left
    // unpaid; that run is killed, or quits normally (with room made, or the disk still full). The
    // next run orders E3 again (o10) and pays it, the server not confirming it yet; paying o9
    // from the order list then waits for the server's word on o10, whether o9's goods reached the
    // disk or not: one payment in all. Once the server lists o10 paid, o9 is not paid again when
    // its goods are known; when they are not, the learner is asked at every tap, and o9 is paid
    // only on their word.
    void planThenListAfterTheAppEnds_data()
    {
        QTest::addColumn<bool>("killed"); // else quits normally
        QTest::addColumn<bool>("roomAtTheEnd"); // room was made before the earlier run ended
        QTest::addColumn<bool>("payAnyway"); // the learner's answer when asked
        QTest::newRow("killed") << true << true << false;
        QTest::newRow("killed, then paid anyway") << true << true << true;
        QTest::newRow("quit after room was made") << false << true << false;
        QTest::newRow("quit with the disk full") << false << false << false;
        QTest::newRow("quit with the disk full, then paid anyway") << false << false << true;
    }
    void planThenListAfterTheAppEnds()
    {
        QFETCH(bool, killed);
        QFETCH(bool, roomAtTheEnd);
        QFETCH(bool, payAnyway);
        Purchase f;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        AppDirs::settings()->setValue(u"servers/main"_s, f.server.baseUrl());
        f.server.queueJson(
            u"/api/create_course_order"_s, {createdOrder(u"o9"_s), createdOrder(u"o10"_s)});
        f.listOrders(kNoOrders, unpaidList({u"o9"_s, u"o10"_s}));
        QVERIFY(disk.fill());
        QProcess earlier;
        earlier.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        earlier.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kOrderAndWait), AppDirs::root()});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += earlier.readAllStandardOutput()).contains("ordered")
                || earlier.state() == QProcess::NotRunning,
            TestWaits::kHangMs);
        QVERIFY2(said.contains("ordered"), qPrintable(u"exit code %1"_s.arg(earlier.exitCode())));
        if (killed) {
            earlier.kill(); // SIGKILL: nothing of it runs any more
            QVERIFY(earlier.waitForFinished(TestWaits::kHangMs));
            QCOMPARE(earlier.exitStatus(), QProcess::CrashExit);
            disk.free();
        } else {
            if (roomAtTheEnd)
                disk.free();
            earlier.write("quit\n");
            QVERIFY(earlier.waitForFinished(TestWaits::kHangMs));
            QCOMPARE(earlier.exitStatus(), QProcess::NormalExit);
            QCOMPARE(earlier.exitCode(), 0);
            disk.free();
        }
        QCOMPARE(f.requestsTo(u"/api/create_course_order"_s).size(), 1);
        // Written as the earlier run ended, when the disk had room by then; else never.
        const bool goodsKnown = !killed && roomAtTheEnd;
        if (goodsKnown) {
            QCOMPARE(PurchaseGoods::fromVariant(f.goodsOnDisk().value(u"o9"_s)).courseIds,
                QStringList {u"E3"_s});
        } else {
            QVERIFY(!f.goodsOnDisk().contains(u"o9"_s));
            QVERIFY(OrderGoods::of(u"o9"_s).isEmpty());
        }

        f.open(plan(2, 1));
        f.tick(0);
        QDOrderViewController *second = f.orderTicked();
        QVERIFY(second);
        QCOMPARE(second->model()->id, u"o10"_s);
        f.payUnconfirmed(second);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.payment->payments.size(), 1);

        QDOrderViewController *first = f.openFromList(0);
        QVERIFY(first);
        QCOMPARE(first->model()->id, u"o9"_s);
        QVERIFY(f.orderPayWasHeld(first, 1));
        QCOMPARE(f.payment->payments.size(), 1);

        f.server.clearReplies();
        f.listOrders(R"({"ret":0,"list":[{"id":"o10","status":5}]})", unpaidList({u"o9"_s}));
        ProgressHUD::dismiss();
        if (goodsKnown) {
            QTest::mouseClick(first->payButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), kBought, TestWaits::kTryMs);
            QVERIFY(!AlertView::current());
            QCOMPARE(f.payment->payments.size(), 1);
            return;
        }
        // Asked at every tap until the learner pays anyway.
        for (int tap = 0; tap < 2; ++tap) {
            QTest::mouseClick(first->payButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(AlertView::current()->message(), kMayBeBought);
            QCOMPARE(f.payment->payments.size(), 1);
            AlertView::current()->pressButton(payAnyway ? 1 : 0);
            QVERIFY(!AlertView::current());
            if (payAnyway)
                break;
            QCOMPARE(f.payment->payments.size(), 1);
        }
        if (payAnyway) {
            QCOMPARE(f.payment->payments.size(), 2);
            QCOMPARE(f.payment->payments.last().orderString, u"out_trade_no=N-o9"_s);
        }
    }

    // A payment the server lists as paid ends its record; a full disk refuses that, and the
    // record holds every purchase it held before at each tap. Each tap reloads the detail (what
    // the learner owns may have changed) and says why nothing more happens; once there is room,
    // the record ends and the purchase goes on.
    void fullDiskTapSaysWhy_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("payMethod");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("recordPlan");
        QTest::addColumn<bool>("recordWhole");
        QTest::addColumn<QStringList>("recordCourses");
        QTest::addColumn<QString>("starts"); // once there is room: the alert's title or request
        const QString confirm = u"确认"_s;
        QTest::newRow("course, goods not known")
            << 2LL << 1LL << true << QString() << false << QStringList() << confirm;
        QTest::newRow("course, the same course")
            << 2LL << 1LL << true << u"pl1"_s << false << QStringList {u"E3"_s} << confirm;
        QTest::newRow("plan whole, goods not known")
            << 1LL << 0LL << false << QString() << false << QStringList()
            << u"/api/create_plan_order"_s;
    }
    void fullDiskTapSaysWhy()
    {
        QFETCH(qint64, status);
        QFETCH(qint64, payMethod);
        QFETCH(bool, tick);
        QFETCH(QString, recordPlan);
        QFETCH(bool, recordWhole);
        QFETCH(QStringList, recordCourses);
        QFETCH(QString, starts);
        Purchase f;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        AppDirs::settings()->setValue(u"servers/main"_s, f.server.baseUrl());
        f.server.setJson(kInfo, kInfoReply);
        f.listOrders(R"({"ret":0,"list":[{"id":"o9","status":5}]})", kNoOrders);
        QVERIFY(UnconfirmedPayments::record(u"o9"_s, {recordPlan, recordWhole, recordCourses}));
        QVERIFY(disk.fill());
        f.open(plan(status, payMethod));
        for (int tap = 0; tap < 3; ++tap) {
            if (tick)
                f.tick(0);
            const qsizetype loads = f.requestsTo(kInfo).size();
            QSignalSpy loaded(f.detail, &QDTrainDetailViewController::planInfoLoaded);
            f.tapPay();
            QVERIFY(loaded.wait(TestWaits::kTryMs));
            QCOMPARE(f.requestsTo(kInfo).size(), loads + 1);
            QCOMPARE(ProgressHUD::status(), kStorageFull);
            QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
            QVERIFY(UnconfirmedPayments::age(u"o9"_s));
            ProgressHUD::dismiss();
        }
        QVERIFY(!AlertView::current());
        QVERIFY(f.requestsTo(u"/api/create_course_order"_s).isEmpty());
        QVERIFY(f.requestsTo(u"/api/create_plan_order"_s).isEmpty());

        disk.free();
        if (tick)
            f.tick(0);
        QSignalSpy loaded(f.detail, &QDTrainDetailViewController::planInfoLoaded);
        f.tapPay();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!ProgressHUD::isShowing());
        QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        if (tick)
            f.tick(0);
        f.tapPay();
        if (starts.startsWith(u'/')) {
            QVERIFY(f.waitForRequests(starts, 1));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(AlertView::current()->title(), starts);
        }
        QVERIFY(f.payment->payments.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kPayAndWait) == 0) {
        QApplication app(argc, argv);
        return payAndWait(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], kOrderAndWait) == 0) {
        QApplication app(argc, argv);
        return orderAndWait(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPlanPurchase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_planpurchase.moc"
