// The order screen's question before a payment that a confirmed one may have made already
// ("继续支付" / "取消"): when it is asked.
#include "orderscreentestsupport.h"

#include "training/orders/unconfirmedpayments.h"

#include <QPushButton>

using namespace std::chrono_literals;

namespace {
const QString kMayBeBought = u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s;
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
};

QTEST_MAIN(TestOrderQuestion)
#include "tst_orderquestion.moc"
