// Runs the demo sign-in program against the real demo server, then restores the account the way
// the app does at launch: the learner is back from "LoginUser" with the level the older server
// gave, and the study history is in the disk cache.
#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/storage/diskcache.h"
#include "shell/user/xusermanager.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDemoSignin final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server.setProgram(QStringLiteral(ZHITU_DEMO_SERVER_BIN));
        m_server.setArguments(
            {u"--port"_s, u"0"_s, u"--root"_s, QStringLiteral(ZHITU_DEMO_DATA_DIR)});
        m_server.start();
        QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
        // One "--option URL" line per server, after the "listening on" line.
        (void)QTest::qWaitFor(
            [this] {
                while (m_server.canReadLine()) {
                    const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
                    if (line.startsWith(u"--"_s))
                        m_serverArgs << line.section(u' ', 0, 0) << line.section(u' ', 1);
                }
                return m_serverArgs.size() >= 10 || m_server.state() == QProcess::NotRunning;
            },
            10000);
        QCOMPARE(m_serverArgs.size(), 10);
    }

    void cleanupTestCase()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    void cleanup()
    {
        XUserManager::resetShared();
        DiskCache::resetShared();
        AppDirs::setRoot({});
    }

    void signedInLearnerIsRestoredByTheApp()
    {
        QTemporaryDir data;
        QCOMPARE(run(data.path(), u"demo"_s, "demo123\n"), 0);

        AppDirs::setRoot(data.path());
        XUserManager *manager = XUserManager::sharedInstance();
        QVERIFY(manager->isLogin());
        QCOMPARE(manager->user()->login_name, u"demo"_s);
        QCOMPARE(manager->user()->FLevelName, u"学霸"_s); // the level reply was archived
        QVERIFY(manager->hasInternalUser());
        QVERIFY(DiskCache::shared().contains(XUserManager::StudyHistoryKey));
    }

    void wrongPasswordLeavesNobodySignedIn()
    {
        QTemporaryDir data;
        QCOMPARE(run(data.path(), u"demo"_s, "not-the-password\n"), 1);
        AppDirs::setRoot(data.path());
        QVERIFY(!AppDirs::settings()->contains(u"LoginUser"_s));
    }

private:
    int run(const QString &dataDir, const QString &login, const QByteArray &stdinText)
    {
        QProcess signin;
        signin.setProgram(QStringLiteral(ZHITU_DEMO_SIGNIN_BIN));
        signin.setArguments(
            QStringList {u"--data-dir"_s, dataDir, u"--login"_s, login} + m_serverArgs);
        signin.start();
        if (!signin.waitForStarted(10000))
            return -1;
        signin.write(stdinText);
        signin.closeWriteChannel();
        if (!signin.waitForFinished(30000)) {
            signin.kill();
            return -1;
        }
        const QByteArray out = signin.readAllStandardOutput() + signin.readAllStandardError();
        // The password never shows in what the program prints.
        if (out.contains(stdinText.trimmed()))
            return -2;
        return signin.exitStatus() == QProcess::NormalExit ? signin.exitCode() : -1;
    }

    QProcess m_server;
    QStringList m_serverArgs;
};

QTEST_MAIN(TestDemoSignin)
#include "tst_demosignin.moc"
