#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/applifecycle.h"
#include "platform/services/services.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/progresshud.h"
#include "shell/app/appdelegate.h"
#include "shell/shellhooks.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QSettings>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestAppDelegate : public QObject
{
    Q_OBJECT
private:
    FakeAnalyticsClient *m_analytics = nullptr;
    FakeShareClient *m_share = nullptr;
    FakeWeiboClient *m_weibo = nullptr;
    FakeAppLifecycle *m_lifecycle = nullptr;

private slots:
    void init()
    {
        m_analytics = new FakeAnalyticsClient;
        m_share = new FakeShareClient;
        m_weibo = new FakeWeiboClient;
        m_lifecycle = new FakeAppLifecycle;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        Services::setShare(std::unique_ptr<ShareClient>(m_share));
        Services::setWeibo(std::unique_ptr<WeiboClient>(m_weibo));
        Services::setLifecycle(std::unique_ptr<AppLifecycle>(m_lifecycle));
    }
    void cleanup()
    {
        XUserManager::resetShared();
        ShellHooks::reset();
        Services::reset();
    }

    void launchRunsItsStepsInOrder()
    {
        TestDataDir dir;
        XUser learner;
        learner.id = QStringLiteral("u1");
        AppDirs::settings()->setValue(QStringLiteral("LoginUser"), learner.archiverToData());
        QStringList order;
        bool restoredBeforeMessaging = false;
        AppDelegate delegate({[&] {
                                  order << QStringLiteral("messaging");
                                  // With the archive gone, only a learner restored earlier in
                                  // the launch can still be signed in here.
                                  AppDirs::settings()->remove(QStringLiteral("LoginUser"));
                                  restoredBeforeMessaging
                                      = XUserManager::sharedInstance()->isLogin();
                              },
            {}, {}});
        QVERIFY(delegate.didFinishLaunching());
        QVERIFY(restoredBeforeMessaging);
        order.prepend(m_weibo->calls.join(u','));
        QCOMPARE(order, (QStringList {QStringLiteral("register"), QStringLiteral("messaging")}));
        QCOMPARE(m_share->calls,
            (QStringList {QStringLiteral("orientations"), QStringLiteral("appKey"),
                QStringLiteral("wechat"), QStringLiteral("qq"), QStringLiteral("open"),
                QStringLiteral("ssoRedirect")}));
        QCOMPARE(m_share->orientations, 30);
        QCOMPARE(m_analytics->calls, QStringList {QStringLiteral("start")});
        QCOMPARE(m_analytics->reportPolicy, 1);
        QCOMPARE(m_analytics->channel, QStringLiteral("DOLMAREX"));
    }

    void themeColoursTheBarsAndTheIndicator()
    {
        AppDelegate::attchTheme();
        const auto &bar = NavigationBar::defaultAppearance();
        QCOMPARE(bar.tintColor, QColor(Qt::white));
        QCOMPARE(qRound(bar.barTintColor.redF() * 100), 33);
        QCOMPARE(qRound(bar.barTintColor.greenF() * 100), 73);
        QCOMPARE(qRound(bar.barTintColor.blueF() * 100), 98);
        QColor hud(0x3e, 0xc3, 0xd5);
        hud.setAlphaF(0.8f);
        QCOMPARE(ProgressHUD::backgroundColor(), hud);
        QCOMPARE(ProgressHUD::foregroundColor(), QColor(Qt::white));
    }

    void backgroundAndForegroundReachTheBridgeOnceEach()
    {
        TestDataDir dir;
        int background = 0, foreground = 0;
        AppDelegate delegate({{}, [&] { ++background; }, [&] { ++foreground; }});
        m_lifecycle->goToBackground();
        QCOMPARE(background, 1);
        QCOMPARE(foreground, 0);
        m_lifecycle->comeToForeground();
        QCOMPARE(background, 1);
        QCOMPARE(foreground, 1);
    }

    // Each activation of a signed-in learner reloads the study progress once; a guest's does
    // nothing. (No login name, so no level query leaves the machine.)
    void activationReloadsTheProgressWhileSignedIn()
    {
        TestDataDir dir;
        int reloads = 0;
        ShellHooks::current().reloadWhenUserLogin = [&] { ++reloads; };
        {
            AppDelegate guest({});
            guest.didFinishLaunching();
            m_lifecycle->activate();
            QCOMPARE(reloads, 0);
        }
        XUserManager::resetShared();

        XUser learner;
        learner.id = QStringLiteral("u1");
        AppDirs::settings()->setValue(QStringLiteral("LoginUser"), learner.archiverToData());
        AppDelegate signedIn({});
        signedIn.didFinishLaunching();
        QVERIFY(XUserManager::sharedInstance()->isLogin());
        m_lifecycle->activate();
        QCOMPARE(reloads, 1);
        m_lifecycle->comeToForeground();
        QCOMPARE(reloads, 2);
    }

    // On the desktop, the refresh of an activation runs at the start and after every return
    // from the background, never when the window merely gets the focus again.
    void desktopActivationsAreTheStartAndReturns()
    {
        TestDataDir dir;
        auto lifecycle = std::make_unique<QtAppLifecycle>();
        int backgrounds = 0;
        QObject::connect(lifecycle.get(), &AppLifecycle::didEnterBackground, lifecycle.get(),
            [&] { ++backgrounds; });
        Services::setLifecycle(std::move(lifecycle));
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        int reloads = 0;
        ShellHooks::current().reloadWhenUserLogin = [&] { ++reloads; };
        XUser learner;
        learner.id = QStringLiteral("u1");
        AppDirs::settings()->setValue(QStringLiteral("LoginUser"), learner.archiverToData());
        AppDelegate delegate({});
        delegate.didFinishLaunching();

        QWidget window;
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 1, TestWaits::kTryMs); // the start
        for (int i = 0; i < 3; ++i) {
            window.activateWindow();
            QGuiApplication::processEvents();
        }
        QCOMPARE(reloads, 1);
        window.showMinimized();
        // The settle time starts only once the minimised window's events have been handled:
        // the clock moves on until the app has gone to the background.
        const auto settled = [&] {
            Clock::advance(QtAppLifecycle::SettleTime);
            return backgrounds == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), TestWaits::kTryMs);
        window.showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(reloads, 2, TestWaits::kTryMs);
        Clock::setReal();
    }

    // Every opened URL is offered to the link router, the payment client and the share client
    // in turn, and the share client's answer is the delegate's. A payment's result goes out
    // with the delegate as object, an empty one under "k" when the client gave none.
    void openedUrlGoesToRouterPaymentAndShareClient()
    {
        TestDataDir dir;
        auto *payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
        AppDelegate delegate({});
        QList<QPair<QVariantMap, QObject *>> posted;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(u"kAliPaySuccNotificationName"_s,
            &observer, [&](const NotificationCenter::Notification &n) {
                posted.append({n.userInfo, n.object});
            });

        const QUrl link(u"qdweb://open?viewId=12&type=news"_s);
        const QUrl web(u"https://example.com/open?viewId=12&type=course"_s);
        const QUrl paid(u"kivanto://safepay/?result=ok"_s);
        QVERIFY(!delegate.openURL(link));
        m_share->handleAnswer = true;
        QVERIFY(delegate.openURL(web));
        QVERIFY(!ProgressHUD::isShowing()); // no app link to fetch
        QCOMPARE(payment->offered, (QList<QUrl> {link, web}));
        QCOMPARE(m_share->openedUrls, (QList<QUrl> {link, web}));
        QVERIFY(posted.isEmpty()); // the payment client recognised none

        payment->recognises = [](const QUrl &url) { return url.scheme() == u"kivanto"; };
        QVERIFY(delegate.openURL(paid));
        payment->result = {{u"resultStatus"_s, u"9000"_s}};
        QVERIFY(delegate.openURL(paid));
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted[0].first, (QVariantMap {{u"k"_s, QVariantMap()}}));
        QCOMPARE(posted[1].first.value(u"k"_s).toMap(), payment->result);
        QCOMPARE(posted[1].second, &delegate);
        QCOMPARE(m_share->openedUrls.last(), paid);
    }

    // The desktop's payment client reads the app's payment returns: their result goes out with
    // its known keys only; a URL of another host or scheme is no payment's return. (Whether an
    // order is paid is for the order screen to ask the server.)
    void paymentReturnsAreReadByThePaymentClient()
    {
        TestDataDir dir;
        AppDelegate delegate({});
        QList<QVariantMap> posted;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(u"kAliPaySuccNotificationName"_s,
            &observer, [&](const NotificationCenter::Notification &n) {
                posted.append(n.userInfo.value(u"k"_s).toMap());
            });
        delegate.openURL(QUrl(u"kivanto://safepay/?resultStatus=9000&memo=%E6%88%90%E5%8A%9F"
                              "&token=secret"_s));
        delegate.openURL(QUrl(u"kivanto://elsewhere/?resultStatus=9000"_s));
        delegate.openURL(QUrl(u"other://safepay/?resultStatus=9000"_s));
        delegate.openURL(
            QUrl(u"kivanto://safepay/?resultStatus=9000&memo="_s + QString(5000, u'x')));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(
            posted.first(), (QVariantMap {{u"resultStatus"_s, u"9000"_s}, {u"memo"_s, u"成功"_s}}));
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
