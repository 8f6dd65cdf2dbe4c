// The desktop's payment client: its returns, its cashier and the payment service behind it.
#include "platform/core/appdirs.h"
#include "platform/services/paymentclient.h"
#include "platform/ui/alertview.h"
#include "platform/ui/phonewindow.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The results a payment reported, in order.
struct Results
{
    PaymentClient::ResultCallback callback()
    {
        return [this](const QVariantMap &result) { list.append(result); };
    }
    QList<QVariantMap> list;
};
} // namespace

class TestPaymentClient : public QObject
{
    Q_OBJECT
private slots:
    void readsReturns_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<int>("status");
        QTest::newRow("paid") << u"kivanto://safepay/?resultStatus=9000&memo=ok"_s << true << 9000;
        QTest::newRow("spaces around")
            << u"kivanto://safepay/?resultStatus=%206001%20"_s << true << 6001;
        QTest::newRow("no status") << u"kivanto://safepay/?memo=ok"_s << true << 0;
        QTest::newRow("not a number") << u"kivanto://safepay/?resultStatus=9000x"_s << true << 0;
        QTest::newRow("other host") << u"kivanto://pay/?resultStatus=9000"_s << false << 0;
        QTest::newRow("other scheme") << u"qdweb://safepay/?resultStatus=9000"_s << false << 0;
        QTest::newRow("too long") << u"kivanto://safepay/?resultStatus=9000&memo="_s
                + QString(5000, u'a')
                                  << false << 0;
    }
    void readsReturns()
    {
        QFETCH(QString, url);
        QFETCH(bool, isReturn);
        QFETCH(int, status);
        LocalPaymentClient client;
        Results results;
        QCOMPARE(client.processOrderWithPaymentResult(QUrl(url), results.callback()), isReturn);
        QCOMPARE(results.list.size(), isReturn ? 1 : 0);
        if (isReturn) {
            QCOMPARE(PaymentClient::resultStatus(results.list.first()), status);
            for (const QString &key : results.list.first().keys())
                QVERIFY(key == u"resultStatus" || key == u"memo" || key == u"result");
        }
    }

    void statusOfNumbersAndTexts()
    {
        const auto status = [](const QVariant &value) {
            return PaymentClient::resultStatus({{u"resultStatus"_s, value}});
        };
        QCOMPARE(status(9000), 9000);
        QCOMPARE(status(9000.7), 9000);
        QCOMPARE(status(u"9000"_s), 9000);
        QCOMPARE(status(u""_s), 0);
        QCOMPARE(status(1e300), 0);
        QCOMPARE(status(QVariantList {9000}), 0);
        QCOMPARE(PaymentClient::resultStatus({}), 0);
    }

    // Without a payment service every payment fails, after the call, not inside it.
    void unconfiguredPaymentFails()
    {
        TestDataDir data;
        LocalPaymentClient client;
        Results results;
        client.payOrder(u"out_trade_no=\"1\""_s, u"kivanto"_s, results.callback());
        QVERIFY(results.list.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(results.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(PaymentClient::resultStatus(results.list.first()), PaymentClient::kFailed);
        QVERIFY(!AlertView::current());
    }

    // The cashier shows the amount; "支付" hands the signed text unchanged to the service, whose
    // return URL is the result; "取消" cancels; a service that cannot be reached or answers
    // nonsense is no payment.
    void cashierPaysThroughTheService()
    {
        TestDataDir data;
        TestServer server;
        AppDirs::settings()->setValue(QLatin1String(LocalPaymentClient::kServiceSetting),
            QString(server.origin() + u"/payment"_s));
        PhoneWindow window;
        window.makeKeyAndVisible();
        LocalPaymentClient client;
        const QString signedText
            = u"partner=\"demo\"&out_trade_no=\"N1\"&subject=\"课程\"&total_fee=\"99.50\"&sign=\"a+b/c==\""_s;

        Results cancelled;
        client.payOrder(signedText, u"kivanto"_s, cancelled.callback());
        QVERIFY(AlertView::current());
        QVERIFY(AlertView::current()->message().contains(u"¥99.50"_s));
        AlertView::current()->pressButton(0);
        QTRY_COMPARE_WITH_TIMEOUT(cancelled.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(PaymentClient::resultStatus(cancelled.list.first()), PaymentClient::kCancelled);
        QVERIFY(server.requests().isEmpty());

        server.setReply(u"/payment"_s,
            {200, "text/plain", "kivanto://safepay/?resultStatus=9000&memo=ok&result=N1"});
        Results paid;
        client.payOrder(signedText, u"kivanto"_s, paid.callback());
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(paid.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(PaymentClient::resultStatus(paid.list.first()), PaymentClient::kPaid);
        QCOMPARE(server.last().form.value(u"payinfo"_s), signedText);
        QCOMPARE(server.last().form.value(u"scheme"_s), u"kivanto"_s);

        server.setReply(u"/payment"_s, {200, "text/plain", "paid!"});
        Results nonsense;
        client.payOrder(signedText, u"kivanto"_s, nonsense.callback());
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(nonsense.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(PaymentClient::resultStatus(nonsense.list.first()), PaymentClient::kFailed);

        AppDirs::settings()->setValue(
            QLatin1String(LocalPaymentClient::kServiceSetting), u"http://127.0.0.1:1/payment"_s);
        Results unreachable;
        client.payOrder(signedText, u"kivanto"_s, unreachable.callback());
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(unreachable.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(
            PaymentClient::resultStatus(unreachable.list.first()), PaymentClient::kNoConnection);
    }

    // The service took the payment text, then the connection closed before its answer: the
    // text is not sent again, and the result says the payment may have gone through.
    void serviceClosingBeforeItsAnswerIsPaidOnce()
    {
        TestDataDir data;
        TestServer server;
        AppDirs::settings()->setValue(QLatin1String(LocalPaymentClient::kServiceSetting),
            QString(server.origin() + u"/payment"_s));
        server.setReply(u"/payment"_s,
            {200, "text/plain", "kivanto://safepay/?resultStatus=9000&memo=ok&result=N1"});
        server.closeBeforeReply(u"/payment"_s);
        PhoneWindow window;
        window.makeKeyAndVisible();
        LocalPaymentClient client;
        Results results;
        client.payOrder(u"out_trade_no=\"N1\""_s, u"kivanto"_s, results.callback());
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(results.list.size(), 1, TestWaits::kTryMs);
        QCOMPARE(server.count(), 1);
        QCOMPARE(PaymentClient::resultStatus(results.list.first()), PaymentClient::kUnknown);
        QVERIFY(PaymentClient::mayHavePaid(PaymentClient::kUnknown));
    }

    // The service closes a kept-alive connection once it has been idle for a while. A payment
    // confirmed in the last 50 ms before such a close reaches the service once and is paid: a
    // lost request would read as "not known" and block paying again for minutes. One service
    // per payment gives each its own connection, so they all run at once.
    void paymentJustBeforeAnIdleCloseIsPaidOnce()
    {
        constexpr int kPayments = 50;
        constexpr std::chrono::milliseconds kIdle {2000};
        TestDataDir data;
        PhoneWindow window;
        window.makeKeyAndVisible();
        LocalPaymentClient client;
        const auto pay = [&client](TestServer *service, PaymentClient::ResultCallback done) {
            AppDirs::settings()->setValue(QLatin1String(LocalPaymentClient::kServiceSetting),
                QString(service->origin() + u"/payment"_s));
            client.payOrder(u"out_trade_no=\"N1\""_s, u"kivanto"_s, std::move(done));
            AlertView::current()->pressButton(1);
        };
        std::vector<std::unique_ptr<TestServer>> services;
        Results first;
        Results second;
        for (int i = 0; i < kPayments; ++i) {
            TestServer *service = services.emplace_back(std::make_unique<TestServer>()).get();
            service->closeIdleConnections(kIdle);
            service->setReply(u"/payment"_s,
                {200, "text/plain", "kivanto://safepay/?resultStatus=9000&memo=ok&result=N1"});
            const std::chrono::milliseconds wait = kIdle - std::chrono::milliseconds(i);
            pay(service, [&, service, wait](const QVariantMap &result) {
                first.list.append(result);
                QTimer::singleShot(wait, Qt::PreciseTimer, this,
                    [&pay, &second, service] { pay(service, second.callback()); });
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(second.list.size(), kPayments, 15'000);
        QList<int> statuses;
        for (const QVariantMap &result : std::as_const(second.list))
            statuses << PaymentClient::resultStatus(result);
        QCOMPARE(statuses.count(PaymentClient::kPaid), kPayments);
        for (const auto &service : services)
            QCOMPARE(service->count(), 2);
    }
};

QTEST_MAIN(TestPaymentClient)
#include "tst_paymentclient.moc"
