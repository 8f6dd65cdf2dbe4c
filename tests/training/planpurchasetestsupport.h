#pragma once

// What the plan purchase tests share: a plan whose detail offers two electives on a local server,
// the server's replies for orders and order lists, and the Purchase fixture that opens the
// detail on a phone, taps, orders, pays and reads what reached the server and the disk.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "platform/ui/screenregistry.h"
#include "shell/widgets/xbutton.h"
#include "support/waits.h"
#include "training/courses/qdcoursecell.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/orders/orderlistcells.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/registertrainingscreens.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

inline const QString kInfo = u"/api/plan_info"_s;
inline const QByteArray kInfoReply = R"({"ret":0,"plan":{"id":"pl1","account_balance":200,
    "courses":[{"id":"c1","name":"消防","is_required":true}],
    "unselected":[{"id":"c3","entity_id":"E3","name":"Excel","class_fee":99},
                  {"id":"c4","entity_id":"E4","name":"管理","class_fee":129.5}]}})";
inline const QByteArray kOrderReply = R"({"ret":0,"order":{"id":"o9","no":"N9","amount":228.5,
    "ali_payinfo":"out_trade_no=\"N9\"","items":[{"price":99},{"price":129.5}]}})";
inline const QString kOrderList = u"/api/order_list"_s;
inline const QString kConfirming = u"支付结果还在确认中，请稍后在订单列表中查看"_s;
// What the server lists as paid ("order_status" 1) or unpaid (0).
inline const QByteArray kNoOrders = R"({"ret":0,"list":[]})";
inline const QByteArray kOrder9 = R"({"ret":0,"list":[{"id":"o9","status":0}]})";
// An order as the order list shows it, ready to be paid.
inline QByteArray unpaidOrder(const QString &id)
{
    return u"{\"id\":\"%1\",\"no\":\"N-%1\",\"status\":0,\"ali_payinfo\":\"out_trade_no=N-%1\"}"_s
        .arg(id)
        .toUtf8();
}
inline QByteArray unpaidList(const QStringList &ids)
{
    QByteArrayList orders;
    for (const QString &id : ids)
        orders << unpaidOrder(id);
    return R"({"ret":0,"list":[)" + orders.join(',') + "]}";
}
// The reply of "create_course_order" that makes order `id`.
inline QByteArray createdOrder(const QString &id)
{
    return R"({"ret":0,"order":)" + unpaidOrder(id) + "}";
}

inline QSharedPointer<QDPlan> plan(qint64 status, qint64 payMethod)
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
    // Opens the first order of the list, `id`, pays it with the server not confirming it, and
    // comes back to the detail, its requests cleared.
    void payFromListUnconfirmed(const QString &id)
    {
        QDOrderViewController *fromList = openFromList(0);
        QVERIFY(fromList);
        QCOMPARE(fromList->model()->id, id);
        payUnconfirmed(fromList);
        if (QTest::currentTestFailed())
            return;
        stack->nav->popViewController(false); // the order list
        QTRY_COMPARE_WITH_TIMEOUT(top(), detail, TestWaits::kTryMs);
        server.clearRequests();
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
