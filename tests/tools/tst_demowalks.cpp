// Runs the demo walks program against the real demo server, as `./zhitu demo` does: the learner
// signed in first, then the example walk, which must save one picture per step.
#include "demoserverprocess.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Starts one demo server for all tests. The walks program then reads from the data directory that
// the sign-in program filled.
class TestDemoWalks final : public QObject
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

    void inboxWalkPicturesEveryStep()
    {
        QTemporaryDir data;
        QTemporaryDir out;
        // The inbox walk runs on the account that signIn leaves in this data directory, so a
        // failed sign-in stops the test here.
        QVERIFY(signIn(data.path()));

        const auto [code, output] = walks(
            {u"--data-dir"_s, data.path(), u"--out"_s, out.path(), u"--walk"_s, u"inbox"_s});
        QVERIFY2(code == 0, qPrintable(output));
        // The walk prints its own count of pictures. The file list below has to agree with it.
        QVERIFY2(output.contains(u"walk inbox: 6 pictures"_s), qPrintable(output));

        const QDir folder(out.filePath(u"inbox"_s));
        // Sorting by name puts the files in step order, because each name starts with its
        // two-digit step number.
        const QStringList pictures = folder.entryList({u"*.png"_s}, QDir::Files, QDir::Name);
        QCOMPARE(pictures,
            QStringList({u"01-home.png"_s, u"02-inbox.png"_s, u"03-message.png"_s,
                u"04-feedback.png"_s, u"05-feedback-filled.png"_s, u"06-feedback-sent.png"_s}));
        const QImage home(folder.filePath(pictures.first()));
        // Only the first picture is opened. 375 by 667 is the size expected for every step's
        // picture.
        QCOMPARE(home.size(), QSize(375, 667));
    }

    void unknownWalkIsRefusedNamingTheKnownOnes()
    {
        QTemporaryDir data;
        const auto [code, output] = walks({u"--data-dir"_s, data.path(), u"--walk"_s, u"nosuch"_s});
        // Exit code 2 marks a refused walk. The check needs no sign-in, so the data directory
        // stays empty.
        QCOMPARE(code, 2);
        QVERIFY2(output.contains(u"unknown walk: nosuch"_s), qPrintable(output));
        // The refusal message also lists the known walk names, and inbox is one of them.
        QVERIFY2(output.contains(u"inbox"_s), qPrintable(output));
    }

private:
    // Signs in as demo with location allowed. It returns true only when the program finishes
    // within 30 seconds with a normal exit and code 0.
    bool signIn(const QString &dataDir)
    {
        QProcess signin;
        signin.setProgram(QStringLiteral(ZHITU_DEMO_SIGNIN_BIN));
        signin.setArguments(QStringList {u"--data-dir"_s, dataDir, u"--login"_s, u"demo"_s,
                                u"--location"_s, u"allow"_s}
            + m_server.arguments());
        signin.start();
        signin.write("demo123\n");
        signin.closeWriteChannel();
        return signin.waitForFinished(30000) && signin.exitStatus() == QProcess::NormalExit
            && signin.exitCode() == 0;
    }

    // Merged channels put stderr into the returned text, so error messages show up in the
    // assertion output. A timeout or a crash gives -1 together with whatever was printed.
    std::pair<int, QString> walks(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(QStringLiteral(ZHITU_DEMO_WALKS_BIN));
        process.setArguments(arguments + m_server.arguments());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForFinished(60000)) {
            process.kill();
            return {-1, QString::fromUtf8(process.readAll())};
        }
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {code, QString::fromUtf8(process.readAll())};
    }

    DemoServerProcess m_server;
};

QTEST_MAIN(TestDemoWalks)
#include "tst_demowalks.moc"
