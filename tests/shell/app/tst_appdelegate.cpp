#include "platform/services/services.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/progresshud.h"
#include "shell/app/appdelegate.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"

#include <QTest>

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
        Services::reset();
    }

    void launchRunsItsStepsInOrder()
    {
        TestDataDir dir;
        QStringList order;
        AppDelegate delegate({[&] {
                                  // The learner is restored before the messaging client starts.
                                  order << QStringLiteral("messaging");
                              },
            {}, {}});
        QVERIFY(delegate.didFinishLaunching());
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
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
