#include "platform/core/appdirs.h"
#include "platform/services/analyticsclient.h"
#include "platform/services/applifecycle.h"
#include "platform/services/messagingclient.h"
#include "platform/services/servicekeys.h"
#include "platform/services/services.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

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
        QTest::newRow("wechat secret") << keys.weChatAppSecret << u"[0-9a-f]{32}"_s;
        QTest::newRow("qq id") << keys.qqAppId << u"[0-9]{10}"_s;
        QTest::newRow("qq key") << keys.qqAppKey << u"[0-9A-Za-z]{16}"_s;
        QTest::newRow("weibo") << keys.weiboAppKey << u"[0-9]{10}"_s;
        QTest::newRow("messaging") << keys.messagingAppKey << u"dolmarex#kivanto"_s;
        QTest::newRow("sso page") << keys.ssoRedirectUrl << u"https?://[^/]+/studentLogin\\.jsp"_s;
        QTest::newRow("landing") << keys.shareLandingUrl << u"https?://.+"_s;
    }

    void defaultKeysHaveTheShapeEachServiceIssues()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(re.match(value).hasMatch(), qPrintable(pattern));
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
        QVERIFY(dynamic_cast<LocalMessagingClient *>(&Services::messaging()));
        QVERIFY(qobject_cast<QtAppLifecycle *>(&Services::lifecycle()));
    }

    void lifecycleFollowsTheApplicationState_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("signals_");
        const int active = Qt::ApplicationActive, inactive = Qt::ApplicationInactive,
                  hidden = Qt::ApplicationHidden, suspended = Qt::ApplicationSuspended;
        QTest::newRow("launch") << QList<int> {active} << QStringList {u"active"_s};
        QTest::newRow("focus lost and back") << QList<int> {active, inactive, active}
                                             << QStringList {u"active"_s, u"resign"_s, u"active"_s};
        QTest::newRow("to the background and back")
            << QList<int> {active, hidden, active}
            << QStringList {
                   u"active"_s, u"resign"_s, u"background"_s, u"foreground"_s, u"active"_s};
        QTest::newRow("suspended after hidden is still one background")
            << QList<int> {active, inactive, hidden, suspended, inactive, active}
            << QStringList {
                   u"active"_s, u"resign"_s, u"background"_s, u"foreground"_s, u"active"_s};
        QTest::newRow("same state twice")
            << QList<int> {active, active} << QStringList {u"active"_s};
    }

    void lifecycleFollowsTheApplicationState()
    {
        QFETCH(QList<int>, states);
        QFETCH(QStringList, signals_);
        QtAppLifecycle lifecycle;
        lifecycle.applyState(Qt::ApplicationInactive); // a known start, whatever the platform says
        QStringList seen;
        connect(&lifecycle, &AppLifecycle::willResignActive, this, [&] { seen << u"resign"_s; });
        connect(
            &lifecycle, &AppLifecycle::didEnterBackground, this, [&] { seen << u"background"_s; });
        connect(
            &lifecycle, &AppLifecycle::willEnterForeground, this, [&] { seen << u"foreground"_s; });
        connect(&lifecycle, &AppLifecycle::didBecomeActive, this, [&] { seen << u"active"_s; });
        for (int state : states)
            lifecycle.applyState(Qt::ApplicationState(state));
        QCOMPARE(seen, signals_);
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
