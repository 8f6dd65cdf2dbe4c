/*
 * Checks DiskCache, a key-to-bytes store kept in an SQLite file, against a manual clock and a
 * throwaway data directory. init gives each test a fresh TestDataDir, drops the shared instance
 * and fixes the clock; cleanup undoes those in reverse. Tests reach the store through
 * DiskCache::shared() or by building one on an explicit path, and resetShared() stands in for
 * closing it so the next shared() reopens the file. Expiry moves only with Clock::advance, so
 * time-outs are checked to the millisecond. Other tests inspect the file itself through a separate
 * QSQLITE connection: its index, permissions, journal, and what is moved aside when it is damaged.
 */
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace std::chrono_literals;

class TestDiskCache : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A new data directory per test, so the next shared() opens a file under it.
        m_dir = std::make_unique<TestDataDir>();
        // Drops any instance from an earlier test so shared() opens afresh in the new directory.
        DiskCache::resetShared();
        // Manual clock fixed at 1,700,000,000 s after the epoch; only Clock::advance or setManual
        // moves it.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    }
    void cleanup()
    {
        // The cache is released and the clock made real before the directory the cache lived in is
        // removed.
        DiskCache::resetShared();
        Clock::setReal();
        m_dir.reset();
    }

    void storesAndReadsBackBytes()
    {
        DiskCache &c = DiskCache::shared();
        // Eight bytes including a NUL and 0xff, so values must round-trip as raw bytes, not text.
        const QByteArray bytes("\x00\x01\xff tail", 8);
        QVERIFY(c.set(QStringLiteral("k"), bytes));
        QCOMPARE(c.value(QStringLiteral("k")), std::optional<QByteArray>(bytes));
        QVERIFY(c.contains(QStringLiteral("k")));
        QVERIFY(!c.contains(QStringLiteral("missing")));
        // Setting an existing key replaces its value.
        QVERIFY(c.set(QStringLiteral("k"), "second"));
        QCOMPARE(c.value(QStringLiteral("k")).value(), QByteArray("second"));
        // An empty value is still an entry, unlike a missing one.
        QVERIFY(c.set(QStringLiteral("empty"), QByteArray()));
        QCOMPARE(c.value(QStringLiteral("empty")), std::optional<QByteArray>(QByteArray()));
    }

    void emptyKeyIsRefused()
    {
        DiskCache &c = DiskCache::shared();
        // An empty key is refused by set, value and remove alike.
        QVERIFY(!c.set(QString(), "x"));
        QVERIFY(!c.value(QString()).has_value());
        QVERIFY(!c.remove(QString()));
    }

    void expiryEdges_data()
    {
        QTest::addColumn<std::chrono::seconds>("timeout");
        QTest::addColumn<std::chrono::milliseconds>("after");
        QTest::addColumn<bool>("present");
        QTest::newRow("default, 1 ms before a day")
            << DiskCache::DefaultTimeout << std::chrono::milliseconds(86'400'000 - 1) << true;
        QTest::newRow("default, exactly a day")
            << DiskCache::DefaultTimeout << std::chrono::milliseconds(86'400'000) << false;
        QTest::newRow("10 s, at 9.999 s")
            << std::chrono::seconds(10) << std::chrono::milliseconds(9'999) << true;
        QTest::newRow("10 s, at 10 s")
            << std::chrono::seconds(10) << std::chrono::milliseconds(10'000) << false;
        QTest::newRow("zero time-out")
            << std::chrono::seconds(0) << std::chrono::milliseconds(0) << false;
        QTest::newRow("negative time-out")
            << std::chrono::seconds(-5) << std::chrono::milliseconds(0) << false;
        QTest::newRow("forever, after a century")
            << DiskCache::Forever << std::chrono::milliseconds(100LL * 365 * 86'400'000) << true;
        QTest::newRow("huge time-out does not overflow into the past")
            << std::chrono::seconds(std::numeric_limits<qint64>::max() / 2)
            << std::chrono::milliseconds(100LL * 365 * 86'400'000) << true;
    }
    void expiryEdges()
    {
        QFETCH(std::chrono::seconds, timeout);
        QFETCH(std::chrono::milliseconds, after);
        QFETCH(bool, present);
        DiskCache &c = DiskCache::shared();
        // The time-out is counted from the manual clock at the moment of set.
        QVERIFY(c.set(QStringLiteral("k"), "v", timeout));
        Clock::advance(after);
        QCOMPARE(c.contains(QStringLiteral("k")), present);
    }

    void entriesSurviveReopenAndExpiredOnesArePurged()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.setForever(QStringLiteral("token"), "record"));
        QVERIFY(c.set(QStringLiteral("short"), "x", 10s));
        // The store is closed before the clock moves 11 s, so the 10 s entry expires between
        // sessions and the reopen must purge it.
        DiskCache::resetShared();
        Clock::advance(11s);
        QCOMPARE(DiskCache::shared().value(QStringLiteral("token")).value(), QByteArray("record"));
        // Coming back in time does not revive an entry that was dropped on open.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        QVERIFY(!DiskCache::shared().contains(QStringLiteral("short")));
    }

    // A file written before the expiry index existed opens with its entries, gains the index
    // and purges through it from then on.
    void oldFileWithoutTheExpiryIndexMigrates()
    {
        const QString path = QDir(m_dir->path()).filePath(QStringLiteral("old.sqlite"));
        const QString name = QStringLiteral("old layout");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, "
                                          "value BLOB NOT NULL, expires INTEGER)")));
            const qint64 now = Clock::nowMSecs();
            QVERIFY(q.exec(QStringLiteral("INSERT INTO entries VALUES ('kept', x'6b', %1), "
                                          "('forever', x'66', NULL), ('gone', x'67', %2)")
                               .arg(now + 60'000)
                               .arg(now - 1)));
            // The query is finished and the connection closed before removeDatabase, or Qt warns
            // that the connection is still in use.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);

        {
            // Opening through DiskCache must keep the live rows, add the index and purge 'gone'.
            DiskCache cache(path);
            QCOMPARE(cache.value(QStringLiteral("kept")), std::optional<QByteArray>("k"));
            QCOMPARE(cache.value(QStringLiteral("forever")), std::optional<QByteArray>("f"));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            // 'gone' must be deleted from the file, not just hidden by reads.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM entries WHERE key = 'gone'")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The purge's own statement finds its rows through the index, not by reading them.
            QVERIFY(q.exec(QStringLiteral("EXPLAIN QUERY PLAN DELETE FROM entries "
                                          "WHERE expires IS NOT NULL AND expires <= 5")));
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + u'\n';
            // Either index form is accepted, since SQLite may report the index as covering or not.
            QVERIFY2(plan.contains(QStringLiteral("USING COVERING INDEX entries_by_expiry"))
                    || plan.contains(QStringLiteral("USING INDEX entries_by_expiry")),
                qPrintable(plan));
        }
        db.close();
        // The handle is dropped so no copy of the connection remains when removeDatabase runs.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // Changes applied together land together; listing by prefix finds exactly its keys.
    void changesLandTogetherAndPrefixesList()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("p_old"), "x"));
        // In one apply, the {} change removes p_old, p_a gets a 10 s time-out, and pz and the bare
        // p sit next to the prefix without matching it.
        QVERIFY(c.apply({{QStringLiteral("p_b"), QByteArray("2")},
            {QStringLiteral("p_a"), QByteArray("1"), 10s}, {QStringLiteral("p_old"), {}},
            {QStringLiteral("pz"), QByteArray("other")}, {QStringLiteral("p"), QByteArray("bare")},
            {QStringLiteral("p_用户"), QByteArray("3")}}));
        QVERIFY(!c.contains(QStringLiteral("p_old")));
        using Listed = QList<std::pair<QString, QByteArray>>;
        // Listing is in ascending key order and matches the prefix exactly, so pz and p are left
        // out; a Chinese prefix matches as well.
        QCOMPARE(c.entriesWithPrefix(QStringLiteral("p_")),
            (Listed {{QStringLiteral("p_a"), "1"}, {QStringLiteral("p_b"), "2"},
                {QStringLiteral("p_用户"), "3"}}));
        QCOMPARE(c.entriesWithPrefix(QStringLiteral("p_用")),
            (Listed {{QStringLiteral("p_用户"), "3"}}));
        QVERIFY(c.entriesWithPrefix(QStringLiteral("q")).isEmpty());
        // An expired entry is not listed.
        Clock::advance(11s);
        // After 11 s p_a's 10 s time-out has passed, leaving p_b and p_用户.
        QCOMPARE(c.entriesWithPrefix(QStringLiteral("p_")).size(), 2);
        // A change with an empty key refuses the whole set.
        QVERIFY(!c.apply({{QStringLiteral("p_c"), QByteArray("4")}, {QString(), QByteArray()}}));
        QVERIFY(!c.contains(QStringLiteral("p_c")));
    }

    void keysThatLookLikeSqlOrPathsAreJustKeys_data()
    {
        // Keys with quotes, SQL, path parts, LIKE and glob wildcards, Chinese text and an embedded
        // NUL.
        QTest::addColumn<QString>("key");
        QTest::newRow("quote") << QStringLiteral("a'b");
        QTest::newRow("injection") << QStringLiteral("x'); DROP TABLE entries; --");
        QTest::newRow("or-true") << QStringLiteral("' OR '1'='1");
        QTest::newRow("path") << QStringLiteral("../../etc/passwd");
        QTest::newRow("wildcards") << QStringLiteral("%_*?");
        QTest::newRow("chinese") << QStringLiteral("用户_令牌");
        // Three UTF-16 units with a NUL in the middle; the explicit length keeps the part after
        // it.
        QTest::newRow("nul inside") << QString::fromUtf16(u"a\u0000b", 3);
    }
    void keysThatLookLikeSqlOrPathsAreJustKeys()
    {
        QFETCH(QString, key);
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("other"), "kept"));
        QVERIFY(c.set(key, "v"));
        QCOMPARE(c.value(key).value(), QByteArray("v"));
        // 'a' must not exist, so the NUL key was not cut short at the NUL.
        QVERIFY(!c.contains(QStringLiteral("a")));
        QCOMPARE(c.value(QStringLiteral("other")).value(), QByteArray("kept"));
        QVERIFY(c.remove(key));
        QVERIFY(!c.contains(key));
        QCOMPARE(c.value(QStringLiteral("other")).value(), QByteArray("kept"));
        // Nothing but the database (and its journal) appears in the cache folder.
        const QStringList files = QDir(AppDirs::cacheDir()).entryList(QDir::Files);
        for (const QString &f : files)
            QVERIFY2(f.startsWith(DiskCache::fileName()), qPrintable(f));
    }

    void removeAndRemoveAll()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("a"), "1"));
        QVERIFY(c.setForever(QStringLiteral("b"), "2"));
        QVERIFY(c.remove(QStringLiteral("a")));
        QVERIFY(!c.contains(QStringLiteral("a")));
        // Removing an absent key still succeeds, and clear() also drops forever entries.
        QVERIFY(c.remove(QStringLiteral("never there")));
        QVERIFY(c.clear());
        QVERIFY(!c.contains(QStringLiteral("b")));
    }

    void fileIsReadableByTheUserOnly()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("token"), "secret"));
        const QString path = c.filePath();
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(AppDirs::cacheDir()).absolutePath());
        // Owner read and write only; masking with the nine rwx bits drops the ReadUser-style flags
        // QFileInfo also reports.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(path).permissions() & all, ownerOnly);
        // The journal and shared-memory files are checked only if present.
        for (const auto *suffix : {"-wal", "-shm"}) {
            const QString side = path + QLatin1String(suffix);
            if (QFileInfo::exists(side))
                QCOMPARE(QFileInfo(side).permissions() & all, ownerOnly);
        }
        // A file left with wider rights is tightened when the store opens it.
        DiskCache::resetShared();
        // Group and other read are added while the store is closed; reopening must strip them
        // again.
        QFile::setPermissions(path, ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        QVERIFY(DiskCache::shared().contains(QStringLiteral("token")));
        QCOMPARE(QFileInfo(path).permissions() & all, ownerOnly);
    }

    void corruptDatabaseIsMovedAsideAndReplaced_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        // Three damaged files: no SQLite header at all, the header cut short, and the full 16-byte
        // header followed by noise.
        QTest::newRow("text") << QByteArray(64 * 1024, 'x');
        QTest::newRow("truncated header") << QByteArray("SQLite format 3");
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("header then noise") << header + QByteArray(8192, '\x5a');
    }
    void corruptDatabaseIsMovedAsideAndReplaced()
    {
        QFETCH(QByteArray, garbage);
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("k"), "v"));
        const QString path = c.filePath();
        DiskCache::resetShared();
        // The journal files are removed so only the garbage file is left to open.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbage);
        f.close();

        // Opening must log a warning mentioning "moved aside"; QTest fails the test if the
        // expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside")));
        DiskCache &reopened = DiskCache::shared();
        QVERIFY(!reopened.contains(QStringLiteral("k")));
        QVERIFY(reopened.set(QStringLiteral("k"), "fresh"));
        QCOMPARE(reopened.value(QStringLiteral("k")).value(), QByteArray("fresh"));
        const QStringList aside
            = QDir(AppDirs::cacheDir())
                  .entryList({DiskCache::fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
        // Exactly one .corrupt-* file lies next to the store, holding the garbage byte for byte.
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(AppDirs::cacheDir()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
    }

    // Only a file SQLite calls damaged goes aside. One that cannot be opened for another
    // reason (here a folder where its journal belongs) stays as it is, and the store opens it
    // on a later use once the cause is gone, without a restart.
    void aStoreThatCannotBeOpenedIsKeptAndOpenedLater()
    {
        const QString blocked = QStringLiteral("-wal");
        QVERIFY(DiskCache::shared().set(QStringLiteral("k"), "kept"));
        const QString path = DiskCache::shared().filePath();
        DiskCache::resetShared();
        // The trailing /x makes the -wal path a non-empty folder.
        QVERIFY(QDir().mkpath(path + blocked + QStringLiteral("/x")));

        DiskCache &c = DiskCache::shared();
        // The store reports itself unavailable with a reason and refuses reads and writes, while
        // the file stays in place and nothing is moved aside.
        QVERIFY(!c.isAvailable());
        QVERIFY(!c.contains(QStringLiteral("k")));
        QVERIFY(!c.set(QStringLiteral("other"), "refused"));
        QVERIFY(!c.problemText().isEmpty());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QDir(AppDirs::cacheDir())
                     .entryList(
                         {DiskCache::fileName() + QStringLiteral(".corrupt-*")}, QDir::AllEntries),
            QStringList());

        QVERIFY(QDir(path + blocked).removeRecursively());
        // The clock is moved 5 s before the next use, which then opens the file and finds the old
        // entry.
        Clock::advance(5s);
        QCOMPARE(c.value(QStringLiteral("k")), std::optional<QByteArray>("kept"));
        QVERIFY(c.set(QStringLiteral("other"), "stored"));
        // problemText is empty again once the store is open.
        QCOMPARE(c.problemText(), QString());
    }

    void followsADataRootChange()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("k"), "first root"));
        const QString firstPath = c.filePath();
        {
            // Another data root is in force while other lives: the store there is a different file
            // without k.
            TestDataDir other;
            QVERIFY(!DiskCache::shared().contains(QStringLiteral("k")));
            QVERIFY(DiskCache::shared().filePath() != firstPath);
        }
        // Setting the root back makes shared() find the first file and its entry again.
        AppDirs::setRoot(m_dir->path());
        QCOMPARE(DiskCache::shared().value(QStringLiteral("k")).value(), QByteArray("first root"));
    }

    void useFromAnotherThreadIsRefusedNotCrashing()
    {
        DiskCache &c = DiskCache::shared();
        QVERIFY(c.set(QStringLiteral("k"), "v"));
        // Starts non-empty, so an empty result proves the call ran and was refused.
        std::optional<QByteArray> seen = QByteArray("untouched");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("thread")));
        // value() from a thread other than the one that made the store returns nothing and logs a
        // warning mentioning "thread".
        QThread *t = QThread::create([&] { seen = c.value(QStringLiteral("k")); });
        t->start();
        QVERIFY(t->wait(10'000));
        delete t;
        QVERIFY(!seen.has_value());
    }

    // The journal is folded back into the file aside: every hundred writes, and when the store
    // opens on a journal that earlier runs left behind. The app leaves without closing the store;
    // another connection held open here keeps SQLite from folding the journal back on close, as
    // such an exit does.
    void journalIsFoldedBackAside_data()
    {
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("reopen");
        // 150 writes cross the hundred-write mark; 60 stay below it, so only reopening on the
        // left-over journal can fold that one back.
        QTest::newRow("a hundred writes") << 150 << false;
        QTest::newRow("left by earlier runs") << 60 << true;
    }
    void journalIsFoldedBackAside()
    {
        QFETCH(int, writes);
        QFETCH(bool, reopen);
        const QString path = QDir(m_dir->path()).filePath(QStringLiteral("journal.sqlite"));
        const QString journal = path + QStringLiteral("-wal");
        // Values of 1000 bytes so each write grows the journal noticeably.
        const QByteArray value(1000, 'v');
        const QString keeperName = QStringLiteral("journal keeper");
        {
            QSqlDatabase keeper = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), keeperName);
            keeper.setDatabaseName(path);
            auto cache = std::make_unique<DiskCache>(path);
            QVERIFY(cache->set(QStringLiteral("first"), value));
            // Opened after the first write so the table already exists.
            QVERIFY(keeper.open());
            // A connection takes its part in the journal at its first read.
            QSqlQuery read(keeper);
            QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM entries")) && read.next());
            // finish() ends the read so the keeper holds no statement open while the cache writes.
            read.finish();
            // File size before anything is folded back; growth of over 64 KiB shows journal pages
            // were moved into it.
            const qint64 emptySize = QFileInfo(path).size();
            for (int i = 0; i < writes; ++i)
                QVERIFY(cache->set(QString::number(i), value));
            if (reopen) {
                // Closing the cache while the keeper is open leaves the journal over 128 KiB and
                // the file unchanged, as an exit without closing would.
                cache.reset();
                QVERIFY(QFileInfo(journal).size() > 128 * 1024);
                QCOMPARE(QFileInfo(path).size(), emptySize);
                // Reopening on that journal must fold it back.
                cache = std::make_unique<DiskCache>(path);
                QVERIFY(cache->contains(QStringLiteral("first")));
            }
            // Folding runs aside, so the size is polled rather than checked at once.
            QTRY_VERIFY_WITH_TIMEOUT(
                QFileInfo(path).size() > emptySize + 64 * 1024, TestWaits::kTryMs);
            QCOMPARE(cache->value(QString::number(writes - 1)).value(), value);
            // The keeper is closed before its handle goes out of scope, and removed only after
            // that.
            keeper.close();
        }
        QSqlDatabase::removeDatabase(keeperName);
    }

private:
    // Recreated in init and dropped in cleanup, so each test gets its own directory.
    std::unique_ptr<TestDataDir> m_dir;
};

QTEST_GUILESS_MAIN(TestDiskCache)
#include "tst_diskcache.moc"
