#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/analyticsclient.h"
#include "platform/services/applifecycle.h"
#include "platform/services/servicekeys.h"
#include "platform/services/services.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

class TestServices : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Services::reset(); }

    void defaultKeysHaveTheShapeEachServiceIssues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        TestDataDir data;
        const ServiceKeys keys = ServiceKeys::load();
        QTest::newRow("analytics") << keys.analyticsAppKey << u"[0-9a-f]{24}"_s;
        QTest::newRow("wechat id") << keys.weChatAppId << u"wx[0-9a-f]{16}"_s;
        QTest::newRow("qq id") << keys.qqAppId << u"[0-9]{10}"_s;
        QTest::newRow("weibo") << keys.weiboAppKey << u"[0-9]{10}"_s;
        QTest::newRow("messaging") << keys.messagingAppKey << u"dolmarex#kivanto"_s;
        QTest::newRow("sso page") << keys.ssoRedirectUrl << u"https?://[^/]+/studentLogin\\.jsp"_s;
        QTest::newRow("landing") << keys.shareLandingUrl << u"https?://.+"_s;
        // The reading service's landing page is stored percent-encoded, hex digits in lower
        // case.
        QTest::newRow("reading root") << keys.readingServiceRoot << u"http://[^/?#]+"_s;
        QTest::newRow("reading landing")
            << keys.readingLandingUrl << u"http%3a%2f%2f([^%]|%[0-9a-f]{2})+"_s;
    }

    void defaultKeysHaveTheShapeEachServiceIssues()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(re.match(value).hasMatch(), qPrintable(pattern));
    }

    // No secret ships with the app: each shipped one reads as a placeholder, which nothing can
    // take for a real value; a deployment's own value is real.
    void shippedSecretsArePlaceholders()
    {
        TestDataDir data;
        const ServiceKeys keys = ServiceKeys::load();
        QVERIFY(keys.weChatAppSecret.isEmpty());
        for (const QString &secret : {keys.weChatAppSecret, keys.qqAppKey, keys.readingSignText,
                 ServiceKeys::setting(u"weiboAppSecret"_s)})
            QVERIFY2(ServiceKeys::isPlaceholder(secret), qPrintable(secret));
        QVERIFY(!ServiceKeys::isPlaceholder(keys.weiboAppKey)); // ids are no secrets
        {
            QSettings settings(AppDirs::settingsFile(), QSettings::IniFormat);
            settings.setValue(u"services/qqAppKey"_s, u"Kx7Qm2Lp9Rt4Vw6Z"_s);
        }
        QCOMPARE(ServiceKeys::load().qqAppKey, u"Kx7Qm2Lp9Rt4Vw6Z"_s);
        QVERIFY(!ServiceKeys::isPlaceholder(ServiceKeys::load().qqAppKey));
    }

    void keysComeFromTheServicesGroup()
    {
        TestDataDir data;
        {
            QSettings settings(AppDirs::settingsFile(), QSettings::IniFormat);
            settings.setValue(u"services/weiboAppKey"_s, u"1234567890"_s);
            settings.setValue(u"services/messagingAppKey"_s, u"acme#demo"_s);
        }
        const ServiceKeys keys = ServiceKeys::load();
        QCOMPARE(keys.weiboAppKey, u"1234567890"_s);
        QCOMPARE(keys.messagingAppKey, u"acme#demo"_s);
        QCOMPARE(keys.qqAppId.size(), 10); // the others keep their defaults
    }

    void analyticsNeverLogsItsKey()
    {
        QLoggingCategory::setFilterRules(u"zhitu.analytics.debug=true"_s);
        g_log.clear();
        const auto previous = qInstallMessageHandler(collect);
        LocalAnalyticsClient client;
        client.startWithAppKey(u"0123456789abcdef01234567"_s, 1, u"DOLMAREX"_s);
        client.beginLogPageView(u"首页"_s);
        client.endLogPageView(u"首页"_s);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(g_log.size(), 3); // the log is really on
        QVERIFY(client.isStarted());
        for (const QString &line : std::as_const(g_log))
            QVERIFY2(!line.contains(u"0123456789abcdef"_s), qPrintable(line));
    }

    void installedFakesAreTheSharedClientsUntilReset()
    {
        auto *analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(analytics));
        auto *lifecycle = new FakeAppLifecycle;
        Services::setLifecycle(std::unique_ptr<AppLifecycle>(lifecycle));
        QCOMPARE(&Services::analytics(), analytics);
        QCOMPARE(&Services::lifecycle(), lifecycle);

        Services::analytics().beginLogPageView(u"我的"_s);
        QCOMPARE(analytics->calls, QStringList {u"begin:我的"_s});

        Services::reset();
        QVERIFY(dynamic_cast<LocalAnalyticsClient *>(&Services::analytics()));
        QVERIFY(!Services::messaging().isLoggedIn());
        QVERIFY(qobject_cast<QtAppLifecycle *>(&Services::lifecycle()));
    }

    // The desktop's lifecycle, step by step: "shown"/"out of sight" are the app's windows,
    // "active"/"inactive"/"hidden" the platform's application state, "moment" a wait shorter
    // than the settle time and "wait" one that passes it.
    void lifecycleFollowsWhatTheLearnerSees_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("signals_");
        const QStringList away {u"resign"_s, u"background"_s};
        const QStringList back {u"foreground"_s, u"active"_s};
        QTest::newRow("start") << QStringList {u"active"_s, u"shown"_s}
                               << QStringList {u"active"_s};
        QTest::newRow("focus elsewhere and back") << QStringList {u"shown"_s, u"active"_s,
            u"inactive"_s, u"wait"_s, u"active"_s} << QStringList {u"active"_s};
        QTest::newRow("minimised and back") << QStringList {u"shown"_s, u"active"_s,
            u"out of sight"_s, u"inactive"_s, u"wait"_s, u"shown"_s, u"active"_s}
                                            << QStringList {u"active"_s} + away + back;
        QTest::newRow("out of sight for a moment") << QStringList {u"shown"_s, u"out of sight"_s,
            u"moment"_s, u"shown"_s, u"wait"_s} << QStringList {u"active"_s};
        QTest::newRow("hidden by the platform") << QStringList {u"shown"_s, u"active"_s,
            u"hidden"_s, u"wait"_s, u"active"_s} << QStringList {u"active"_s} + away + back;
        QTest::newRow("one background however long") << QStringList {u"shown"_s, u"out of sight"_s,
            u"wait"_s, u"hidden"_s, u"wait"_s, u"inactive"_s, u"wait"_s, u"shown"_s}
                                                     << QStringList {u"active"_s} + away + back;
        QTest::newRow("nothing before the first window")
            << QStringList {u"active"_s, u"inactive"_s, u"wait"_s} << QStringList();
    }

    void lifecycleFollowsWhatTheLearnerSees()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, signals_);
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        QtAppLifecycle lifecycle;
        // A known start, whatever the platform says.
        lifecycle.applyWindowsShown(false);
        lifecycle.applyState(Qt::ApplicationInactive);
        QStringList seen;
        connect(&lifecycle, &AppLifecycle::willResignActive, this, [&] { seen << u"resign"_s; });
        connect(
            &lifecycle, &AppLifecycle::didEnterBackground, this, [&] { seen << u"background"_s; });
        connect(
            &lifecycle, &AppLifecycle::willEnterForeground, this, [&] { seen << u"foreground"_s; });
        connect(&lifecycle, &AppLifecycle::didBecomeActive, this, [&] { seen << u"active"_s; });
        for (const QString &step : std::as_const(steps)) {
            if (step == u"shown" || step == u"out of sight")
                lifecycle.applyWindowsShown(step == u"shown");
            else if (step == u"active")
                lifecycle.applyState(Qt::ApplicationActive);
            else if (step == u"inactive")
                lifecycle.applyState(Qt::ApplicationInactive);
            else if (step == u"hidden")
                lifecycle.applyState(Qt::ApplicationHidden);
            else if (step == u"moment")
                Clock::advance(QtAppLifecycle::SettleTime - std::chrono::milliseconds(1));
            else if (step == u"wait")
                Clock::advance(QtAppLifecycle::SettleTime * 4);
        }
        Clock::setReal();
        QCOMPARE(seen, signals_);
    }

    // The same with a real window: showing it is the start, minimising or hiding it is the
    // background, showing it again the way back; activating it is nothing.
    void lifecycleFollowsTheWindow()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        QtAppLifecycle lifecycle;
        QSignalSpy active(&lifecycle, &AppLifecycle::didBecomeActive);
        QSignalSpy background(&lifecycle, &AppLifecycle::didEnterBackground);
        QSignalSpy foreground(&lifecycle, &AppLifecycle::willEnterForeground);
        QWidget window;
        window.resize(375, 667);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(active.size(), 1, TestWaits::kTryMs);
        window.activateWindow();
        QTest::qWait(20);
        QCOMPARE(active.size(), 1);

        window.showMinimized();
        // The window's change reaches the lifecycle a turn or more later, and only then does its
        // settle time start: the clock moves on until the settle has run.
        QTRY_COMPARE_WITH_TIMEOUT(
            (Clock::advance(QtAppLifecycle::SettleTime), background.size()), 1, TestWaits::kTryMs);
        window.showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(foreground.size(), 1, TestWaits::kTryMs);
        QCOMPARE(active.size(), 2);

        window.hide();
        // As above.
        QTRY_COMPARE_WITH_TIMEOUT(
            (Clock::advance(QtAppLifecycle::SettleTime), background.size()), 2, TestWaits::kTryMs);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(active.size(), 3, TestWaits::kTryMs);
        Clock::setReal();
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
