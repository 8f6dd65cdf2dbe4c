/*
 * Tests how the download manager handles more chapters than the downloader runs at once, serving
 * each chapter from a local range file server. Each test builds a distinct payload per chapter,
 * serves it at a numbered path, makes a manager from the fixture, attaches a recording listener
 * and starts every URL. It then waits on the server's request count or the listener's event counts
 * before checking states and file bytes. init and cleanup rebuild the fixture around each test, so
 * every test starts with a fresh server and download folder.
 */
#include "learning/download/xdownloadmanager.h"
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "support/processusage.h"
#include "support/waits.h"

#include "downloadtesthelpers.h"

#include <QFileInfo>
#include <QTest>

// Chapters added faster than they download wait their turn in the downloader's queue; to the
// learner they read as downloading, and pausing, cancelling, deleting and resuming them work as
// for a running one.
class TestDownloadQueueStates : public QObject
{
    Q_OBJECT
private:
    // Holds the server, the download folder and the downloader that newManager uses; init and
    // cleanup rebuild it for every test.
    DownloadFixture m_fixture;

    // Registers the bytes at a numbered path and returns that path's URL on the server, so 3 gives
    // the URL of "/course/3.mp4".
    QUrl serve(int i, const QByteArray &bytes)
    {
        const QString path = QStringLiteral("/course/%1.mp4").arg(i);
        m_fixture.server->addFile(path, bytes);
        return m_fixture.server->url(path);
    }

private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void waitingChaptersReadDownloadingAndCanBePausedCancelledOrRemoved()
    {
        constexpr int kRunning = ResumableDownloader::kMaxRunning;
        // Four chapters beyond the running count must queue; three of them are paused, cancelled
        // and removed below, and the fourth has to reach Finished by taking a freed slot.
        constexpr int kChapters = kRunning + 4;
        QList<QByteArray> bytes;
        QList<QUrl> urls;
        for (int i = 0; i < kChapters; ++i) {
            // Size and seed both change with the index, so a file written under the wrong URL
            // fails the byte check: chapter 0 is 131072 bytes and chapter 1 is 131073.
            bytes << RangeFileServer::generate(128 * 1024 + i, quint32(40 + i));
            urls << serve(i, bytes.last());
        }
        // Every response stops after 1024 bytes until release, which keeps the first kRunning
        // transfers busy and the rest waiting in the queue.
        m_fixture.server->stallAt(1024);
        const auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener);
        for (const QUrl &url : std::as_const(urls))
            manager->startDownload(url);
        // Only kRunning requests reach the server, yet the loop below expects every URL, queued
        // ones included, to read Downloading.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server->requests().size(), kRunning, TestWaits::kTryMs);
        for (const QUrl &url : std::as_const(urls))
            QCOMPARE(manager->dowloadState(url), XDownloadStateDownloading);

        // All three indices are at or above kRunning, so each targets a chapter that is still
        // queued and has never sent a request.
        const QUrl paused = urls.at(kRunning);
        const QUrl cancelled = urls.at(kRunning + 1);
        const QUrl removed = urls.at(kRunning + 2);
        manager->pauseDownload(paused);
        manager->cancleDownload(cancelled);
        manager->removeFile(removed);
        QCOMPARE(manager->dowloadState(paused), XDownloadStatePaused);
        QCOMPARE(manager->dowloadState(cancelled), XDownloadStateNone);
        QCOMPARE(manager->dowloadState(removed), XDownloadStateNone);

        m_fixture.server->release();
        QTRY_COMPARE_WITH_TIMEOUT(
            listener.count(QStringLiteral("finished")), kChapters - 3, TestWaits::kTryMs);
        QCOMPARE(listener.count(QStringLiteral("failed")), 0);
        for (int i = 0; i < kChapters; ++i) {
            const QUrl &url = urls.at(i);
            if (url == paused || url == cancelled || url == removed)
                continue;
            QCOMPARE(manager->dowloadState(url), XDownloadStateFinished);
            QCOMPARE(fileBytes(manager->filePath(url)), bytes.at(i));
        }
        // The three chapters acted on while queued never reach the server, so the total stays at
        // kChapters - 3.
        QCOMPARE(m_fixture.server->requests().size(), kChapters - 3);

        // urls.at(kRunning) is the paused chapter, so its file is compared with
        // bytes.at(kRunning).
        manager->startDownload(paused);
        QTRY_COMPARE_WITH_TIMEOUT(
            manager->dowloadState(paused), XDownloadStateFinished, TestWaits::kTryMs);
        QCOMPARE(fileBytes(manager->filePath(paused)), bytes.at(kRunning));
    }

    // The learner adds a thousand chapters at once under a lowered limit of 256 open files:
    // every chapter ends whole and Finished, and the descriptors stay few.
    void thousandChaptersAtOnceAllFinishUnderALowOpenFileLimit()
    {
        constexpr int kChapters = 1000;
        QList<QByteArray> bytes;
        QList<QUrl> urls;
        for (int i = 0; i < kChapters; ++i) {
            // Sizes grow by 53 bytes per chapter, from 2048 bytes for chapter 0 up to 54995 bytes
            // for chapter 999.
            bytes << RangeFileServer::generate(2048 + 53 * i, quint32(1000 + i));
            urls << serve(i, bytes.last());
        }
        const ProcessUsage::OpenFileLimit limit(256);
        const auto manager = m_fixture.newManager();
        // The baseline is taken after the manager exists, so descriptors the manager holds from
        // the start are not counted against the bound.
        const int filesBefore = ProcessUsage::openFiles();
        RecordingListener listener;
        manager->addListener(&listener);
        ProcessUsage::Peak peak;
        for (const QUrl &url : std::as_const(urls))
            manager->startDownload(url);
        // Counting failures too lets a failing chapter end the wait at once rather than run out
        // the 90 s timeout.
        QTRY_COMPARE_WITH_TIMEOUT(
            listener.count(QStringLiteral("finished")) + listener.count(QStringLiteral("failed")),
            kChapters, 90000);
        peak.sample();
        QCOMPARE(listener.count(QStringLiteral("failed")), 0);
        // Allows at most three descriptors per running transfer, plus eight spare, above the
        // baseline.
        QCOMPARE_LE(peak.openFiles(), filesBefore + 3 * ResumableDownloader::kMaxRunning + 8);
        for (int i = 0; i < kChapters; ++i) {
            QCOMPARE(manager->dowloadState(urls.at(i)), XDownloadStateFinished);
            QVERIFY(fileBytes(manager->filePath(urls.at(i))) == bytes.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestDownloadQueueStates)
#include "tst_downloadqueuestates.moc"
