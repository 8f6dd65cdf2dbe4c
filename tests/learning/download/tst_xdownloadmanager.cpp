/*
 * Tests the download manager one URL at a time. It covers where files land for a given URL, how
 * progress is kept in the store with delayed and merged writes, and states across transfers and
 * relaunches. It also covers refused repeat starts, cancel and remove, failures, recovery from an
 * unreadable store or an earlier progress.plist, listener bookkeeping, and a manager whose folder
 * cannot be made. Several tests switch to a manual clock whose advance releases pending progress
 * writes, so cleanup restores the real clock. Making a second manager with newManager over the
 * same folder stands for the next launch reading what the first left on disk.
 */
#include "learning/download/downloadstore.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/core/clock.h"
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "platform/foundation/propertylist.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include "downloadtesthelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;

class TestXDownloadManager : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by init and cleanup for every test, giving each one its own server, folder and
    // downloader.
    DownloadFixture m_fixture;

    // The progress as the store holds it for the next launch.
    QVariantMap progressFile() const
    {
        // Reads the store afresh through its own DownloadStore on the fixture folder; when
        // progress() has no value, the map comes back empty.
        QVariantMap map;
        const auto stored = DownloadStore(m_fixture.dir).progress();
        for (const auto &[key, share] : stored.value_or(QHash<QString, double>()).asKeyValueRange())
            map.insert(key, share);
        return map;
    }
    // The mode defaults to Ranges, so files are served for resumable range requests unless a test
    // asks for something else.
    QUrl serve(const QString &path, const QByteArray &bytes,
        RangeFileServer::Mode mode = RangeFileServer::Mode::Ranges)
    {
        m_fixture.server->addFile(path, bytes, mode);
        return m_fixture.server->url(path);
    }

