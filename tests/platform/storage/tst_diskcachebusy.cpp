// The disk cache while another process holds its file: every use comes back at once or after
// the short busy time-out, the caller's thread is free most of the time, every write is reported
// refused and none of them lands, and the store works again once the other process lets go.
// The program is its own helper: started with ZHITU_HOLD_DB set, it only takes the lock named by
// ZHITU_HOLD_MODE on that file, says "held", and keeps it until its standard input closes.
// The app's own work on the file is no other process: a store opened while the checkpoint of an
// earlier one still ends, holding the file, waits for it and is never refused.

#include "platform/core/clock.h"
#include "platform/storage/backgroundcheckpoint.h"
#include "platform/storage/connectiongate.h"
#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

int holdLock()
{
    const QString mode = qEnvironmentVariable("ZHITU_HOLD_MODE");
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
    db.setDatabaseName(qEnvironmentVariable("ZHITU_HOLD_DB"));
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        return 3;
    const QString write = u"INSERT OR REPLACE INTO entries (key, value) VALUES ('holder', 'x')"_s;
    // A write transaction left open blocks writers only (readers go on under WAL); the exclusive
    // locking mode keeps everyone else out of the file, readers included.
    const QStringList statements = mode == u"exclusive"
        ? QStringList {u"PRAGMA locking_mode=EXCLUSIVE"_s, u"BEGIN EXCLUSIVE"_s, write, u"COMMIT"_s}
        : QStringList {u"BEGIN IMMEDIATE"_s, write};
    QSqlQuery q(db);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            std::fprintf(stderr, "holder: %s\n", qPrintable(q.lastError().text()));
            return 4;
        }
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) { }
    return 0;
}

} // namespace

