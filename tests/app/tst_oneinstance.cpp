// The real program launched twice at once on one data folder: one keeps running, the other hands
// its link over to it and quits with success.
#include "platform/messaging/chatserversettings.h"
#include "runningapp.h"
#include "support/waits.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestOneInstance final : public QObject
{
    Q_OBJECT
private slots:
    void twoLaunchesAtOnceLeaveOneAppWithBothLinks()
    {
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir data;
            QVERIFY(data.isValid());
            std::unique_ptr<QProcess> apps[2];
            for (int i = 0; i < 2; ++i) {
                apps[i] = std::make_unique<QProcess>();
                // The servers point at a closed local port: nothing leaves the machine.
                apps[i]->start(QStringLiteral(ZHITU_APP_BIN),
                    {u"--data-dir"_s, data.path(), u"--main-server"_s, u"http://127.0.0.1:9/api/"_s,
                        u"--old-server"_s, u"http://127.0.0.1:9/api/"_s,
                        u"zhitu-test://launch-%1"_s.arg(i)});
            }
            QTRY_VERIFY_WITH_TIMEOUT(apps[0]->state() == QProcess::NotRunning
                    || apps[1]->state() == QProcess::NotRunning,
                TestWaits::kHangMs);
            const int ended = apps[0]->state() == QProcess::NotRunning ? 0 : 1;
            QProcess &running = *apps[1 - ended];
            QCOMPARE(apps[ended]->exitStatus(), QProcess::NormalExit);
            QCOMPARE(apps[ended]->exitCode(), 0);
            // The running app took the other's link (it logs where a handed-over link came from).
            const QByteArray handedOver = "zhitu-test://launch-" + QByteArray::number(ended);
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT(
                (said += running.readAllStandardError()).contains(handedOver), TestWaits::kHangMs);
            QCOMPARE(running.state(), QProcess::Running);
            running.kill();
            running.waitForFinished();
        }
    }

    // A second launch with other servers on its command line hands its link over and leaves the
    // running app's settings as they are.
    void secondLaunchLeavesTheRunningAppsServers()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString settings = data.path() + u"/settings.ini"_s;
        RunningApp running(data.path(), {u"--site"_s, u"http://127.0.0.1:9/site/"_s});
        QVERIFY(handsOverTo(running, data.path(), u"zhitu-test://plain"_s));
        QVERIFY(handsOverTo(running, data.path(), u"zhitu-test://elsewhere"_s,
            {u"--main-server"_s, u"http://127.0.0.1:7/other/"_s, u"--site"_s,
                u"http://127.0.0.1:7/site/"_s, u"--chat-server"_s, u"127.0.0.1:7"_s}));
        const QSettings stored(settings, QSettings::IniFormat);
        QCOMPARE(stored.value(u"servers/main"_s).toString(), u"http://127.0.0.1:9/api"_s);
        QCOMPARE(stored.value(u"servers/site"_s).toString(), u"http://127.0.0.1:9/site"_s);
        QVERIFY(!stored.contains(ChatServerSettings::HostKey));
    }
};

QTEST_GUILESS_MAIN(TestOneInstance)
#include "tst_oneinstance.moc"
