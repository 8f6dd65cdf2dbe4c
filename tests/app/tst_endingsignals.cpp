// The real program asked to end by a signal, as a desktop session's end, `kill` or Ctrl+C asks
// it: it ends as a quit from the window does.
#include "runningapp.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The files SQLite keeps beside a store only while it is open.
QStringList openStoreFiles(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, {u"*-wal"_s, u"*-shm"_s, u"*-journal"_s}, QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The files named `name` anywhere in `dir`.
QStringList filesNamed(const QString &dir, const QString &name)
{
    QStringList found;
    QDirIterator it(dir, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Whether the running process `pid` ignores `signal` (the kernel's own account of it).
bool ignores(qint64 pid, int signal)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The app as it is started with `signal` in the given disposition.
std::function<void()> startedWith(int signal, void (*disposition)(int))
{
    return [signal, disposition] { ::signal(signal, disposition); };
}

} // namespace

class TestEndingSignals final : public QObject
{
    Q_OBJECT
private slots:
    void signalQuitsAsTheWindowDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalQuitsAsTheWindowDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // As from a terminal, whatever this test was started with.
        RunningApp app(data.path(), {}, startedWith(signal, SIG_DFL));
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://before-the-signal"_s));
        const QString socket = socketOf(data.path());
        QVERIFY(QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(!openStoreFiles(data.path()).isEmpty()); // the stores are open

        QCOMPARE(::kill(pid_t(app.process().processId()), signal), 0);
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QVERIFY(!QFileInfo::exists(socket));
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }

    // A signal the app was started with ignored (`nohup`, a shell's background job without job
    // control) stays ignored: the app goes on, and still ends as asked on SIGTERM.
    void signalIgnoredAtStartStaysIgnored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("nohup: SIGHUP") << int(SIGHUP);
        QTest::newRow("background job: SIGINT") << int(SIGINT);
    }
    void signalIgnoredAtStartStaysIgnored()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        RunningApp app(data.path(), {}, startedWith(signal, SIG_IGN));
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://before-the-signal"_s));
        const qint64 pid = app.process().processId();
        QVERIFY(ignores(pid, signal));

        // An ignored signal is dropped as it is sent: the app takes the next link as before.
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://after-the-signal"_s));

        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }

    // The downloads' store closes at the end as the shared one does, its journal folded in: on a
    // quit (here after the picture of the downloads screen) and on a signal.
    void downloadsStoreClosesAtTheEnd_data()
    {
        QTest::addColumn<int>("signal"); // none: the app quits by itself
        QTest::newRow("quit") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void downloadsStoreClosesAtTheEnd()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QStringList extra {u"--screen"_s, u"QDDownloadsViewController"_s};
        if (!signal)
            extra << u"--screenshot"_s << data.filePath(u"downloads.png"_s);
        RunningApp app(data.path(), extra, startedWith(SIGTERM, SIG_DFL));
        if (signal) {
            // The downloads screen opened the store: its journal stands beside it.
            QTRY_VERIFY_WITH_TIMEOUT(!filesNamed(data.path(), u"downloads.sqlite-wal"_s).isEmpty()
                    || app.process().state() == QProcess::NotRunning,
                TestWaits::kHangMs);
            QVERIFY(app.isRunning());
            QCOMPARE(::kill(pid_t(app.process().processId()), signal), 0);
        }
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QCOMPARE(filesNamed(data.path(), u"downloads.sqlite"_s).size(), 1);
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEndingSignals)
#include "tst_endingsignals.moc"
