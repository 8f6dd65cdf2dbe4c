// The order screen's question before a payment that a confirmed one may have made already
// ("继续支付" / "取消"): when it is asked, that nothing under it answers while it shows, and that
// "继续支付" pays only an order still unpaid and not bought.
#include "orderscreentestsupport.h"

#include "training/orders/unconfirmedpayments.h"

#include <QApplication>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {
const QString kMayBeBought = u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s;
const QString kBought = u"订单中的商品已购买，无需再次支付"_s;
const PurchaseGoods kE3 {u"pl1"_s, false, {u"E3"_s}};

// The question, once it shows.
AlertView *question()
{
    if (!QTest::qWaitFor([] { return AlertView::current() != nullptr; }, TestWaits::kTryMs))
        return nullptr;
    AlertView *alert = AlertView::current();
    return alert->message() == kMayBeBought ? alert : nullptr;
}
} // namespace

class TestOrderQuestion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // o9, whose goods are not known, is confirmed paid: it may have bought E3, so paying o1 of E3
    // asks first; "取消" pays nothing, "继续支付" pays once. A plan loaded past the grace after
    // the confirmation that still offered E3 (and only that) says o9 did not buy it. o9 confirmed
    // by the hold's own question to the server asks the same.
    void knownGoodsAskWhileAnUnknownPaymentIsConfirmed_data()
    {
        QTest::addColumn<bool>("heardByTheHold"); // else confirmed before, by another screen
        QTest::addColumn<QStringList>("offered"); // what a plan offered since, if anything
        QTest::addColumn<bool>("offeredPastTheGrace");
        QTest::addColumn<int>("answer"); // -1: not asked
        const QStringList none;
        const QStringList e3 {u"E3"_s};
        QTest::newRow("cancel") << false << none << false << 0;
        QTest::newRow("continue") << false << none << false << 1;
        QTest::newRow("heard by the hold, cancel") << true << none << false << 0;
        QTest::newRow("heard by the hold, continue") << true << none << false << 1;
        QTest::newRow("E3 offered within the grace") << false << e3 << false << 0;
        QTest::newRow("E4 offered past the grace") << false << QStringList {u"E4"_s} << true << 0;
        QTest::newRow("E3 offered past the grace") << false << e3 << true << -1;
    }
    void knownGoodsAskWhileAnUnknownPaymentIsConfirmed()
    {
        QFETCH(bool, heardByTheHold);
        QFETCH(QStringList, offered);
        QFETCH(bool, offeredPastTheGrace);
        QFETCH(int, answer);
        OrderScreen f;
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paidList({u"o9"_s}));
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, paidList({}));
        if (heardByTheHold) {
            QVERIFY(UnconfirmedPayments::record(u"o9"_s));
        } else {
            QVERIFY(UnconfirmedPayments::settle(u"o9"_s));
            if (!offered.isEmpty()) {
                const qint64 at = Clock::nowMSecs()
                    + (offeredPastTheGrace ? std::chrono::milliseconds(UnconfirmedPayments::kGrace)
                                           : std::chrono::milliseconds(1min))
                          .count();
                UnconfirmedPayments::offeredAgain({u"pl1"_s, false, offered}, at);
            }
        }
        f.open(makeOrder(u"o1"_s));
        f.screen->setGoods(kE3);
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (answer < 0) {
            QCOMPARE(f.payment->payments.size(), 1);
            QVERIFY(!AlertView::current());
            return;
        }
        AlertView *asked = question();
        QVERIFY(asked);
        QCOMPARE(asked->buttonTitles(), (QStringList {u"取消"_s, u"继续支付"_s}));
        QVERIFY(f.payment->payments.isEmpty());
        QCOMPARE(UnconfirmedPayments::settled(), QStringList {u"o9"_s});
        asked->pressButton(answer);
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), answer, TestWaits::kTryMs);
        QVERIFY(!AlertView::current());
        QCOMPARE(f.screen->isPaying(), answer == 1);
    }

    // While the question shows, the screen under it answers nothing: a tap or Space on the pay
    // button opens no second question, its cancel button and the back button do not leave, and
    // the keys no longer go to the pay button. Answered, the screen answers again.
    void questionTakesNoOtherAnswer()
    {
        OrderScreen f;
        QVERIFY(UnconfirmedPayments::settle(u"o9"_s));
        f.open(makeOrder(u"o1"_s));
        f.stack->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.stack->window));
        f.screen->payButton()->setFocus(Qt::OtherFocusReason);
        QVERIFY(f.screen->payButton()->hasFocus());
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        AlertView *asked = question();
        QVERIFY(asked);
        QVERIFY(!f.screen->payButton()->hasFocus());

        QTest::keyClick(f.screen->payButton(), Qt::Key_Space);
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Space);
        QTest::mouseClick(f.screen->cancelButton(), Qt::LeftButton);
        f.screen->onBack();
        QTest::qWait(50);
        QCOMPARE(AlertView::current(), asked);
        QCOMPARE(f.cancels, 0);
        QVERIFY(f.payment->payments.isEmpty());
        asked->pressButton(0);
        QVERIFY(!AlertView::current()); // only the one question was open

        QTest::keyClick(f.screen->payButton(), Qt::Key_Space);
        QVERIFY(question());
        AlertView::current()->pressButton(0);
        QTest::mouseClick(f.screen->cancelButton(), Qt::LeftButton);
        QCOMPARE(f.cancels, 1);
        QVERIFY(f.payment->payments.isEmpty());
    }

    // Something changed while the question showed; "继续支付" checks the order again and pays
    // only one still unpaid and not bought: not one the server confirmed meanwhile, nor one
    // whose payment another screen handed over, nor one whose goods another order bought.
    void continuePaysOnlyAnOrderStillToPay_data()
    {
        QTest::addColumn<bool>("goodsKnown");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("text"); // what the learner reads then
        QTest::newRow("confirmed paid") << false << u"confirmed"_s << kBought;
        QTest::newRow("confirmed paid, goods known") << true << u"confirmed"_s << kBought;
        QTest::newRow("paid on another screen") << false << u"handed over"_s << QString();
        QTest::newRow("its goods bought by another order") << true << u"goods bought"_s << kBought;
        QTest::newRow("nothing") << false << QString() << QString();
    }
    void continuePaysOnlyAnOrderStillToPay()
    {
        QFETCH(bool, goodsKnown);
        QFETCH(QString, meanwhile);
        QFETCH(QString, text);
        OrderScreen f;
        f.server.setJson(kOrderList, paidList({}));
        QVERIFY(UnconfirmedPayments::settle(u"o9"_s));
        f.open(makeOrder(u"o1"_s));
        if (goodsKnown)
            f.screen->setGoods(kE3);
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        AlertView *asked = question();
        QVERIFY(asked);

        if (meanwhile == u"confirmed"_s)
            QVERIFY(UnconfirmedPayments::settle(u"o1"_s, goodsKnown ? kE3 : PurchaseGoods {}));
        else if (meanwhile == u"handed over"_s)
            QVERIFY(UnconfirmedPayments::record(u"o1"_s));
        else if (meanwhile == u"goods bought"_s)
            QVERIFY(UnconfirmedPayments::settle(u"o5"_s, kE3));
        asked->pressButton(1);
        if (meanwhile.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 1, TestWaits::kTryMs);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            ProgressHUD::isShowing() ? ProgressHUD::status() : QString(), text, TestWaits::kTryMs);
        QTest::qWait(50);
        QVERIFY(f.payment->payments.isEmpty());
        QVERIFY(!f.screen->isPaying());
        QVERIFY(!AlertView::current());
        if (meanwhile == u"handed over"_s)
            QVERIFY(!f.screen->payButton()->isEnabled()); // waits for the server's word
    }
};

QTEST_MAIN(TestOrderQuestion)
#include "tst_orderquestion.moc"
