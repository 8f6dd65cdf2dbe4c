// Runs the demo sign-in program against the real demo server, then restores the account the way
// the app does at launch: the learner is back from "LoginUser" with the level the older server
// gave, and the study history is in the disk cache.
#include "demoserverprocess.h"

#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/storage/diskcache.h"
#include "shell/user/xusermanager.h"
#include "support/waits.h"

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
        QVERIFY2(m_server.start(
                     QStringLiteral(ZHITU_DEMO_SERVER_BIN), QStringLiteral(ZHITU_DEMO_DATA_DIR)),
            qPrintable(m_server.errorString()));
    }

    void cleanupTestCase() { m_server.stop(); }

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
            QStringList {u"--data-dir"_s, dataDir, u"--login"_s, login} + m_server.arguments());
        signin.start();
        if (!signin.waitForStarted(TestWaits::kHangMs))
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

    DemoServerProcess m_server;
};

QTEST_MAIN(TestDemoSignin)
#include "tst_demosignin.moc"
