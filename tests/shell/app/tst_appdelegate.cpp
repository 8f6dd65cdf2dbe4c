#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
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

#include <QSettings>
#include <QTest>
#include <QWidget>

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
        Services::setLifecycle(std::make_unique<QtAppLifecycle>());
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
        QTRY_COMPARE(reloads, 1); // the start
        for (int i = 0; i < 3; ++i) {
            window.activateWindow();
            QGuiApplication::processEvents();
        }
        QCOMPARE(reloads, 1);
        window.showMinimized();
        QTest::qWait(20);
        Clock::advance(QtAppLifecycle::SettleTime);
        window.showNormal();
        QTRY_COMPARE(reloads, 2);
        Clock::setReal();
    }

    // Every opened URL reaches the link router, then the share client, whose answer is the
    // delegate's; without a router the share client still gets it.
    void openedUrlGoesToTheRouterThenTheShareClient()
    {
        TestDataDir dir;
        AppDelegate delegate({});
        const QUrl link(QStringLiteral("qdweb://open?viewId=12&type=course"));
        const QUrl other(QStringLiteral("QDWEB://open?viewId=12&type=bbs"));
        QVERIFY(!delegate.openURL(link)); // no router yet

        // The router notes how many URLs the share client had when the router got its own.
        QList<std::pair<QUrl, qsizetype>> routed;
        ShellHooks::current().openLink = [&](const QUrl &url) {
            routed.append({url, m_share->openedUrls.size()});
        };
        m_share->handleAnswer = true;
        QVERIFY(delegate.openURL(link));
        QVERIFY(delegate.openURL(other));
        QCOMPARE(routed, (QList<std::pair<QUrl, qsizetype>> {{link, 1}, {other, 2}}));
        QCOMPARE(m_share->openedUrls, (QList<QUrl> {link, link, other}));
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
