// The plan detail's pay button: unlocking a plan offline or by card, and buying elective courses
// through the order screen and a payment the server confirms (a forged return is not believed).
#include "planpurchasetestsupport.h"

#include "kit/net/sxnet.h"
#include "shell/app/appdelegate.h"

#include <QLabel>
#include <QLineEdit>

class TestPlanPurchaseFlow : public QObject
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

QTEST_MAIN(TestPlanPurchaseFlow)
#include "tst_planpurchaseflow.moc"
