// The real program launched twice at once on one data folder: one keeps running, the other hands
// its link over to it and quits with success.
#include "support/waits.h"

#include <QProcess>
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
};

QTEST_GUILESS_MAIN(TestOneInstance)
#include "tst_oneinstance.moc"
