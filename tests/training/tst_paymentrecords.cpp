// The records of payments waiting for the server's word and of payments it confirmed belong to
// the learner whose order they are: the bound internal account the order requests name, read as
// a record is written and whenever the records are consulted.
#include "trainingtestsupport.h"

#include "training/orders/paymenthandover.h"
#include "training/orders/unconfirmedpayments.h"

using namespace Qt::StringLiterals;

namespace {
const PurchaseGoods kE3 {u"pl1"_s, false, {u"E3"_s}};
const PurchaseGoods kE4 {u"pl1"_s, false, {u"E4"_s}};

// The learner signed in now is the one whose bound internal account is `loginName`.
void signIn(TrainingFixture &f, const QString &loginName)
{
    auto internal = QSharedPointer<XUser>::create();
    internal->id = u"in-"_s + loginName;
    internal->login_name = loginName;
    f.internal = internal;
}
} // namespace

class TestPaymentRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // Learner 1 has a payment on its way for E3 (o1), one handed to the payment side for E4
    // (o4), and confirmed ones of E4 (o2) and of goods not known (o3). Learner 2, signed in on
    // the same device, sees none of them, also once o4's answer comes or its confirmation is
    // heard after the switch, and a plan that offers E4 to learner 2 ends nothing of learner
    // 1's. Learner 1, signed back in, finds them all, and none of learner 2's.
    void recordsBelongToTheirLearner()
    {
        TrainingFixture f;
        auto *payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
        QVERIFY(UnconfirmedPayments::record(u"o1"_s, kE3));
        QVERIFY(UnconfirmedPayments::settle(u"o2"_s, kE4));
        QVERIFY(UnconfirmedPayments::settle(u"o3"_s));
        QObject screen;
        QVERIFY(PaymentHandover::pay(u"o4"_s, kE4, u"pay"_s, u"kivanto"_s, &screen, {}));

        signIn(f, u"train02"_s);
        const auto seesNothingOfTheFirst = [] {
            return !UnconfirmedPayments::age(u"o1"_s) && !UnconfirmedPayments::age(u"o4"_s)
                && UnconfirmedPayments::recorded().isEmpty()
                && UnconfirmedPayments::holding(kE3).isEmpty()
                && UnconfirmedPayments::holding(kE4).isEmpty()
                && UnconfirmedPayments::bought(kE4).isEmpty()
                && UnconfirmedPayments::settled().isEmpty()
                && UnconfirmedPayments::mayHaveBought(kE3).isEmpty();
        };
        QVERIFY(seesNothingOfTheFirst());
        QVERIFY(payment->answerPayment({{u"resultStatus"_s, 9000}})); // renews o4's record
        QVERIFY(seesNothingOfTheFirst());
        // o4's confirmation heard after the switch (its screen was still confirming).
        QVERIFY(UnconfirmedPayments::settle(u"o4"_s));
        QVERIFY(seesNothingOfTheFirst());
        const qint64 grace = std::chrono::milliseconds(UnconfirmedPayments::kGrace).count();
        UnconfirmedPayments::offeredAgain(kE4, Clock::nowMSecs() + grace);
        UnconfirmedPayments::offeredAgain(kE3, Clock::nowMSecs() + grace);
        QVERIFY(UnconfirmedPayments::record(u"o5"_s, kE3));
        QCOMPARE(UnconfirmedPayments::holding(kE3), QStringList {u"o5"_s});

        signIn(f, u"train01"_s);
        QVERIFY(UnconfirmedPayments::age(u"o1"_s));
        QCOMPARE(UnconfirmedPayments::recorded(), QStringList {u"o1"_s});
        QCOMPARE(UnconfirmedPayments::holding(kE3), QStringList {u"o1"_s});
        QCOMPARE(UnconfirmedPayments::bought(kE4), (QStringList {u"o2"_s, u"o4"_s}));
        QCOMPARE(UnconfirmedPayments::settled(), (QStringList {u"o2"_s, u"o3"_s, u"o4"_s}));
        QCOMPARE(UnconfirmedPayments::mayHaveBought(kE3), QStringList {u"o3"_s});
        QVERIFY(!UnconfirmedPayments::age(u"o5"_s));
    }

    // Records written before they named their learner count for whoever is signed in, as they
    // did, until they end: the order waits, holds and stays bought for both learners. Confirmed
    // by the server for the learner signed in, the waiting one is that learner's bought.
    void recordsNamingNobodyCountForEveryone()
    {
        TrainingFixture f;
        const qint64 now = Clock::nowMSecs();
        {
            const auto settings = AppDirs::settings();
            settings->setValue(u"orders/unconfirmedPayments"_s, QVariantMap {{u"o7"_s, now}});
            settings->setValue(
                u"orders/unconfirmedPaymentGoods"_s, QVariantMap {{u"o7"_s, kE3.toVariant()}});
            settings->setValue(u"orders/settledPayments"_s,
                QVariantMap {{u"o8"_s, QVariantMap {{u"at"_s, now}, {u"goods"_s, kE4.toVariant()}}},
                    {u"o6"_s, QVariantMap {{u"at"_s, now}}}});
        }
        for (const QString &learner : {u"train01"_s, u"train02"_s}) {
            signIn(f, learner);
            QVERIFY(UnconfirmedPayments::age(u"o7"_s));
            QCOMPARE(UnconfirmedPayments::holding(kE3), QStringList {u"o7"_s});
            QCOMPARE(UnconfirmedPayments::bought(kE4), QStringList {u"o8"_s});
            QCOMPARE(UnconfirmedPayments::settled(), (QStringList {u"o6"_s, u"o8"_s}));
            QCOMPARE(UnconfirmedPayments::mayHaveBought(kE3), QStringList {u"o6"_s});
        }

        QVERIFY(UnconfirmedPayments::settle(u"o7"_s)); // learner 2's order list names it paid
        QCOMPARE(UnconfirmedPayments::bought(kE3), QStringList {u"o7"_s});
        signIn(f, u"train01"_s);
        QVERIFY(!UnconfirmedPayments::age(u"o7"_s));
        QVERIFY(UnconfirmedPayments::bought(kE3).isEmpty());
    }
};

QTEST_MAIN(TestPaymentRecords)
#include "tst_paymentrecords.moc"
