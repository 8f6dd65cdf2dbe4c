// The order screen: what it shows, and a payment that counts only once the server confirms it.
#include "orderscreentestsupport.h"

#include "api/model/training.h"
#include "platform/core/notificationcenter.h"
#include "platform/storage/storeretry.h"
#include "shell/screens/qdviewcontroller.h"
#include "support/fulldisk.h"
#include "support/waits.h"
#include "training/orders/ordercells.h"
#include "training/orders/ordergoods.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/orders/unconfirmedpayments.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestOrderScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // Sections, texts and the goods row: its lines and height follow what the opener gave.
    void showsTheLastOrderGiven()
    {
        OrderScreen f;
        auto first = makeOrder(u"o0"_s);
        auto order = makeOrder(u"o1"_s);
        order->imageURL = u"http://127.0.0.1:1/p.png"_s;
        order->info = u"班组长管理能力认证"_s;
        f.open(first);
        f.screen->setModel(order);
        f.screen->setOrders(QList<QSharedPointer<QDModel>>(3)); // three courses bought
        f.screen->tabelView()->reloadData();
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->tabelView()->cellForRow({0, 0}), TestWaits::kTryMs);
        const auto text = [&](int section) {
            return qobject_cast<_OrderTextCell *>(f.screen->tabelView()->cellForRow({section, 0}))
                ->myTextLabel()
                ->text();
        };
        QCOMPARE(text(0), u"NO-o1"_s);
        QCOMPARE(text(1), u"2024-05-10 10:30:15"_s);
        auto *goods = qobject_cast<_OrderGoodCell *>(f.screen->tabelView()->cellForRow({2, 0}));
        QVERIFY(goods);
        QCOMPARE(goods->lineViews().size(), 1); // from the order's own picture and info
        QCOMPARE(goods->lineViews().first()->nameLabel()->text(), u"班组长管理能力认证"_s);
        QCOMPARE(goods->lineViews().first()->priceLabel()->text(), u"单价:228.50"_s);
        QCOMPARE(f.screen->tabelView()->rectForRow({2, 0}).height(), 88.0 * 3 + 40);
        auto *price = qobject_cast<_OrderPriceCell *>(f.screen->tabelView()->cellForRow({2, 1}));
        QCOMPARE(price->priceLabel()->text(), u"价格：228.50 元"_s);
        QCOMPARE(QDOrderViewController::goodsRowHeight(0), 128.0);
        QVERIFY(f.stack->window.grabScreenshot(u"order-screen.png"_s));

        QTest::mouseClick(f.screen->cancelButton(), Qt::LeftButton);
        QCOMPARE(f.cancels, 1);
    }

    void orderWithoutPaymentTextIsNotPaid()
    {
        OrderScreen f;
        f.open(makeOrder(u"o1"_s, QString()));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(AlertView::current());
        QCOMPARE(AlertView::current()->message(), u"支付信息异常,不能进行支付"_s);
        QVERIFY(f.payment->payments.isEmpty());
    }

    // Every payment result, with the server confirming the order or not.
    void paymentResults_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<bool>("serverPaid");
        QTest::addColumn<QString>("text"); // the indicator's text in the end
        QTest::addColumn<bool>("paid");
        const QString unsure = u"支付结果还在确认中，请稍后在订单列表中查看"_s;
        const auto k = [](const QVariant &status) {
            return QVariantMap {{u"k"_s, QVariantMap {{u"resultStatus"_s, status}}}};
        };
        QTest::newRow("9000 confirmed") << k(9000) << true << QString() << true;
        QTest::newRow("9000 as text confirmed") << k(u"9000"_s) << true << QString() << true;
        QTest::newRow("9000 not confirmed") << k(9000) << false << unsure << false;
        // The payment side cannot tell (its call failed after it left) or is still at work: the
        // money may have gone, so the server is asked as after 9000.
        QTest::newRow("not known, confirmed") << k(6004) << true << QString() << true;
        QTest::newRow("pending, not confirmed") << k(8000) << false << unsure << false;
        QTest::newRow("cancelled") << k(6001) << true << QString() << false;
        QTest::newRow("failed") << k(4000) << true << u"支付未成功"_s << false;
        QTest::newRow("no result") << QVariantMap() << true << u"支付未成功"_s << false;
        QTest::newRow("no status") << QVariantMap {{u"k"_s, QVariantMap {{u"memo"_s, u"x"_s}}}}
                                   << true << u"支付未成功"_s << false;
    }
    void paymentResults()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(bool, serverPaid);
        QFETCH(QString, text);
        QFETCH(bool, paid);
        OrderScreen f;
        f.server.setJson(u"/api/order_list"_s,
            paidList(serverPaid ? QStringList {u"o0"_s, u"o1"_s} : QStringList {u"o0"_s}));
        f.open(makeOrder(u"o1"_s, u"partner=\"demo\"&total_fee=\"1.00\""_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
        QCOMPARE(f.payment->payments.first().orderString, u"partner=\"demo\"&total_fee=\"1.00\""_s);
        QCOMPARE(f.payment->payments.first().scheme, u"kivanto"_s);

        QVERIFY(f.payment->answerPayment(userInfo.value(u"k"_s).toMap()));
        const bool confirming
            = ProgressHUD::isShowing() && ProgressHUD::status() == u"正在处理订单"_s;
        QCOMPARE(confirming,
            PaymentClient::mayHavePaid(
                PaymentClient::resultStatus(userInfo.value(u"k"_s).toMap())));
        if (confirming) {
            QVERIFY(f.results.isEmpty()); // not before the server's word
            QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::Clear);
            QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
            f.runChecks();
            // Unconfirmed, the screen then asks whether the order is still unpaid.
            if (!serverPaid)
                QVERIFY(stateChecked.wait(TestWaits::kTryMs));
            const auto checks = f.requestsTo(u"/api/order_list"_s);
            QVERIFY(!checks.isEmpty());
            QCOMPARE(checks.first().query.value(u"order_status"_s), u"1"_s);
            QCOMPARE(checks.size(),
                serverPaid ? 1 : int(QDOrderViewController::kConfirmChecks.size()) + 2);
            QCOMPARE(checks.last().query.value(u"order_status"_s), serverPaid ? u"1"_s : u"0"_s);
        }
        QCOMPARE(f.results, QList<bool> {paid});
        QCOMPARE(ProgressHUD::isShowing() ? ProgressHUD::status() : QString(), text);
        QVERIFY(!f.screen->isPaying());
    }

    // Results reach every order screen; one takes a result only while it pays, and checks its
    // own order whatever the result names.
    void resultOnlyCountsForTheScreenThatPays()
    {
        OrderScreen f;
        f.server.setJson(u"/api/order_list"_s, paidList({u"other"_s}));
        f.open(makeOrder(u"o1"_s));
        const QVariantMap paid {{u"k"_s, QVariantMap {{u"resultStatus"_s, 9000}}}};
        NotificationCenter::defaultCenter()->post(kNotification, nullptr, paid);
        QVERIFY(!ProgressHUD::isShowing());
        Clock::advance(30s);
        QVERIFY(f.requestsTo(u"/api/order_list"_s).isEmpty());
        QVERIFY(f.results.isEmpty());

        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton); // one payment at a time
        QCOMPARE(f.payment->payments.size(), 1);
        QVERIFY(f.payment->answerPayment(paid.value(u"k"_s).toMap()));
        NotificationCenter::defaultCenter()->post(kNotification, nullptr, paid); // a replay
        NotificationCenter::defaultCenter()->post(kNotification, f.screen, paid);
        f.runChecks();
        QCOMPARE(f.results, QList<bool> {false});
        QCOMPARE(f.requestsTo(u"/api/order_list"_s).size(),
            int(QDOrderViewController::kConfirmChecks.size()));
    }

    // A return link while paying (the payment app's or a forged one) does not end the wait: the
    // server is asked, and only its yes or the screen's own result ends it.
    void returnLinkWhilePaying_data()
    {
        QTest::addColumn<int>("linkStatus");
        QTest::addColumn<bool>("serverPaid"); // when the link arrives
        QTest::newRow("forged cancel, not paid") << 6001 << false;
        QTest::newRow("paid link, not yet paid") << 9000 << false;
        QTest::newRow("paid link, server says paid") << 9000 << true;
    }
    void returnLinkWhilePaying()
    {
        QFETCH(int, linkStatus);
        QFETCH(bool, serverPaid);
        OrderScreen f;
        f.server.setJson(
            u"/api/order_list"_s, paidList(serverPaid ? QStringList {u"o1"_s} : QStringList {}));
        f.open(makeOrder(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QSignalSpy checked(f.screen, &QDOrderViewController::paymentChecked);
        const QVariantMap link {{u"resultStatus"_s, linkStatus}};
        NotificationCenter::defaultCenter()->post(kNotification, nullptr, {{u"k"_s, link}});
        NotificationCenter::defaultCenter()->post(kNotification, nullptr, {{u"k"_s, link}});
        QVERIFY(checked.wait(TestWaits::kTryMs));
        QTest::qWait(50);
        QCOMPARE(checked.size(), 1); // the second link came while the server was asked
        QCOMPARE(checked.first().first().toBool(), serverPaid);
        if (serverPaid) {
            QCOMPARE(f.results, QList<bool> {true});
            QVERIFY(!f.screen->isPaying());
            QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 6001}})); // comes too late
            QCOMPARE(f.results, QList<bool> {true});
            return;
        }
        QVERIFY(f.results.isEmpty());
        QVERIFY(f.screen->isPaying());
        // The genuine result still counts, and the server confirms it.
        f.server.setJson(u"/api/order_list"_s, paidList({u"o1"_s}));
        QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 9000}}));
        f.runChecks();
        QCOMPARE(f.results, QList<bool> {true});
    }

    // After "支付结果还在确认中…" the order cannot be paid again while the server lists it as
    // unpaid, as it does until the payment side has told it; once the grace is over, unpaid
    // means the money never went and the order may be paid again.
    void unconfirmedPaymentBlocksTheNextOne()
    {
        OrderScreen f;
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paidList({u"other"_s}));
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, paidList({u"o1"_s}));
        f.open(makeOrder(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 9000}}));
        QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
        f.runChecks();
        QCOMPARE(f.results, QList<bool> {false});
        QVERIFY(stateChecked.wait(TestWaits::kTryMs)); // listed unpaid
        QVERIFY(!f.screen->payButton()->isEnabled());
        f.screen->onTapPay();
        QCOMPARE(f.payment->payments.size(), 1);

        // Back on the screen within the grace: still unpaid, still blocked.
        f.stack->nav->pushViewController(new QDViewController, false);
        f.stack->nav->popViewController(false);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(!f.screen->payButton()->isEnabled());

        // The grace ends: the screen asks again by itself.
        Clock::advance(UnconfirmedPayments::kGrace);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(f.screen->payButton()->isEnabled());
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 2);
    }

    // The wait outlives the screen: a new screen of the order (from the order list, or after a
    // restart, since nothing of it is kept in memory) starts blocked; the server's "paid" ends
    // the wait at once, for every later screen too. Other orders are not held up.
    void unconfirmedPaymentOutlivesTheScreen()
    {
        OrderScreen f;
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paidList({}));
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, paidList({u"o1"_s}));
        f.open(makeOrder(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, 9000}}));
        f.runChecks();
        QCOMPARE(f.results, QList<bool> {false});

        f.open(makeOrder(u"o2"_s));
        QVERIFY(f.screen->payButton()->isEnabled());

        f.open(makeOrder(u"o1"_s));
        QVERIFY(!f.screen->payButton()->isEnabled());
        QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(!f.screen->payButton()->isEnabled());
        f.screen->onTapPay();
        QCOMPARE(f.payment->payments.size(), 1);

        f.server.clearReplies();
        f.server.setJson(kOrderList, paidList({u"o1"_s}));
        f.results.clear();
        f.open(makeOrder(u"o1"_s));
        QVERIFY(!f.screen->payButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.results, QList<bool> {true}, TestWaits::kTryMs);
        f.open(makeOrder(u"o1"_s));
        QVERIFY(f.screen->payButton()->isEnabled());
    }

    // The order is written down as perhaps paid, on disk, before its payment leaves the app; a
    // record that cannot be written keeps the payment in.
    void paymentLeavesOnlyOnceWrittenDown_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("cannot be written") << false;
    }
    void paymentLeavesOnlyOnceWrittenDown()
    {
        QFETCH(bool, writable);
        OrderScreen f;
        f.open(makeOrder(u"o1"_s));
        f.screen->setGoods({u"pl1"_s, false, {u"E3"_s}});
        QVariantMap onDisk;
        f.payment->onPay = [&onDisk, &f] {
            // A copy read by a QSettings of its own: what another process would find.
            const QString copy = f.data.path() + u"/copy.ini"_s;
            QFile::remove(copy);
            QFile::copy(AppDirs::settingsFile(), copy);
            onDisk = QSettings(copy, QSettings::IniFormat)
                         .value(u"orders/unconfirmedPayments"_s)
                         .toMap();
        };
        if (!writable) {
            // Anything at the place of the settings file that is no file cannot be written.
            const QString file = AppDirs::settingsFile();
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (!writable) {
            QVERIFY(f.payment->payments.isEmpty());
            QCOMPARE(ProgressHUD::status(), u"无法保存支付记录，请检查存储空间后重试"_s);
            QVERIFY(!f.screen->isPaying());
            return;
        }
        QCOMPARE(f.payment->payments.size(), 1);
        QCOMPARE(onDisk.keys(), QStringList {u"o1"_s});
        QVERIFY(f.screen->isPaying());
        QCOMPARE(UnconfirmedPayments::holding({u"pl1"_s, true, {}}), QStringList {u"o1"_s});
    }

    // A record the disk refused (a full disk, a folder in place of the settings file) is kept
    // nowhere, in memory neither: once there is room the next tap pays at once and holds nothing
    // it should not, and no write of another setting puts the refused record on disk.
    void refusedRecordLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("full disk") << true;
        QTest::newRow("folder in place of the file") << false;
    }
    void refusedRecordLeavesNoTrace()
    {
        QFETCH(bool, fullDisk);
        OrderScreen f;
        FullDisk disk;
        if (fullDisk) {
            if (!disk.isMounted())
                QSKIP("no right to mount a RAM disk here");
            AppDirs::setRoot(disk.path() + u"/data"_s);
            AppDirs::settings()->setValue(u"servers/main"_s, f.server.baseUrl());
        }
        const QString file = AppDirs::settingsFile();
        // The records as another process would find them on disk.
        const auto onDisk = [&file, &f] {
            const QString copy = f.data.path() + u"/copy.ini"_s;
            QFile::remove(copy);
            QFile::copy(file, copy);
            return QSettings(copy, QSettings::IniFormat)
                .value(u"orders/unconfirmedPayments"_s)
                .toMap()
                .keys();
        };
        const PurchaseGoods goods {u"pl1"_s, false, {u"E3"_s}};
        f.open(makeOrder(u"o1"_s));
        f.screen->setGoods(goods);
        if (fullDisk) {
            QVERIFY(disk.fill());
        } else {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }

        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(f.payment->payments.isEmpty());
        QCOMPARE(ProgressHUD::status(), u"无法保存支付记录，请检查存储空间后重试"_s);
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
        QVERIFY(UnconfirmedPayments::holding(goods).isEmpty());

        // Room made, and another setting written (by a writer that checks nothing).
        if (fullDisk)
            disk.free();
        else
            QVERIFY(QDir(file).removeRecursively());
        ProgressHUD::dismiss();
        {
            const auto settings = AppDirs::settings();
            settings->setValue(u"unrelated"_s, 1);
            settings->sync();
            QCOMPARE(settings->status(), QSettings::NoError);
        }
        QCOMPARE(onDisk(), QStringList());
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
        QVERIFY(UnconfirmedPayments::holding(goods).isEmpty());
        QVERIFY(f.screen->payButton()->isEnabled());

        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
        QVERIFY(f.screen->isPaying());
        QVERIFY(!ProgressHUD::isShowing());
        QVERIFY(f.requestsTo(kOrderList).isEmpty()); // nothing held it
        QCOMPARE(onDisk(), QStringList {u"o1"_s});
    }

    // An order the server lists nowhere (deleted, or past the pages asked) is not known to be
    // paid: its screen waits out the record's grace as for an unpaid one, then lets it be paid.
    void orderListedNowhereWaitsOnlyForTheGrace()
    {
        OrderScreen f;
        f.server.setJson(kOrderList, paidList({}));
        QVERIFY(UnconfirmedPayments::record(u"o1"_s));
        f.open(makeOrder(u"o1"_s));
        QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(!f.screen->payButton()->isEnabled());

        Clock::advance(UnconfirmedPayments::kGrace);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(f.screen->payButton()->isEnabled());
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
    }

    // The server lists the order unpaid past the record's grace, and the full disk refuses to
    // end the record: the learner reads why, and nothing is paid while the record stands; once
    // there is room it ends and the order can be paid.
    void recordThatCannotEndSaysWhy()
    {
        OrderScreen f;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        AppDirs::settings()->setValue(u"servers/main"_s, f.server.baseUrl());
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paidList({}));
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, paidList({u"o1"_s}));
        QVERIFY(UnconfirmedPayments::record(u"o1"_s));
        Clock::advance(UnconfirmedPayments::kGrace);
        QVERIFY(disk.fill());
        f.open(makeOrder(u"o1"_s));
        QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QCOMPARE(ProgressHUD::status(), u"无法保存支付记录，请检查存储空间后重试"_s);
        QVERIFY(UnconfirmedPayments::age(u"o1"_s));
        ProgressHUD::dismiss();
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QCOMPARE(ProgressHUD::status(), u"无法保存支付记录，请检查存储空间后重试"_s);
        QVERIFY(f.payment->payments.isEmpty());

        disk.free();
        ProgressHUD::dismiss();
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(!ProgressHUD::isShowing());
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
    }

    // A second screen of an order whose payment is out waits for it; the payment side then says
    // no money moved (with the first screen still open, or gone): the second screen lets the
    // order be paid at once, not only when its own grace ends.
    void secondScreenFollowsTheRecord_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("firstClosed");
        QTest::newRow("cancelled, first screen open") << 6001 << false;
        QTest::newRow("failed, first screen closed") << 4000 << true;
    }
    void secondScreenFollowsTheRecord()
    {
        QFETCH(int, answer);
        QFETCH(bool, firstClosed);
        OrderScreen f;
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paidList({}));
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, paidList({u"o1"_s}));
        f.open(makeOrder(u"o1"_s));
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 1);
        std::unique_ptr<PhoneStack> first = std::move(f.stack);
        if (firstClosed)
            first.reset();

        f.open(makeOrder(u"o1"_s));
        QSignalSpy stateChecked(f.screen, &QDOrderViewController::orderStateChecked);
        QVERIFY(stateChecked.wait(TestWaits::kTryMs)); // unpaid, within the grace
        QVERIFY(!f.screen->payButton()->isEnabled());

        QVERIFY(f.payment->answerPayment({{u"resultStatus"_s, answer}}));
        QVERIFY(stateChecked.wait(TestWaits::kTryMs));
        QVERIFY(f.screen->payButton()->isEnabled());
        ProgressHUD::dismiss();
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        QCOMPARE(f.payment->payments.size(), 2);
    }

    // A payment whose goods are not known (o9: an older version's record, or an order the app
    // never made) may have bought anything: paying another order waits for the server's word on
    // it, and once the server lists it paid goes ahead on the learner's word.
    void paymentOfGoodsNotKnownHoldsOtherOrders_data()
    {
        QTest::addColumn<bool>("earlierPaid");
        QTest::newRow("earlier unconfirmed") << false;
        QTest::newRow("earlier paid") << true;
    }
    void paymentOfGoodsNotKnownHoldsOtherOrders()
    {
        QFETCH(bool, earlierPaid);
        OrderScreen f;
        f.server.setJson(kOrderList, paidList(earlierPaid ? QStringList {u"o9"_s} : QStringList()));
        QVERIFY(UnconfirmedPayments::record(u"o9"_s));
        f.open(makeOrder(u"o1"_s));
        f.screen->setGoods({u"pl1"_s, false, {u"E3"_s}});
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (!earlierPaid) {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(),
                u"支付结果还在确认中，请稍后在订单列表中查看"_s, TestWaits::kTryMs);
            QVERIFY(!f.requestsTo(kOrderList).isEmpty());
            QVERIFY(f.payment->payments.isEmpty());
            QVERIFY(UnconfirmedPayments::age(u"o9"_s));
            return;
        }
        // Confirmed now, o9 may have bought E3: the learner decides.
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(),
            u"之前的一笔支付可能已经购买了本订单中的商品，确定继续支付吗？"_s);
        QVERIFY(f.payment->payments.isEmpty());
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 1, TestWaits::kTryMs);
        QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
        QVERIFY(f.screen->isPaying());
    }

    // An earlier payment of goods that overlap (o8) holds the order's payment; the server then
    // lists o8 paid. What o8 bought stops exactly that: the same plan bought whole, or a course
    // in common, is "已购买"; the plan bought whole and an elective of it do not stop each other.
    void earlierPaymentConfirmedStopsOnlyWhatItBought_data()
    {
        QTest::addColumn<bool>("earlierWhole");
        QTest::addColumn<QStringList>("earlierCourses");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QStringList>("courses");
        QTest::addColumn<bool>("bought");
        const QStringList none;
        const QStringList e3 {u"E3"_s};
        QTest::newRow("plan whole, then an elective") << true << none << false << e3 << false;
        QTest::newRow("an elective, then the plan whole") << false << e3 << true << none << false;
        QTest::newRow("plan whole twice") << true << none << true << none << true;
        QTest::newRow("a course in common")
            << false << QStringList {u"E3"_s, u"E4"_s} << false << QStringList {u"E4"_s} << true;
    }
    void earlierPaymentConfirmedStopsOnlyWhatItBought()
    {
        QFETCH(bool, earlierWhole);
        QFETCH(QStringList, earlierCourses);
        QFETCH(bool, whole);
        QFETCH(QStringList, courses);
        QFETCH(bool, bought);
        OrderScreen f;
        f.server.setJson(kOrderList, paidList({u"o8"_s}));
        QVERIFY(UnconfirmedPayments::record(u"o8"_s, {u"pl1"_s, earlierWhole, earlierCourses}));
        f.open(makeOrder(u"o1"_s));
        f.screen->setGoods({u"pl1"_s, whole, courses});
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (bought) {
            QTRY_COMPARE_WITH_TIMEOUT(
                ProgressHUD::status(), u"订单中的商品已购买，无需再次支付"_s, TestWaits::kTryMs);
            QVERIFY(f.payment->payments.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 1, TestWaits::kTryMs);
            QVERIFY(!AlertView::current());
        }
        QVERIFY(!f.requestsTo(kOrderList).isEmpty()); // the server was asked about o8
        QVERIFY(!UnconfirmedPayments::age(u"o8"_s));
        QCOMPARE(UnconfirmedPayments::settled(), QStringList {u"o8"_s});
    }

    // An order whose goods are not known (o9: the app did not make it, or a kill took its goods
    // before they reached the disk) may buy what another order's unconfirmed payment (o10)
    // bought: paying it waits for the server's word on every such payment, with the text the
    // hold shows, whatever o10 buys. Once the grace is over with o10 unpaid, it pays; once the
    // server lists o10 paid, the learner is asked first (o10 may have bought o9's goods).
    void goodsNotKnownWaitForEveryUnconfirmedPayment_data()
    {
        QTest::addColumn<QStringList>("earlierCourses"); // empty: not known either
        QTest::addColumn<QByteArray>("paid");
        QTest::addColumn<QByteArray>("unpaid");
        QTest::addColumn<bool>("graceOver");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("asked");
        const QStringList e3 {u"E3"_s};
        const QByteArray none = paidList({});
        const QByteArray o10 = paidList({u"o10"_s});
        QTest::newRow("unpaid") << e3 << none << o10 << false << true << false;
        QTest::newRow("unpaid, its goods not known either")
            << QStringList() << none << o10 << false << true << false;
        QTest::newRow("in no list") << e3 << none << none << false << true << false;
        QTest::newRow("unpaid after the grace") << e3 << none << o10 << true << false << false;
        QTest::newRow("paid") << e3 << o10 << none << false << false << true;
        QTest::newRow("paid, its goods not known either")
            << QStringList() << o10 << none << false << false << true;
    }
    void goodsNotKnownWaitForEveryUnconfirmedPayment()
    {
        QFETCH(QStringList, earlierCourses);
        QFETCH(QByteArray, paid);
        QFETCH(QByteArray, unpaid);
        QFETCH(bool, graceOver);
        QFETCH(bool, held);
        QFETCH(bool, asked);
        OrderScreen f;
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"1"_s, paid);
        f.server.setJsonWhen(kOrderList, u"order_status"_s, u"0"_s, unpaid);
        const PurchaseGoods earlier = earlierCourses.isEmpty()
            ? PurchaseGoods {}
            : PurchaseGoods {u"pl1"_s, false, earlierCourses};
        QVERIFY(UnconfirmedPayments::record(u"o10"_s, earlier));
        if (graceOver)
            Clock::advance(UnconfirmedPayments::kGrace);
        f.open(makeOrder(u"o9"_s)); // no goods given, none written down
        QVERIFY(f.screen->payButton()->isEnabled());
        QTest::mouseClick(f.screen->payButton(), Qt::LeftButton);
        if (held) {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(),
                u"支付结果还在确认中，请稍后在订单列表中查看"_s, TestWaits::kTryMs);
            QVERIFY(!f.requestsTo(kOrderList).isEmpty());
            QVERIFY(f.payment->payments.isEmpty());
            QVERIFY(UnconfirmedPayments::age(u"o10"_s));
            QVERIFY(!UnconfirmedPayments::age(u"o9"_s));
            return;
        }
        if (asked) {
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            QCOMPARE(
                AlertView::current()->buttonTitles(), (QStringList {u"取消"_s, u"继续支付"_s}));
            QVERIFY(f.payment->payments.isEmpty());
            AlertView::current()->pressButton(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.payment->payments.size(), 1, TestWaits::kTryMs);
        QVERIFY(!f.requestsTo(kOrderList).isEmpty());
        QVERIFY(!UnconfirmedPayments::age(u"o10"_s));
        QVERIFY(f.screen->isPaying());
    }

    // What an order made on a full disk buys is written once there is room, with nothing else of
    // the orders touched: right after another part's write that the store takes, or on the
    // app's clock, however long the disk stayed full before.
    void orderGoodsWrittenWhenRoomComes_data()
    {
        QTest::addColumn<bool>("byAnotherWrite"); // else by the clock
        QTest::newRow("another write") << true;
        QTest::newRow("the clock") << false;
    }
    void orderGoodsWrittenWhenRoomComes()
    {
        QFETCH(bool, byAnotherWrite);
        TrainingFixture f;
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        const QString file = AppDirs::settingsFile();
        const auto onDisk = [&file, &f] {
            const QString copy = f.data.path() + u"/copy.ini"_s;
            QFile::remove(copy);
            QFile::copy(file, copy);
            return QSettings(copy, QSettings::IniFormat).value(u"orders/goods"_s).toMap();
        };
        QVERIFY(DiskCache::shared().set(u"before"_s, "1")); // the store is open, as in the app
        QVERIFY(disk.fill());
        const PurchaseGoods e3 {u"pl1"_s, false, {u"E3"_s}};
        OrderGoods::remember(u"o1"_s, e3);
        Clock::advance(10min); // tries on the clock meanwhile, each refused
        QVERIFY(!onDisk().contains(u"o1"_s));

        disk.free();
        if (byAnotherWrite)
            QVERIFY(DiskCache::shared().set(u"other"_s, "2"));
        else
            Clock::advance(StoreRetry::kLongestPause);
        QTRY_VERIFY_WITH_TIMEOUT(onDisk().contains(u"o1"_s), TestWaits::kTryMs);
        QCOMPARE(PurchaseGoods::fromVariant(onDisk().value(u"o1"_s)).courseIds, e3.courseIds);
    }

    // What the app's orders buy is bounded as the records are: past the limit the oldest goes,
    // never the one just made, also when the clock went back.
    void orderGoodsKeepTheNewest()
    {
        TrainingFixture f;
        const auto goods = [](int i) { return PurchaseGoods {u"pl1"_s, false, {u"E%1"_s.arg(i)}}; };
        for (int i = 0; i <= OrderGoods::kMaxKept; ++i) {
            OrderGoods::remember(u"o%1"_s.arg(i), goods(i));
            Clock::advance(1s);
        }
        QVERIFY(OrderGoods::of(u"o0"_s).isEmpty());
        QCOMPARE(OrderGoods::of(u"o1"_s).courseIds, goods(1).courseIds);
        const QString newest = u"o%1"_s.arg(OrderGoods::kMaxKept);
        QCOMPARE(OrderGoods::of(newest).courseIds, goods(OrderGoods::kMaxKept).courseIds);

        Clock::setManual(TrainingFixture::start().addDays(-1));
        OrderGoods::remember(u"back"_s, {u"pl2"_s, true, {}});
        QVERIFY(OrderGoods::of(u"back"_s).wholePlan);
        QVERIFY(OrderGoods::of(u"o1"_s).isEmpty());
        QVERIFY(!OrderGoods::of(newest).isEmpty());
        OrderGoods::forget(newest);
        QVERIFY(OrderGoods::of(newest).isEmpty());
    }

    // What an order buys outlives a disk that refuses it (full, or a folder in place of the
    // settings file): it is known in memory, a write of another setting does not carry it, and
    // it reaches the disk with the next call once there is room, beside what the disk held. An
    // order deleted meanwhile never gets there.
    void orderGoodsKeptUntilStored_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("full disk") << true;
        QTest::newRow("folder in place of the file") << false;
    }
    void orderGoodsKeptUntilStored()
    {
        QFETCH(bool, fullDisk);
        TrainingFixture f;
        FullDisk disk;
        if (fullDisk) {
            if (!disk.isMounted())
                QSKIP("no right to mount a RAM disk here");
            AppDirs::setRoot(disk.path() + u"/data"_s);
        }
        const QString file = AppDirs::settingsFile();
        // The goods as another process would find them on disk.
        const auto onDisk = [&file, &f] {
            const QString copy = f.data.path() + u"/copy.ini"_s;
            QFile::remove(copy);
            QFile::copy(file, copy);
            return QSettings(copy, QSettings::IniFormat).value(u"orders/goods"_s).toMap();
        };
        const PurchaseGoods e3 {u"pl1"_s, false, {u"E3"_s}};
        OrderGoods::remember(u"o0"_s, {u"pl1"_s, true, {}});
        if (fullDisk) {
            QVERIFY(disk.fill());
        } else {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }

        OrderGoods::remember(u"o1"_s, e3);
        OrderGoods::remember(u"o2"_s, e3);
        OrderGoods::forget(u"o2"_s);
        QCOMPARE(OrderGoods::of(u"o1"_s).courseIds, e3.courseIds);
        QVERIFY(OrderGoods::of(u"o2"_s).isEmpty());
        QVERIFY(!OrderGoods::store());
        QVERIFY(!onDisk().contains(u"o1"_s));

        if (fullDisk)
            disk.free();
        else
            QVERIFY(QDir(file).removeRecursively());
        {
            // A writer that checks nothing: what the disk refused is no longer in QSettings.
            const auto settings = AppDirs::settings();
            settings->setValue(u"unrelated"_s, 1);
            settings->sync();
            QCOMPARE(settings->status(), QSettings::NoError);
        }
        QVERIFY(!onDisk().contains(u"o1"_s));
        QCOMPARE(OrderGoods::of(u"o1"_s).courseIds, e3.courseIds);
        const QVariantMap stored = onDisk();
        QCOMPARE(PurchaseGoods::fromVariant(stored.value(u"o1"_s)).courseIds, e3.courseIds);
        QVERIFY(!stored.contains(u"o2"_s));
        // The folder took the file, and the list on it, away.
        QCOMPARE(stored.contains(u"o0"_s), fullDisk);
        QVERIFY(OrderGoods::store());
    }

    // The records are bounded: past the limit the oldest goes, never the one just made.
    void recordsKeepTheNewest()
    {
        TrainingFixture f;
        for (int i = 0; i <= UnconfirmedPayments::kMaxKept; ++i) {
            UnconfirmedPayments::record(u"o%1"_s.arg(i));
            Clock::advance(1s);
        }
        QVERIFY(!UnconfirmedPayments::age(u"o0"_s));
        using ms = std::chrono::milliseconds;
        QCOMPARE(UnconfirmedPayments::age(u"o1"_s),
            std::optional<ms>(std::chrono::seconds(UnconfirmedPayments::kMaxKept)));
        QCOMPARE(UnconfirmedPayments::age(u"o%1"_s.arg(UnconfirmedPayments::kMaxKept)),
            std::optional<ms>(1s));
        UnconfirmedPayments::forget(u"o1"_s);
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
    }

    // A payment the server confirmed stays bought, with the goods its record knew (else those
    // given), whichever way it was heard, and stops exactly what it bought: a course order is
    // not the plan bought whole, nor the plan bought whole its electives. The plan offering the
    // goods once the grace is over ends it; one whose goods are not known may have bought any,
    // except what such a plan offered. The oldest go beyond the bound.
    void settledPaymentsStayBought()
    {
        TrainingFixture f;
        const PurchaseGoods e3 {u"pl1"_s, false, {u"E3"_s}};
        const PurchaseGoods e4 {u"pl1"_s, false, {u"E4"_s}};
        const PurchaseGoods wholePlan {u"pl1"_s, true, {}};
        QVERIFY(UnconfirmedPayments::record(u"o1"_s, e3));
        QVERIFY(UnconfirmedPayments::settle(u"o1"_s, e4));
        QVERIFY(!UnconfirmedPayments::age(u"o1"_s));
        QVERIFY(UnconfirmedPayments::holding(e3).isEmpty());
        QCOMPARE(UnconfirmedPayments::bought(e3), QStringList {u"o1"_s});
        QVERIFY(UnconfirmedPayments::bought(e4).isEmpty());
        QVERIFY(UnconfirmedPayments::settle(u"o2"_s, e4)); // its record gone before
        QVERIFY(UnconfirmedPayments::settle(u"o3"_s)); // what it bought is not known
        QCOMPARE(UnconfirmedPayments::bought(e4), QStringList {u"o2"_s});
        QVERIFY(UnconfirmedPayments::bought(wholePlan).isEmpty());
        QVERIFY(UnconfirmedPayments::settle(u"o4"_s, wholePlan));
        QCOMPARE(UnconfirmedPayments::bought(wholePlan), QStringList {u"o4"_s});
        QCOMPARE(UnconfirmedPayments::bought(e3), QStringList {u"o1"_s});
        QCOMPARE(UnconfirmedPayments::bought({u"pl1"_s, false, {u"E3"_s, u"E4"_s}}),
            (QStringList {u"o1"_s, u"o2"_s}));
        QVERIFY(UnconfirmedPayments::bought({u"pl2"_s, true, {}}).isEmpty());
        QCOMPARE(
            UnconfirmedPayments::settled(), (QStringList {u"o1"_s, u"o2"_s, u"o3"_s, u"o4"_s}));
        QCOMPARE(UnconfirmedPayments::mayHaveBought(e3), QStringList {u"o3"_s});

        const qint64 settledAt = Clock::nowMSecs();
        const qint64 grace = std::chrono::milliseconds(UnconfirmedPayments::kGrace).count();
        UnconfirmedPayments::offeredAgain(e3, settledAt + grace - 1);
        QCOMPARE(UnconfirmedPayments::bought(e3), QStringList {u"o1"_s});
        QCOMPARE(UnconfirmedPayments::mayHaveBought(e3), QStringList {u"o3"_s});
        UnconfirmedPayments::offeredAgain(e3, settledAt + grace);
        QVERIFY(UnconfirmedPayments::bought(e3).isEmpty());
        QCOMPARE(UnconfirmedPayments::bought(wholePlan), QStringList {u"o4"_s});
        QVERIFY(UnconfirmedPayments::mayHaveBought(e3).isEmpty());
        QCOMPARE(UnconfirmedPayments::mayHaveBought(e4), QStringList {u"o3"_s});
        QCOMPARE(UnconfirmedPayments::mayHaveBought({u"pl1"_s, false, {u"E3"_s, u"E4"_s}}),
            QStringList {u"o3"_s});
        QCOMPARE(UnconfirmedPayments::mayHaveBought(wholePlan), QStringList {u"o3"_s});
        QCOMPARE(UnconfirmedPayments::settled(), (QStringList {u"o2"_s, u"o3"_s, u"o4"_s}));

        for (int i = 0; i < UnconfirmedPayments::kMaxKept; ++i) {
            Clock::advance(1s);
            QVERIFY(UnconfirmedPayments::settle(u"n%1"_s.arg(i), e3));
        }
        QCOMPARE(UnconfirmedPayments::settled().size(), UnconfirmedPayments::kMaxKept);
        QVERIFY(!UnconfirmedPayments::settled().contains(u"o2"_s));
        QVERIFY(UnconfirmedPayments::settled().contains(u"n0"_s));
    }

    // The records on file: each order's time stays where the last version reads it (order id ->
    // time), what it buys lies beside it. A record of the last version (no goods) still loads,
    // blocks its order and, as it may have bought anything, holds every purchase; goods of a
    // record the last version forgot hold nothing. What it buys is bounded as the records are.
    void storedRecordsReadBothWays()
    {
        OrderScreen f;
        const QString times = u"orders/unconfirmedPayments"_s;
        const auto onFile = [] {
            return std::make_unique<QSettings>(AppDirs::settingsFile(), QSettings::IniFormat);
        };
        onFile()->setValue(times, QVariantMap {{u"o7"_s, Clock::nowMSecs()}});
        Clock::advance(1s);
        UnconfirmedPayments::record(u"o9"_s, {u"pl1"_s, false, {u"E3"_s}});
        const QVariantMap stored = onFile()->value(times).toMap();
        QCOMPARE(stored.value(u"o7"_s).toLongLong(), Clock::nowMSecs() - 1000);
        QCOMPARE(stored.value(u"o9"_s).toLongLong(), Clock::nowMSecs());
        const PurchaseGoods wholePlan {u"pl1"_s, true, {}};
        QCOMPARE(UnconfirmedPayments::holding(wholePlan), (QStringList {u"o7"_s, u"o9"_s}));
        QCOMPARE(UnconfirmedPayments::goodsOf(u"o9"_s).courseIds, QStringList {u"E3"_s});
        QVERIFY(UnconfirmedPayments::goodsOf(u"o7"_s).isEmpty());

        f.server.setJson(kOrderList, paidList({}));
        f.open(makeOrder(u"o7"_s));
        QVERIFY(!f.screen->payButton()->isEnabled());

        QVariantMap older = stored;
        older.remove(u"o9"_s);
        onFile()->setValue(times, older);
        QCOMPARE(UnconfirmedPayments::holding(wholePlan), QStringList {u"o7"_s});
        QCOMPARE(UnconfirmedPayments::holding({u"pl2"_s, false, {u"E9"_s}}), QStringList {u"o7"_s});
        QVERIFY(UnconfirmedPayments::holding({}).isEmpty());
        UnconfirmedPayments::record(u"o9"_s);
        QCOMPARE(UnconfirmedPayments::holding(wholePlan), (QStringList {u"o7"_s, u"o9"_s}));

        for (int i = 0; i <= UnconfirmedPayments::kMaxKept; ++i) {
            Clock::advance(1s);
            UnconfirmedPayments::record(u"n%1"_s.arg(i), {u"pl1"_s, false, {u"E%1"_s.arg(i)}});
        }
        QCOMPARE(onFile()->value(u"orders/unconfirmedPaymentGoods"_s).toMap().size(),
            UnconfirmedPayments::kMaxKept);
    }
};

QTEST_MAIN(TestOrderScreen)
#include "tst_orderscreen.moc"
