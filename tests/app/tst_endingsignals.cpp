// The real program asked to end by a signal, as a desktop session's end, `kill` or Ctrl+C asks
// it: it ends as a quit from the window does.
#include "runningapp.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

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
        RunningApp app(data.path());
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
};

QTEST_GUILESS_MAIN(TestEndingSignals)
#include "tst_endingsignals.moc"
