// A program with a message store asked to end by a signal while the store's journal is being
// checkpointed on its own thread: it ends as a quit does, with status 0, every message stored
// and the journal folded back into the file. The program is its own helper: started with
// ZHITU_ENDING_STORE set, it writes messages to that store without pause until a signal comes,
// then writes a burst (which starts one more checkpoint), says how many it wrote and returns from
// main while that checkpoint still runs, or with ZHITU_ENDING_EXIT set calls exit() there and
// then, its store and application still open.

#include "platform/app/quitonsignals.h"
#include "platform/messaging/messagestore.h"
#include "support/helperchild.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Messages written before the parent is told to send the signal: several checkpoints' worth.
constexpr int kBeforeSignal = 1000;
// Messages written on the signal, each its own commit: a batch's worth starts a checkpoint
// (or makes the running one go again) just before the store closes and the process ends.
constexpr int kBurst = 400;

ChatMessage messageNumber(int n)
{
    ChatMessage m;
    m.conversationId = u"kefu"_s;
    m.messageId = u"m%1"_s.arg(n);
    m.from = u"kefu"_s;
    m.to = u"me"_s;
    m.direction = MessageDirection::Receive;
    m.status = MessageStatus::Delivered;
    m.timestamp = 1'700'000'000'000 + n;
    m.body = MessageBody::textBody(u"message %1"_s.arg(n));
    return m;
}

int runChild(const QString &path, bool exitAtOnce)
{
    const QuitOnSignals quitOnSignals;
    MessageStore store;
    if (!quitOnSignals.isActive() || !store.open(path))
        return 3;
    int written = 0;
    const auto write = [&store, &written] {
        if (store.insert(messageNumber(written + 1)))
            ++written;
    };
    QTimer steady;
    steady.setInterval(0);
    QObject::connect(&steady, &QTimer::timeout, &steady, [&written, &write] {
        write();
        if (written == kBeforeSignal) {
            std::puts("writing");
            std::fflush(stdout);
        }
    });
    QObject::connect(&quitOnSignals, &QuitOnSignals::quitRequested, &steady,
        [&steady, &written, &write, exitAtOnce] {
            steady.stop();
            for (int i = 0; i < kBurst; ++i)
                write();
            std::printf("wrote %d\n", written);
            std::fflush(stdout);
            if (exitAtOnce)
                std::exit(0);
        });
    steady.start();
    return QCoreApplication::exec();
}

QStringList journalFiles(const QString &dir)
{
    return QDir(dir).entryList({u"*-wal"_s, u"*-shm"_s, u"*-journal"_s}, QDir::Files);
}

int storedMessages(const QString &path)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"count"_s);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(u"SELECT COUNT(*) FROM messages"_s) && q.next())
            count = q.value(0).toInt();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"count"_s);
    return count;
}

} // namespace

class TestCheckpointAtExit final : public QObject
{
    Q_OBJECT
private slots:
    // Each run ends while a checkpoint runs; a crash in the process's end shows in some of them.
    void signalDuringCheckpointsEndsCleanly_data()
    {
        QTest::addColumn<bool>("exitAtOnce");
        QTest::newRow("return from main") << false;
        // No store closes: the journal stays, and what it holds is the store's.
        QTest::newRow("exit() in the event loop") << true;
    }
    void signalDuringCheckpointsEndsCleanly()
    {
        QFETCH(bool, exitAtOnce);
        constexpr int kRuns = 20;
        for (int run = 1; run <= kRuns; ++run) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString path = dir.filePath(u"messages.sqlite"_s);

            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"ZHITU_ENDING_STORE"_s, path);
            if (exitAtOnce)
                env.insert(u"ZHITU_ENDING_EXIT"_s, u"1"_s);
            QCOMPARE(startHelperChild(child, env), QByteArray("writing"));

            QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
            QVERIFY(child.waitForFinished(TestWaits::kHangMs));
            const QByteArray said = child.readAllStandardOutput().trimmed();
            const QString what = u"run %1 of %2"_s.arg(run).arg(kRuns);
            QVERIFY2(child.exitStatus() == QProcess::NormalExit,
                qPrintable(what + u": the process crashed"_s));
            QVERIFY2(child.exitCode() == 0,
                qPrintable(what + u": exit code %1"_s.arg(child.exitCode())));
            QVERIFY2(exitAtOnce || journalFiles(dir.path()).isEmpty(),
                qPrintable(what + u": left "_s + journalFiles(dir.path()).join(u", "_s)));
            QVERIFY2(said.startsWith("wrote "), said.constData());
            QCOMPARE(storedMessages(path), said.mid(6).toInt());
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_ENDING_STORE"))
        return runChild(qEnvironmentVariable("ZHITU_ENDING_STORE"),
            qEnvironmentVariableIsSet("ZHITU_ENDING_EXIT"));
    TestCheckpointAtExit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_checkpointatexit.moc"
