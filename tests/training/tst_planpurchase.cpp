// The plan detail's pay button: unlocking a plan offline or by card, and buying elective courses
// through the order screen, a payment and the order list.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/net/sxnet.h"
#include "platform/ui/screenregistry.h"
#include "shell/app/appdelegate.h"
#include "shell/widgets/xbutton.h"
#include "support/fulldisk.h"
#include "support/waits.h"
#include "training/courses/qdcoursecell.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/orders/ordergoods.h"
#include "training/orders/orderlistcells.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/orders/unconfirmedpayments.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/registertrainingscreens.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString kInfo = u"/api/plan_info"_s;
const QByteArray kInfoReply = R"({"ret":0,"plan":{"id":"pl1","account_balance":200,
    "courses":[{"id":"c1","name":"消防","is_required":true}],
    "unselected":[{"id":"c3","entity_id":"E3","name":"Excel","class_fee":99},
                  {"id":"c4","entity_id":"E4","name":"管理","class_fee":129.5}]}})";
const QByteArray kOrderReply = R"({"ret":0,"order":{"id":"o9","no":"N9","amount":228.5,
    "ali_payinfo":"out_trade_no=\"N9\"","items":[{"price":99},{"price":129.5}]}})";
const QString kOrderList = u"/api/order_list"_s;
const QString kConfirming = u"支付结果还在确认中，请稍后在订单列表中查看"_s;
// What the server lists as paid ("order_status" 1) or unpaid (0).
const QByteArray kNoOrders = R"({"ret":0,"list":[]})";
const QByteArray kOrder9 = R"({"ret":0,"list":[{"id":"o9","status":0}]})";
// An order as the order list shows it, ready to be paid.
QByteArray unpaidOrder(const QString &id)
{
    return u"{\"id\":\"%1\",\"no\":\"N-%1\",\"status\":0,\"ali_payinfo\":\"out_trade_no=N-%1\"}"_s
        .arg(id)
        .toUtf8();
}
QByteArray unpaidList(const QStringList &ids)
{
    QByteArrayList orders;
    for (const QString &id : ids)
        orders << unpaidOrder(id);
    return R"({"ret":0,"list":[)" + orders.join(',') + "]}";
}
// The reply of "create_course_order" that makes order `id`.
QByteArray createdOrder(const QString &id)
{
    return R"({"ret":0,"order":)" + unpaidOrder(id) + "}";
}
// The argument that makes this test program the second process of killedWhilePaymentHeld.
constexpr char kPayAndWait[] = "--pay-and-wait";
// The argument that makes it the earlier run of planThenListAfterTheAppEnds.
constexpr char kOrderAndWait[] = "--order-and-wait";
const QString kStorageFull = u"手机存储空间已满，无法继续购买，请清理空间后再试"_s;
const QString kBought = u"订单中的商品已购买，无需再次支付"_s;
// What the learner is asked before paying an order whose goods are not known.
const QString kMayBeBought = u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s;

QSharedPointer<QDPlan> plan(qint64 status, qint64 payMethod)
{
    auto p = QSharedPointer<QDPlan>::create();
    p->id = u"pl1"_s;
    p->name = u"入职培训"_s;
    p->status = status;
    p->pay_method = payMethod;
    p->image_url = u"http://127.0.0.1:1/plan.png"_s;
    p->end_at = TrainingFixture::start().addDays(30);
    return p;
}

struct Purchase : TrainingFixture
{
    Purchase()
    {
        registerTrainingScreens();
        payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
        server.setJson(kInfo, kInfoReply);
    }
    ~Purchase() { ScreenRegistry::clear(); }