private slots:
    void init() { m_fixture.setUp(); }
    void cleanup()
    {
        // Runs before teardown so a manual clock set by one test never carries into the next.
        Clock::setReal();
        m_fixture.tearDown();
    }

    // Each row pairs a URL with the extension its file must carry; an empty extension means the
    // file name is the key alone. The backslash row shows ".MP4" ending as ".mp4", and the rows
    // with ";rm -rf", a long extension or a name that is only ".mp4" get no extension.
    void fileNamesStayInsideTheDownloadFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << QStringLiteral("http://v.example.com/c/1/a.mp4")
                               << QStringLiteral(".mp4");
        QTest::newRow("dot segments")
            << QStringLiteral("http://v.example.com/c/../../../../etc/passwd") << QString();
        QTest::newRow("encoded slash")
            << QStringLiteral("http://v.example.com/c/..%2F..%2Fx.mp4") << QStringLiteral(".mp4");
        QTest::newRow("encoded dots")
            << QStringLiteral("http://v.example.com/%2e%2e/%2e%2e") << QString();
        QTest::newRow("backslashes")
            << QStringLiteral("http://v.example.com/a\\..\\..\\b.MP4") << QStringLiteral(".mp4");
        QTest::newRow("odd extension")
            << QStringLiteral("http://v.example.com/a.mp4;rm -rf") << QString();
        QTest::newRow("long extension")
            << QStringLiteral("http://v.example.com/a.averylongext") << QString();
        QTest::newRow("no name") << QStringLiteral("http://v.example.com/") << QString();
        QTest::newRow("hidden name") << QStringLiteral("http://v.example.com/.mp4") << QString();
        QTest::newRow("query") << QStringLiteral("http://v.example.com/a.mp4?f=../../x.sh")
                               << QStringLiteral(".mp4");
        QTest::newRow("chinese") << QStringLiteral("http://v.example.com/课程/第一章.flv")
                                 << QStringLiteral(".flv");
    }
    void fileNamesStayInsideTheDownloadFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        const auto manager = m_fixture.newManager();
        const QUrl u(url);
        const QString path = manager->filePath(u);
        // A path equal to its cleaned form has no "." or ".." segments or doubled separators left.
        QCOMPARE(QDir::cleanPath(path), path);
        const QFileInfo info(path);
        // The parent must be exactly the download folder plus dirForURL, so no row, including
        // those with dot segments or encoded slashes, reaches anywhere else.
        QCOMPARE(
            info.absolutePath(), m_fixture.dir + QLatin1Char('/') + XDownloadManager::dirForURL(u));
        QCOMPARE(info.fileName(), XDownloadManager::keyForURL(u) + extension);
        // The key is 32 characters for every row, including a URL with no path.
        QCOMPARE(XDownloadManager::keyForURL(u).size(), 32);
    }

    void urlsDifferingInTheirQueryGetTheirOwnFiles()
    {
        const auto manager = m_fixture.newManager();
        const QUrl a(QStringLiteral("http://v.example.com/c/1/a.mp4?token=1"));
        const QUrl b(QStringLiteral("http://v.example.com/c/1/a.mp4?token=2"));
        const QUrl c(QStringLiteral("http://v.example.com/c/1/b.mp4"));
        const QUrl other(QStringLiteral("http://v.example.com/c/2/a.mp4"));
        // The query takes part in the key but not in dirForURL, so a and b share a folder and keep
        // separate files.
        QVERIFY(manager->filePath(a) != manager->filePath(b));
        QVERIFY(XDownloadManager::keyForURL(a) != XDownloadManager::keyForURL(b));
        // One server folder, one sub-folder.
        QCOMPARE(XDownloadManager::dirForURL(a), XDownloadManager::dirForURL(c));
        QCOMPARE(XDownloadManager::dirForURL(a), XDownloadManager::dirForURL(b));
        QVERIFY(XDownloadManager::dirForURL(a) != XDownloadManager::dirForURL(other));
        // An empty URL gives no path and reads None, with no file involved.
        QVERIFY(manager->filePath(QUrl()).isEmpty());
        QCOMPARE(manager->dowloadState(QUrl()), XDownloadStateNone);
    }

    void progressReachesTheFileWithoutBeingPostponed()
    {
        // A fixed manual time means only Clock::advance moves time, so each pending write happens
        // exactly when the test allows it.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        const auto manager = m_fixture.newManager();
        const QUrl url(QStringLiteral("http://v.example.com/a.mp4"));
        const QString key = XDownloadManager::keyForURL(url);

        manager->setProgress(0.1, url); // a new entry is on disk at once
        QCOMPARE(progressFile().value(key).toDouble(), 0.1);

        for (double p : {0.2, 0.3, 0.4, 0.5, 0.6})
            manager->setProgress(p, url);
        QCOMPARE(progressFile().value(key).toDouble(), 0.1); // coalesced...
        Clock::advance(100ms);
        QCOMPARE(progressFile().value(key).toDouble(), 0.6); // ...into one write

        // Reports every 60 ms never hold the write back beyond the delay.
        manager->setProgress(0.7, url);
        // The first of these reports came 120 ms before the check and 0.8 only 60 ms before it, so
        // seeing 0.8 stored shows the wait runs from the first pending report and is not restarted
        // by each new one.
        Clock::advance(60ms);
        manager->setProgress(0.8, url);
        Clock::advance(60ms);
        QCOMPARE(progressFile().value(key).toDouble(), 0.8);

        // 0.999 is still kept as an entry; only a report of 1 removes it.
        manager->setProgress(0.999, url);
        Clock::advance(100ms);
        QCOMPARE(manager->progressForUrl(url), std::optional<double>(0.999));
        manager->setProgress(1, url); // gone, and written without waiting
        QVERIFY(!manager->progressForUrl(url));
        QVERIFY(!progressFile().contains(key));
        // The store file stays on disk after its last entry is dropped.
        QVERIFY(QFileInfo::exists(manager->storePath()));

        manager->setProgress(0.5, url);
        // NaN clears the entry just as an end does.
        manager->setProgress(std::nan(""), url);
        QVERIFY(!manager->progressForUrl(url));
        QVERIFY(!progressFile().contains(key));
    }

    // However many transfers are unfinished, a change of one writes its own entry only.
    void progressChangesWriteOnlyTheirOwnEntries()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        const auto manager = m_fixture.newManager();
        const auto url
            = [](int n) { return QUrl(QStringLiteral("http://v.example.com/%1.mp4").arg(n)); };
        // Fifty new entries, each written at once because it is new, set up the unfinished
        // transfers.
        for (int n = 0; n < 50; ++n)
            manager->setProgress(0.5, url(n));
        // writes() returns how many entries were written since its last call and then moves the
        // baseline forward.
        qint64 written = manager->storeEntriesWritten();
        const auto writes = [&] {
            const qint64 since = manager->storeEntriesWritten() - written;
            written = manager->storeEntriesWritten();
            return since;
        };
        manager->setProgress(0.1, url(50)); // a new transfer
        // A new entry costs one write, however many other entries the store already holds.
        QCOMPARE(writes(), 1);
        for (int n : {3, 4, 5})
            manager->setProgress(0.6, url(n)); // reports, written together after the delay
        Clock::advance(XDownloadManager::kProgressWriteDelay);
        // The three merged reports still write three entries, one per URL, and none of the other
        // 48.
        QCOMPARE(writes(), 3);
        manager->setProgress(1, url(7)); // an end
        QCOMPARE(writes(), 1);
        // 50 = the 50 first entries plus url(50) minus url(7), which ended.
        QCOMPARE(progressFile().size(), 50);
        QCOMPARE(progressFile().value(XDownloadManager::keyForURL(url(4))).toDouble(), 0.6);
    }

    void statesFollowTransfersAndSurviveARestart()
    {
        // 700 KiB and 1 MiB payloads; the larger one is stopped partway below.
        const QByteArray whole = RangeFileServer::generate(700 * 1024, 1);
        const QByteArray half = RangeFileServer::generate(1024 * 1024, 2);
        const QUrl done = serve(QStringLiteral("/v/done.mp4"), whole);
        const QUrl partial = serve(QStringLiteral("/v/partial.mp4"), half);
        {
            // The inner scope destroys this manager before the next one is made, which stands for
            // the app closing.
            auto manager = m_fixture.newManager();
            RecordingListener listener;
            manager->addListener(&listener);
            QCOMPARE(manager->dowloadState(done), XDownloadStateNone);
            manager->startDownload(done);
            QCOMPARE(manager->dowloadState(done), XDownloadStateDownloading);
            QTRY_COMPARE_WITH_TIMEOUT(
                listener.count(QStringLiteral("finished")), 1, TestWaits::kTryMs);
            QCOMPARE(manager->dowloadState(done), XDownloadStateFinished);
            QCOMPARE(listener.finishedPaths.last(), manager->filePath(done));
            QCOMPARE(listener.lastProgress, 1.0);
            QCOMPARE(listener.errors.last(), std::nullopt);

            // 300 * 1024 = 307200 bytes, the offset the resumed request must start from below.
            m_fixture.server->stallAt(300 * 1024);
            manager->startDownload(partial);
            QTRY_COMPARE_WITH_TIMEOUT(
                QFileInfo(manager->filePath(partial)).size(), 300 * 1024, TestWaits::kTryMs);
            manager->pauseDownload(partial);
            QCOMPARE(manager->dowloadState(partial), XDownloadStatePaused);
            QCOMPARE(listener.events.last(), QStringLiteral("pause /v/partial.mp4"));
            // Unregistered before the listener leaves scope along with the manager.
            manager->removeListener(&listener);
        }
        // Counted before release, so any request the next launch sent on its own would raise the
        // number.
        const int requests = m_fixture.server->requests().size();
        m_fixture.server->release();

        auto manager = m_fixture.newManager(); // the next launch
        QCOMPARE(manager->dowloadState(done), XDownloadStateFinished);
        QCOMPARE(manager->dowloadState(partial), XDownloadStatePaused);
        // 20 ms gives an automatic resume time to send a request if one existed.
        QTest::qWait(20);
        QCOMPARE(m_fixture.server->requests().size(), requests); // nothing resumes by itself

        RecordingListener listener;
        // Registered for this URL only.
        manager->addListener(&listener, partial);
        manager->startDownload(partial);
        QCOMPARE(listener.events.first(), QStringLiteral("start /v/partial.mp4"));
        // Right after the start, progress reads 0.0 even though 307200 of its 1048576 bytes are
        // already on disk.
        QCOMPARE(manager->progressForUrl(partial), std::optional<double>(0.0));
        QTRY_COMPARE_WITH_TIMEOUT(listener.count(QStringLiteral("finished")), 1, TestWaits::kTryMs);
        // The resume asks for the rest from byte 307200, the size the stall left.
        QCOMPARE(m_fixture.server->requests().last().range, QByteArray("bytes=307200-"));
        QCOMPARE(fileBytes(manager->filePath(partial)), half);
        QCOMPARE(manager->dowloadState(partial), XDownloadStateFinished);
        // A finished transfer leaves no progress entry behind.
        QVERIFY(!progressFile().contains(XDownloadManager::keyForURL(partial)));
    }

    void aSecondStartIsRefusedWhileATransferIsRegistered()
    {
        const QByteArray bytes = RangeFileServer::generate(256 * 1024, 3);
        const QUrl url = serve(QStringLiteral("/v/once.mp4"), bytes);
        // The stall keeps the transfer registered across all three starts.
        m_fixture.server->stallAt(1024);
        const auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener, url);
        manager->startDownload(url);
        // The repeated start and the one after bytes arrive both add neither a start event nor a
        // request.
        manager->startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(
            QFileInfo(manager->filePath(url)).size(), 1024, TestWaits::kTryMs);
        manager->startDownload(url);
        QCOMPARE(listener.count(QStringLiteral("start")), 1);
        QCOMPARE(m_fixture.server->requests().size(), 1);
        m_fixture.server->release();
        QTRY_COMPARE_WITH_TIMEOUT(listener.count(QStringLiteral("finished")), 1, TestWaits::kTryMs);
        manager->startDownload(url); // Finished: nothing to do, nobody told
        QCOMPARE(listener.count(QStringLiteral("start")), 1);
        QCOMPARE(fileBytes(manager->filePath(url)), bytes);
    }

    void cancelDeletesTheFileAndLetsTheUrlStartAgain()
    {
        const QByteArray bytes = RangeFileServer::generate(256 * 1024, 4);
        const QUrl url = serve(QStringLiteral("/v/cancel.mp4"), bytes);
        // The transfer is cancelled at 2048 bytes while still open.
        m_fixture.server->stallAt(2048);
        const auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener);
        manager->startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(
            QFileInfo(manager->filePath(url)).size(), 2048, TestWaits::kTryMs);
        manager->cancleDownload(url);
        QCOMPARE(listener.events.last(), QStringLiteral("cancel /v/cancel.mp4"));
        QVERIFY(!QFileInfo::exists(manager->filePath(url)));
        QCOMPARE(manager->dowloadState(url), XDownloadStateNone);
        // Unlike removeFile below, cancel keeps the stored progress and removes only the file.
        QVERIFY(manager->progressForUrl(url)); // the entry stays

        m_fixture.server->release();
        manager->startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(listener.count(QStringLiteral("finished")), 1, TestWaits::kTryMs);
        QCOMPARE(fileBytes(manager->filePath(url)), bytes);
        QCOMPARE(listener.count(QStringLiteral("failed")), 0);
    }

    void removeFileDeletesAndTellsListeners()
    {
        const QUrl url = serve(QStringLiteral("/v/rm.mp4"), RangeFileServer::generate(9000, 5));
        const auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener, url);
        manager->startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(
            manager->dowloadState(url), XDownloadStateFinished, TestWaits::kTryMs);
        // After finishing, the path ResumeValidator::pathFor derives from the file exists;
        // removeFile deletes it along with the download.
        QVERIFY(QFileInfo::exists(ResumeValidator::pathFor(manager->filePath(url))));
        manager->removeFile(url);
        QVERIFY(!QFileInfo::exists(ResumeValidator::pathFor(manager->filePath(url))));
        QCOMPARE(listener.events.last(), QStringLiteral("remove /v/rm.mp4"));
        QCOMPARE(manager->dowloadState(url), XDownloadStateNone);
        QVERIFY(!manager->progressForUrl(url));
    }

    void failedTransferReadsPausedAndCarriesTheError()
    {
        const auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener);
        // The path was never added to the server, so the request gets 404.
        const QUrl url = m_fixture.server->url(QStringLiteral("/v/none.mp4"));
        manager->startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(listener.count(QStringLiteral("failed")), 1, TestWaits::kTryMs);
        QCOMPARE(listener.errors.last()->localizedDescription,
            QStringLiteral("下载失败，服务器返回 404（未找到）"));
        // The failed URL reads Paused, so the learner can start it again.
        QCOMPARE(manager->dowloadState(url), XDownloadStatePaused);
    }

    // The record of the progress is the store, or, on the first run of this version, the
    // "progress.plist" of an earlier one; whichever cannot be read, no partial file is taken as
    // complete.
    void unreadableProgressFileNeverMakesPartialFilesFinished_data()
    {
        // Each row writes its bytes into either the earlier progress.plist or the store file
        // itself.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        const QString earlier = QStringLiteral("progress.plist");
        const QString store = QStringLiteral("downloads.sqlite");
        QTest::newRow("garbage") << earlier << QByteArray("\x01\x02 not a plist");
        QTest::newRow("cut short")
            << earlier << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>");
        QTest::newRow("array root") << earlier << PropertyList::toXml(QVariantList {1, 2});
        QTest::newRow("store garbage") << store << QByteArray(8192, '\x5a');
        // Begins with the SQLite header text followed by zeros, a database file that lacks the
        // expected content.
        QTest::newRow("store of something else")
            << store << QByteArray("SQLite format 3").append(4096, '\0');
    }
    void unreadableProgressFileNeverMakesPartialFilesFinished()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QByteArray wholeBytes = RangeFileServer::generate(300 * 1024, 6);
        const QByteArray partBytes = RangeFileServer::generate(400 * 1024, 7);
        const QUrl whole = serve(QStringLiteral("/v/whole.mp4"), wholeBytes);
        const QUrl part = serve(QStringLiteral("/v/part.mp4"), partBytes);
        {
            const auto manager = m_fixture.newManager();
            manager->startDownload(whole);
            QTRY_COMPARE_WITH_TIMEOUT(
                manager->dowloadState(whole), XDownloadStateFinished, TestWaits::kTryMs);
            // The second chapter stops at 100 KiB and is paused there, leaving a partial file for
            // the next launch.
            m_fixture.server->stallAt(100 * 1024);
            manager->startDownload(part);
            QTRY_COMPARE_WITH_TIMEOUT(
                QFileInfo(manager->filePath(part)).size(), 100 * 1024, TestWaits::kTryMs);
            manager->pauseDownload(part);
        }
        m_fixture.server->release();
        // The store goes (a folder of an earlier version has none) or is the broken file.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(m_fixture.dir + QStringLiteral("/downloads.sqlite") + suffix);
        // Truncate replaces any file of that name with exactly the row's bytes.
        QFile broken(m_fixture.dir + QLatin1Char('/') + file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(content);
        broken.close();

        const auto manager = m_fixture.newManager();
        QCOMPARE(manager->dowloadState(part), XDownloadStatePaused);
        // Nothing tells the complete file apart any more: it reads Paused too, and a resume
        // finds nothing left to fetch.
        QCOMPARE(manager->dowloadState(whole), XDownloadStatePaused);
        RecordingListener listener;
        manager->addListener(&listener);
        manager->startDownload(whole);
        manager->startDownload(part);
        // Both reach Finished: the complete file by finding nothing left to fetch, the partial one
        // by fetching the rest.
        QTRY_COMPARE_WITH_TIMEOUT(listener.count(QStringLiteral("finished")), 2, TestWaits::kTryMs);
        QCOMPARE(fileBytes(manager->filePath(whole)), wholeBytes);
        QCOMPARE(fileBytes(manager->filePath(part)), partBytes);
        // After both finish, the store reads again and holds no entries.
        QCOMPARE(progressFile(), QVariantMap()); // readable again
    }

    void progressFileKeepsOnlySharesOfAFile_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected"); // -1: no progress
        QTest::newRow("a share") << QVariant(0.25) << 0.25;
        QTest::newRow("start") << QVariant(0.0) << 0.0;
        // Only values from 0 up to but not including 1 are kept: 0.0 stays, while -0.5, 1.0, 7.0
        // and a string are dropped.
        QTest::newRow("below nothing") << QVariant(-0.5) << -1.0;
        QTest::newRow("whole") << QVariant(1.0) << -1.0;
        QTest::newRow("beyond whole") << QVariant(7.0) << -1.0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("half")) << -1.0;
    }
    void progressFileKeepsOnlySharesOfAFile()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        const QUrl url(QStringLiteral("http://res.example/v/chapter.mp4"));
        // Written before the manager exists, so its construction is what imports the file.
        QVERIFY(PropertyList::writeFile(m_fixture.dir + QStringLiteral("/progress.plist"),
            QVariantMap {{XDownloadManager::keyForURL(url), stored}}));
        const auto manager = m_fixture.newManager();
        const std::optional<double> progress = manager->progressForUrl(url);
        // Taken into the store once: the next launch reads the same without the file.
        QVERIFY(!QFileInfo::exists(m_fixture.dir + QStringLiteral("/progress.plist")));
        // The entry is in the store exactly when the value was kept.
        QCOMPARE(progressFile().contains(XDownloadManager::keyForURL(url)), expected >= 0);
        if (expected < 0) {
            QVERIFY(!progress);
        } else {
            QVERIFY(progress);
            QCOMPARE(*progress, expected);
        }
    }

    void listenersAreHeldByIdentityOnly()
    {
        const auto manager = m_fixture.newManager();
        const QUrl a(QStringLiteral("http://v.example.com/a.mp4"));
        const QUrl b(QStringLiteral("http://v.example.com/b.mp4"));
        // For URL a this gives 5 registrations: wildcard once despite the repeat, both twice
        // (wildcard and for a), gone for a, and killedMidway.
        RecordingListener wildcard, both;
        auto gone = std::make_unique<RecordingListener>();
        auto killedMidway = std::make_unique<RecordingListener>();
        manager->addListener(&wildcard);
        manager->addListener(&wildcard); // once only
        manager->addListener(&both);
        manager->addListener(&both, a);
        manager->addListener(gone.get(), a);
        manager->addListener(killedMidway.get());
        // The first listener of the URL destroys one that is still to be called.
        both.onRemove = [&] { killedMidway.reset(); };

        QCOMPARE(manager->listenersForUrl(a).size(), 5);
        gone.reset(); // destroyed without removing itself
        // A destroyed listener drops out of the list without removing itself, leaving 4.
        QCOMPARE(manager->listenersForUrl(a).size(), 4);

        manager->removeFile(a);
        QCOMPARE(wildcard.count(QStringLiteral("remove")), 1);
        // Registered both ways, called both ways; the destroyed one was skipped, not called.
        QCOMPARE(both.count(QStringLiteral("remove")), 2);
        QVERIFY(!killedMidway);
        // For b only wildcard registrations apply, so both rises by one, to 3.
        manager->removeFile(b);
        QCOMPARE(wildcard.count(QStringLiteral("remove")), 2);
        QCOMPARE(both.count(QStringLiteral("remove")), 3);

        manager->removeListener(&wildcard);
        // Removing both for a leaves its wildcard registration, so it is still called.
        manager->removeListener(&both, a);
        manager->removeFile(a);
        QCOMPARE(wildcard.count(QStringLiteral("remove")), 2);
        QCOMPARE(both.count(QStringLiteral("remove")), 4); // still a wildcard listener
        // wildcard is unregistered and killedMidway destroyed, so both is the only listener left
        // for a.
        QCOMPARE(manager->listenersForUrl(a), QList<XDownloadManagerListener *> {&both});
    }

    void managerWithoutAFolderDoesNothing()
    {
        // A plain file at this path blocks making the folder beneath it, so the manager reports
        // isValid false.
        QFile blocker(m_fixture.data->path() + QStringLiteral("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        XDownloadManager manager(
            blocker.fileName() + QStringLiteral("/user_download"), m_fixture.downloader.get());
        QVERIFY(!manager.isValid());
        const QUrl url = serve(QStringLiteral("/v/x.mp4"), "abc");
        RecordingListener listener;
        manager.addListener(&listener);
        // Starting and reporting progress on an invalid manager produce no event, no request and
        // no state.
        manager.startDownload(url);
        manager.setProgress(0.5, url);
        QCOMPARE(manager.dowloadState(url), XDownloadStateNone);
        QVERIFY(listener.events.isEmpty());
        QVERIFY(m_fixture.server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXDownloadManager)
#include "tst_xdownloadmanager.moc"