class TestDiskCacheBusy : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        DiskCache::resetShared();
        // SQLite waits in real time; the pauses between tries must count the same time.
        Clock::setReal();
    }
    void cleanup()
    {
        BackgroundCheckpoint::setEndingHookForTests({});
        DiskCache::resetShared();
        m_dir.reset();
    }

    void anotherProcessHoldingTheFileNeverHoldsTheCaller_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<bool>("readable");
        QTest::newRow("write lock, store open") << u"write"_s << true << true;
        QTest::newRow("write lock, store opened while held") << u"write"_s << false << true;
        QTest::newRow("exclusive lock, store opened while held")
            << u"exclusive"_s << false << false;
    }
    void anotherProcessHoldingTheFileNeverHoldsTheCaller()
    {
        QFETCH(QString, mode);
        QFETCH(bool, openBefore);
        QFETCH(bool, readable);
        // Less than the lock is held: a use that waited for the lock to go (as with Qt's own
        // busy time-out of 5 s) would cross it. SQLite sums the sleeps it means to take, not
        // the ones a loaded machine gives it, so a use that waits its 100 ms can take several
        // times as long on the wall clock.
        const auto kBound = 2000ms;
        const auto kHeldFor = 2500ms;

        QVERIFY(DiskCache::shared().setForever(u"kept"_s, "stored before"));
        const QString path = DiskCache::shared().filePath();
        if (!openBefore)
            DiskCache::resetShared();

        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZHITU_HOLD_DB"_s, path);
        env.insert(u"ZHITU_HOLD_MODE"_s, mode);
        holder.setProcessEnvironment(env);
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForReadyRead(TestWaits::kHangMs));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        DiskCache &c = DiskCache::shared();
        int n = 0;
        struct Use
        {
            const char *what;
            std::function<bool()> run;
            bool answer; // every write is refused; reads answer what the lock lets through
        };
        const QList<Use> uses {
            {"set", [&] { return c.setForever(u"new-%1"_s.arg(++n), "refused"); }, false},
            {"remove", [&] { return c.remove(u"kept"_s); }, false},
            {"apply",
                [&] {
                    return c.apply({{u"new-a%1"_s.arg(++n), QByteArray("refused")},
                        {u"kept"_s, std::nullopt}});
                },
                false},
            {"removeAll", [&] { return c.removeAll(); }, false},
            {"value", [&] { return c.value(u"kept"_s) == "stored before"; }, readable},
            {"entriesWithPrefix", [&] { return c.entriesWithPrefix(u"ke"_s).size() == 1; },
                readable},
            {"isAvailable", [&] { return c.isAvailable(); }, readable},
        };

        // A round of uses every few milliseconds, as screens use the store between events.
        QElapsedTimer loop;
        loop.start();
        qint64 heldNs = 0;
        qint64 longestNs = 0;
        // Uses that waited for the lock (at least the busy time-out). Counted, not timed: the
        // pauses between tries keep their number small whatever the machine's load.
        int waits = 0;
        while (loop.elapsed() < kHeldFor.count()) {
            QTest::qWait(10);
            for (const Use &use : uses) {
                QElapsedTimer one;
                one.start();
                const bool answer = use.run();
                const qint64 took = one.nsecsElapsed();
                heldNs += took;
                longestNs = std::max(longestNs, took);
                if (took >= std::chrono::nanoseconds(DiskCache::kBusyTimeout).count())
                    ++waits;
                QVERIFY2(answer == use.answer, use.what);
            }
        }
        const qint64 elapsedMs = loop.elapsed();
        qInfo("uses held the caller for %lld of %lld ms, the longest one %lld ms; %d waited",
            heldNs / 1'000'000, elapsedMs, longestNs / 1'000'000, waits);
        QVERIFY2(longestNs / 1'000'000 < kBound.count(),
            qPrintable(u"one use held the caller for %1 ms"_s.arg(longestNs / 1'000'000)));
        // Each wait takes the busy time-out: together less than a third of the time.
        QVERIFY2(waits * DiskCache::kBusyTimeout.count() < elapsedMs / 3,
            qPrintable(u"%1 uses waited for the lock in %2 ms"_s.arg(waits).arg(elapsedMs)));
        QVERIFY(!c.problemText().isEmpty());

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(TestWaits::kHangMs));
        QCOMPARE(holder.exitCode(), 0);

        // Once the other process is gone the store writes again, without a restart; nothing
        // that was refused landed.
        QTRY_VERIFY_WITH_TIMEOUT(c.setForever(u"after"_s, "stored"), TestWaits::kHangMs);
        QCOMPARE(c.value(u"kept"_s), std::optional<QByteArray>("stored before"));
        QCOMPARE(c.value(u"after"_s), std::optional<QByteArray>("stored"));
        QVERIFY(c.entriesWithPrefix(u"new"_s).isEmpty());
        QCOMPARE(c.problemText(), QString());
    }

    // The checkpoint of a store that was just closed goes on on its own thread; as the file's last
    // connection it then folds the whole journal in and holds the file meanwhile, longer than the
    // busy time-out on a big store and a busy disk. Here it holds the file (through the hook, as
    // SQLite's closing does) until the new store's open waits for its turn: the open, its writes
    // and its reads all go through, and nothing reads as away.
    void openWaitsForTheAppsOwnCheckpointStillEnding()
    {
        const QString path = QDir(m_dir->path()).filePath(u"own.sqlite"_s);
        const auto keyOf = [](int i) { return u"entry/%1"_s.arg(i); };
        const auto bytesOf = [](int i) { return QByteArray(1024, char('a' + i % 26)); };
        {
            DiskCache before(path);
            QList<DiskCache::Change> entries;
            for (int i = 0; i < 5'000; ++i)
                entries.append({keyOf(i), bytesOf(i)});
            QVERIFY(before.apply(entries));
        }

        // Shared with the checkpoint thread, which may still return from the hook after a
        // failed check has ended this function.
        struct Hold
        {
            std::atomic_bool tookFile {false};
            std::atomic_bool openAnswered {false};
            QSemaphore holding;
        };
        const auto hold = std::make_shared<Hold>();
        BackgroundCheckpoint::setEndingHookForTests([hold, path](QSqlDatabase &db) {
            QSqlQuery q(db);
            hold->tookFile = q.exec(u"PRAGMA locking_mode=EXCLUSIVE"_s)
                && q.exec(u"BEGIN IMMEDIATE"_s) && q.exec(u"COMMIT"_s);
            hold->holding.release();
            // Held until the open waits for the file's turn, or has given up on the file.
            const QDeadlineTimer limit(30'000);
            while (ConnectionGate::waiting(path) == 0 && !hold->openAnswered && !limit.hasExpired())
                QThread::msleep(1);
        });
        BackgroundCheckpoint ending(path, 1);
        ending.noteCommits();
        QVERIFY(hold->holding.tryAcquire(1, 30'000));
        BackgroundCheckpoint::setEndingHookForTests({}); // the new store's checkpoints end as usual
        QVERIFY(hold->tookFile);

        DiskCache after(path);
        const bool opened = after.isAvailable();
        hold->openAnswered = true;
        QVERIFY(opened);
        QCOMPARE(after.problemText(), QString());
        QVERIFY(after.set(keyOf(5'000), bytesOf(5'000)));
        QVERIFY(after.apply({{keyOf(0), std::nullopt}, {keyOf(1), "changed"}}));
        QCOMPARE(after.value(keyOf(4'999)), std::optional<QByteArray>(bytesOf(4'999)));
        QCOMPARE(after.value(keyOf(5'000)), std::optional<QByteArray>(bytesOf(5'000)));
        QCOMPARE(after.value(keyOf(1)), std::optional<QByteArray>("changed"));
        QVERIFY(!after.contains(keyOf(0)));
        QCOMPARE(after.problemText(), QString());
    }

private:
    std::unique_ptr<TestDataDir> m_dir;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_HOLD_DB"))
        return holdLock();
    TestDiskCacheBusy test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diskcachebusy.moc"