    QDTrainDetailViewController *open(const QSharedPointer<QDPlan> &p)
    {
        detail = new QDTrainDetailViewController;
        detail->setPlan(p);
        stack = std::make_unique<PhoneStack>(detail);
        QSignalSpy loaded(detail, &QDTrainDetailViewController::planInfoLoaded);
        loaded.wait(TestWaits::kTryMs);
        return detail;
    }
    void tapPay() const { QTest::mouseClick(detail->payButton(), Qt::LeftButton); }
    void tick(int row) const
    {
        auto *cell = qobject_cast<QDCourseCell *>(
            detail->unSelectedCourseVC()->tableView()->cellForRow({0, row}));
        QTest::mouseClick(cell->tickButton(), Qt::LeftButton);
    }
    ViewController *top() const { return stack->nav->topViewController(); }
    // The server's lists of paid and unpaid orders.
    void listOrders(const QByteArray &paid, const QByteArray &unpaid)
    {
        server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paid);
        server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, unpaid);
    }
    // Whether a tap on the pay button was held: the server was asked about the earlier payment,
    // the learner reads that it is being confirmed, and nothing was started.
    bool tapWasHeld() const
    {
        return !requestsTo(kOrderList).isEmpty() && ProgressHUD::status() == kConfirming
            && !AlertView::current() && requestsTo(u"/api/create_course_order"_s).isEmpty()
            && requestsTo(u"/api/create_plan_order"_s).isEmpty()
            && requestsTo(u"/api/card_pay"_s).isEmpty();
    }

    // Taps pay and confirms the order of the ticked electives: the order screen of the new order.
    QDOrderViewController *orderTicked()
    {
        tapPay();
        if (AlertView *alert = AlertView::current())
            alert->pressButton(1);
        (void)QTest::qWaitFor(
            [this] { return qobject_cast<QDOrderViewController *>(top()); }, TestWaits::kTryMs);
        return qobject_cast<QDOrderViewController *>(top());
    }
    // Opens the order list over the screen on top, then the order screen of its unpaid order at
    // `row`.
    QDOrderViewController *openFromList(int row)
    {
        auto *list = new QDOrderTableViewController;
        QSignalSpy loaded(list, &QDOrderTableViewController::ordersLoaded);
        stack->nav->pushViewController(list, false);
        if (!loaded.wait(TestWaits::kTryMs))
            return nullptr;
        auto *cell = qobject_cast<_OrderCellNeedPay *>(list->tableView()->cellForRow({row, 0}));
        if (!cell)
            return nullptr;
        QTest::mouseClick(cell->payButton(), Qt::LeftButton);
        (void)QTest::qWaitFor(
            [this] { return qobject_cast<QDOrderViewController *>(top()); }, TestWaits::kTryMs);
        return qobject_cast<QDOrderViewController *>(top());
    }
    // Pays on `order`: the payment side says 9000, the server does not confirm it through all the
    // checks, and the learner goes back.
    void payUnconfirmed(QDOrderViewController *order)
    {
        QTest::mouseClick(order->payButton(), Qt::LeftButton);
        QSignalSpy checked(order, &QDOrderViewController::paymentChecked);
        QVERIFY(payment->answerPayment({{u"resultStatus"_s, 9000}}));
        std::chrono::milliseconds passed {0};
        for (const auto at : QDOrderViewController::kConfirmChecks) {
            Clock::advance(at - passed);
            passed = at;
            QVERIFY(checked.wait(TestWaits::kTryMs));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), kConfirming, TestWaits::kTryMs);
        ProgressHUD::dismiss();
        order->onBack();
        QTRY_VERIFY_WITH_TIMEOUT(top() != order, TestWaits::kTryMs);
    }
    // Whether a tap on `order`'s pay button was held: nothing paid, the learner reads that an
    // earlier payment is being confirmed (or the button is off, the order itself waiting).
    bool orderPayWasHeld(QDOrderViewController *order, qsizetype paymentsBefore)
    {
        if (!order->payButton()->isEnabled()) {
            order->onTapPay();
        } else {
            QTest::mouseClick(order->payButton(), Qt::LeftButton);
            if (!QTest::qWaitFor(
                    [] { return ProgressHUD::status() == kConfirming; }, TestWaits::kTryMs))
                return false;
        }
        QTest::qWait(50);
        return payment->payments.size() == paymentsBefore;
    }

    // What the order list of the settings on disk holds, as another process would read it.
    QVariantMap goodsOnDisk() const
    {
        const QString copy = data.path() + u"/copy.ini"_s;
        QFile::remove(copy);
        QFile::copy(AppDirs::settingsFile(), copy);
        return QSettings(copy, QSettings::IniFormat).value(u"orders/goods"_s).toMap();
    }

    FakePaymentClient *payment = nullptr;
    QDTrainDetailViewController *detail = nullptr;
    std::unique_ptr<PhoneStack> stack;
};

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

    void offlineUnlock()
    {
        Purchase f;
        f.server.setJson(u"/api/offline_pay"_s, R"({"ret":0})");
        const auto p = plan(1, 4);
        f.open(p);
        QCOMPARE(f.detail->payButton()->text(), u"我要参加"_s);
        f.tapPay();
        QVERIFY(f.waitForRequests(u"/api/offline_pay"_s, 1));
        QCOMPARE(f.requestsTo(u"/api/offline_pay"_s).first().form.value(u"plan_id"_s), u"pl1"_s);
        QVERIFY(f.waitForRequests(kInfo, 2));
        QTRY_COMPARE_WITH_TIMEOUT(
            f.detail->statusImageName(), u"train_status_studing"_s, TestWaits::kTryMs);
        QCOMPARE(p->status, 2);
        QVERIFY(f.detail->courseStatus());
        QCOMPARE(f.detail->payButton()->text(), u"确定选课"_s);
    }

    // An accepted unlock shows the plan's new state from the server, not "未激活".
    void acceptedUnlockShowsTheNewState_data()
    {
        QTest::addColumn<qint64>("payMethod");
        QTest::addColumn<QString>("unlock");
        QTest::newRow("offline") << qint64(4) << u"/api/offline_pay"_s;
        QTest::newRow("card") << qint64(2) << u"/api/card_pay"_s;
    }
    void acceptedUnlockShowsTheNewState()
    {
        QFETCH(qint64, payMethod);
        QFETCH(QString, unlock);
        Purchase f;
        f.server.setJson(unlock, R"({"ret":0})");
        f.server.setJson(u"/api/plan_list"_s,
            R"({"ret":0,"list":[{"id":"pl0","status":1},{"id":"pl1","name":"入职培训","status":3}]})");
        f.open(plan(1, payMethod));
        QCOMPARE(f.detail->statusImageName(), u"train_status_unactivity"_s);
        QSignalSpy reloaded(f.detail, &QDTrainDetailViewController::planReloaded);
        f.tapPay();
        if (AlertView *alert = AlertView::current()) {
            alert->textFieldAtIndex(0)->setText(u"ZT1"_s);
            alert->textFieldAtIndex(1)->setText(u"8888"_s);
            alert->pressButton(1);
        }
        QVERIFY(reloaded.wait(TestWaits::kTryMs));
        QCOMPARE(reloaded.first().first().toBool(), true);
        QVERIFY(f.waitForRequests(kInfo, 2));
        QTRY_COMPARE_WITH_TIMEOUT(
            f.detail->statusImageName(), u"train_status_studing"_s, TestWaits::kTryMs);
        QCOMPARE(f.detail->plan()->status, 3);
        QCOMPARE(f.detail->payButton()->text(), u"确定选课"_s);
    }

    // The card alert: two fields, the code in clear; empty fields are caught before any request,
    // the number first; what is typed goes as typed.
    void activationCard()
    {
        Purchase f;
        f.server.setJson(u"/api/card_pay"_s, R"({"ret":0})");
        f.open(plan(1, 2));
        const auto tapActivate = [&](const QString &number, const QString &code) {
            f.tapPay();
            AlertView *alert = AlertView::current();
            QVERIFY(alert);
            QCOMPARE(alert->title(), u"激活"_s);
            QCOMPARE(alert->textFieldAtIndex(0)->placeholderText(), u"卡号"_s);
            QCOMPARE(alert->textFieldAtIndex(1)->placeholderText(), u"激活码"_s);
            QCOMPARE(alert->textFieldAtIndex(1)->echoMode(), QLineEdit::Normal);
            alert->textFieldAtIndex(0)->setText(number);
            alert->textFieldAtIndex(1)->setText(code);
            alert->pressButton(1);
        };
        tapActivate(QString(), QString());
        QCOMPARE(ProgressHUD::status(), u"卡号不能为空"_s);
        tapActivate(u"ZT1"_s, QString());
        QCOMPARE(ProgressHUD::status(), u"激活号不能为空"_s);
        QVERIFY(f.requestsTo(u"/api/card_pay"_s).isEmpty());
        tapActivate(u"ZT1"_s, u"  "_s);
        QVERIFY(f.waitForRequests(u"/api/card_pay"_s, 1));
        const auto form = f.requestsTo(u"/api/card_pay"_s).first().form;
        QCOMPARE(form.value(u"card_no"_s), u"ZT1"_s);
        QCOMPARE(form.value(u"card_pass"_s), u"  "_s);
        QVERIFY(f.waitForRequests(kInfo, 2));

        // Choosing between card and plan order, then cancelling, sends nothing.
        Purchase g;
        g.open(plan(1, 3));
        g.tapPay();
        QCOMPARE(AlertView::current()->title(), u"选择激活方式"_s);
        QCOMPARE(AlertView::current()->buttonTitles(),
            (QStringList {u"取消"_s, u"激活卡"_s, u"银行卡"_s}));
        AlertView::current()->pressButton(0);
        QTest::qWait(50);
        QCOMPARE(g.server.requests().size(), 1); // the detail only
    }

    // The server took the card, then the connection closed before its answer: the card goes
    // once and the learner reads that the outcome is not known.
    void cardClosedBeforeTheAnswerGoesOnce()
    {
        Purchase f;
        f.server.setJson(u"/api/card_pay"_s, R"({"ret":0})");
        f.server.closeBeforeReply(u"/api/card_pay"_s);
        f.open(plan(1, 2));
        f.tapPay();
        AlertView *alert = AlertView::current();
        QVERIFY(alert);
        alert->textFieldAtIndex(0)->setText(u"ZT1"_s);
        alert->textFieldAtIndex(1)->setText(u"8888"_s);
        alert->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(
            ProgressHUD::status(), SXNet::closedBeforeReplyText(), TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(u"/api/card_pay"_s).size(), 1);
    }

    // Ticked electives (in row order) become an order after confirmation; a payment the server
    // confirms leads to the order list, whose going away reloads the detail.
    void electivesBoughtAndPaid()
    {
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, kOrderReply);
        f.server.setJson(u"/api/order_list"_s, R"({"ret":0,"list":[{"id":"o9","status":5}]})");
        f.open(plan(2, 0));
        QVERIFY(f.detail->unSelectedCourseVC());
        f.tick(1);
        f.tick(0);
        QCOMPARE(f.detail->seletedInfoLable()->text(), u"已经选择了2门课"_s);
        f.tapPay(); // 228.5 is more than the balance of 200
        QCOMPARE(AlertView::current()->title(), u"确认"_s);
        QCOMPARE(AlertView::current()->message(), u"确认生成订单？"_s);
        AlertView::current()->pressButton(1);
        QVERIFY(f.waitForRequests(u"/api/create_course_order"_s, 1));
        const auto form = f.requestsTo(u"/api/create_course_order"_s).first().form;
        QCOMPARE(form.value(u"course_list"_s), u"E3,E4"_s);
        QCOMPARE(form.value(u"plan_id"_s), u"pl1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
        auto *order = qobject_cast<QDOrderViewController *>(f.top());
        QCOMPARE(order->model()->chapters.size(), 2);
        QCOMPARE(order->orders().size(), 2);
        QCOMPARE(order->imagUrl(), u"http://127.0.0.1:1/plan.png"_s);

        QTest::mouseClick(order->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.first().orderString, u"out_trade_no=\"N9\""_s);
        f.payment->answerPayment({{u"resultStatus"_s, 9000}});
        Clock::advance(QDOrderViewController::kConfirmChecks.front());
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDOrderTableViewController *>(f.top()), TestWaits::kTryMs);
        const int infoLoads = int(f.requestsTo(kInfo).size());
        f.stack->nav->popViewController(false);
        QVERIFY(f.waitForRequests(kInfo, infoLoads + 1));
    }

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

        QDOrderViewController *fromList = f.openFromList(0);
        QVERIFY(fromList);
        QCOMPARE(fromList->model()->id, u"o1"_s);
        f.payUnconfirmed(fromList);
        if (QTest::currentTestFailed())
            return;
        f.stack->nav->popViewController(false); // the order list
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        f.server.clearRequests();

        f.tapPay(); // E3 is still ticked
        QTRY_VERIFY_WITH_TIMEOUT(f.tapWasHeld(), TestWaits::kTryMs);
        QCOMPARE(f.payment->payments.size(), 1);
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
        QDOrderViewController *fromList = f.openFromList(0);
        QVERIFY(fromList);
        QCOMPARE(fromList->model()->id, u"o1"_s);
        f.payUnconfirmed(fromList);
        if (QTest::currentTestFailed())
            return;
        f.stack->nav->popViewController(false); // the order list
        QTRY_COMPARE_WITH_TIMEOUT(f.top(), f.detail, TestWaits::kTryMs);
        f.server.clearRequests();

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

    // A forged payment return reaches the order screen while it pays; the server does not know
    // the order as paid, so nothing counts as paid, no order list opens, and the screen still
    // waits for its own payment's result.
    void forgedReturnIsCheckedWithTheServer()
    {
        Purchase f;
        f.server.setJson(u"/api/create_course_order"_s, kOrderReply);
        f.server.setJson(u"/api/order_list"_s, R"({"ret":0,"list":[]})");
        f.payment->recognises = [](const QUrl &url) { return url.scheme() == u"kivanto"; };
        f.payment->result = {{u"resultStatus"_s, u"9000"_s}};
        AppDelegate delegate({});
        f.open(plan(2, 1));
        f.tick(0);
        f.tapPay();
        AlertView::current()->pressButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QDOrderViewController *>(f.top()), TestWaits::kTryMs);
        auto *order = qobject_cast<QDOrderViewController *>(f.top());
        const QUrl forged(u"kivanto://safepay/?resultStatus=9000"_s);

        delegate.openURL(forged); // before any payment: ignored
        Clock::advance(std::chrono::seconds(30));
        QVERIFY(f.requestsTo(u"/api/order_list"_s).isEmpty());

        QTest::mouseClick(order->payButton(), Qt::LeftButton);
        QSignalSpy checked(order, &QDOrderViewController::paymentChecked);
        delegate.openURL(forged);
        QVERIFY(checked.wait(TestWaits::kTryMs));
        QCOMPARE(checked.first().first().toBool(), false);
        Clock::advance(std::chrono::seconds(30));
        QTest::qWait(50);
        QCOMPARE(checked.size(), 1);
        QVERIFY(order->isPaying());
        QCOMPARE(f.top(), order);
        QVERIFY(ProgressHUD::status() != u"正在处理订单"_s);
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
