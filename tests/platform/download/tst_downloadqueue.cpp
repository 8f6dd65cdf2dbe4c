#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "support/processusage.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How a group of transfers ended.
struct Tally
{
    int finished = 0;
    int failed = 0;
    int calls = 0; // progress, error and completion calls of every transfer
    QStringList errors;

    DownloadTask::Handlers handlers()
    {
        DownloadTask::Handlers h;
        h.progress = [this](DownloadTask *, const DownloadProgress &) { ++calls; };
        h.error = [this](DownloadTask *, const DownloadError &e) {
            ++calls;
            errors << e.localizedDescription;
        };
        h.completion = [this](DownloadTask *, bool ok) {
            ++calls;
            ++(ok ? finished : failed);
        };
        return h;
    }
    int ended() const { return finished + failed; }
};

} // namespace

// Transfers started together run a few at a time; the rest wait in the downloader's queue
// without a descriptor of their own, so no number of chapters added at once can exhaust the
// process's open files.
class TestDownloadQueue : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_server = std::make_unique<RangeFileServer>();
        QVERIFY(m_server->start() != 0);
        QVERIFY(m_dir.isValid());
    }
    void cleanup()
    {
        m_server.reset();
        QVERIFY(QDir(m_dir.path()).removeRecursively());
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    // A thousand chapters started at once under a lowered limit of 256 open files: each ends
    // whole, and the descriptors held stay those of the few running transfers (past the limit
    // the files would fail to open, or the process would abort).
    void thousandTransfersAtOnceHoldFewFilesAndAllFinishWhole()
    {
        constexpr int kTransfers = 1000;
        QList<QByteArray> sources;
        for (int i = 0; i < kTransfers; ++i) {
            sources << RangeFileServer::generate(4096 + 61 * i, quint32(100 + i));
            m_server->addFile(QStringLiteral("/burst/%1.mp4").arg(i), sources.last());
        }
        const ProcessUsage::OpenFileLimit limit(256);
        const int filesBefore = ProcessUsage::openFiles();
        ResumableDownloader downloader;
        QObject context;
        Tally tally;
        ProcessUsage::Peak peak;
        for (int i = 0; i < kTransfers; ++i) {
            QVERIFY(downloader.startDownload(m_server->url(QStringLiteral("/burst/%1.mp4").arg(i)),
                pathOf(i), &context, tally.handlers()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(tally.ended(), kTransfers, 90000);
        peak.sample();
        QVERIFY2(tally.failed == 0,
            qPrintable(QStringLiteral("%1 failed, first: %2")
                           .arg(tally.failed)
                           .arg(tally.errors.value(0))));
        QCOMPARE(m_server->requests().size(), kTransfers);
        // Per running transfer its file and a connection at each end; the network thread's
        // wake-up and the validator file written beside a file for a moment.
        QCOMPARE_LE(peak.openFiles(), filesBefore + 3 * ResumableDownloader::kMaxRunning + 6);
        for (int i = 0; i < kTransfers; ++i)
            QVERIFY2(readAll(pathOf(i)) == sources.at(i), qPrintable(pathOf(i)));
    }

    // While its turn has not come, a transfer has sent nothing and holds no descriptor, but its
    // (empty) file is there, so the chapter reads as downloading. A waiting transfer paused or
    // cancelled never goes out and stays silent; one with a partial file from an earlier run
    // asks for the rest when its turn comes; the paused one resumes later.
    void waitingTransfersSendNothingAndCanBePausedCancelledOrResumed()
    {
        constexpr int kRunning = ResumableDownloader::kMaxRunning;
        constexpr int kTransfers = kRunning + 4;
        QList<QByteArray> sources;
        for (int i = 0; i < kTransfers; ++i) {
            sources << RangeFileServer::generate(256 * 1024 + i, quint32(20 + i));
            m_server->addFile(QStringLiteral("/q/%1.mp4").arg(i), sources.last());
        }
        // The last one was half fetched in an earlier run.
        const int resumed = kTransfers - 1;
        QVERIFY(QDir().mkpath(QFileInfo(pathOf(resumed)).absolutePath()));
        {
            QFile partial(pathOf(resumed));
            QVERIFY(partial.open(QIODevice::WriteOnly));
            partial.write(sources.at(resumed).left(1000));
        }
        QVERIFY(ResumeValidator::write(pathOf(resumed),
            ResumeValidator {ResumeValidator::Kind::ETag,
                m_server->etag(QStringLiteral("/q/%1.mp4").arg(resumed))}));

        m_server->stallAt(1024);
        const int filesBefore = ProcessUsage::openFiles();
        ResumableDownloader downloader;
        QObject context;
        std::vector<Tally> tallies(kTransfers);
        QList<DownloadTask *> tasks;
        for (int i = 0; i < kTransfers; ++i) {
            tasks << downloader.startDownload(m_server->url(QStringLiteral("/q/%1.mp4").arg(i)),
                pathOf(i), &context, tallies[size_t(i)].handlers());
            QVERIFY(tasks.last());
        }
        for (int i = 0; i < kRunning; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(pathOf(i)).size(), 1024, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), kRunning);
        for (int i = kRunning; i < kTransfers; ++i) {
            QVERIFY(QFileInfo::exists(pathOf(i)));
            QVERIFY(downloader.isDownloading(pathOf(i)));
        }
        QCOMPARE(QFileInfo(pathOf(kRunning)).size(), 0);
        QCOMPARE_LE(ProcessUsage::openFiles(), filesBefore + 3 * kRunning + 2);

        const int paused = kRunning;
        const int cancelled = kRunning + 1;
        downloader.cancelDownload(tasks.at(paused), false);
        downloader.cancelDownload(tasks.at(cancelled), true);
        QVERIFY(QFileInfo::exists(pathOf(paused)));
        QVERIFY(!QFileInfo::exists(pathOf(cancelled)));
        QVERIFY(!downloader.isDownloading(pathOf(paused)));

        m_server->release();
        for (int i = 0; i < kTransfers; ++i) {
            if (i == paused || i == cancelled)
                continue;
            QTRY_COMPARE_WITH_TIMEOUT(tallies[size_t(i)].finished, 1, TestWaits::kTryMs);
            QCOMPARE(readAll(pathOf(i)), sources.at(i));
        }
        QCOMPARE(tallies[size_t(paused)].calls, 0);
        QCOMPARE(tallies[size_t(cancelled)].calls, 0);
        QStringList asked;
        for (const RangeFileServer::Request &r : m_server->requests()) {
            asked << r.path;
            if (r.path == QStringLiteral("/q/%1.mp4").arg(resumed))
                QCOMPARE(r.range, QByteArray("bytes=1000-"));
        }
        QVERIFY(!asked.contains(QStringLiteral("/q/%1.mp4").arg(paused)));
        QVERIFY(!asked.contains(QStringLiteral("/q/%1.mp4").arg(cancelled)));
        QVERIFY(!QFileInfo::exists(pathOf(cancelled)));

        Tally again;
        QVERIFY(downloader.startDownload(m_server->url(QStringLiteral("/q/%1.mp4").arg(paused)),
            pathOf(paused), &context, again.handlers()));
        QTRY_COMPARE_WITH_TIMEOUT(again.finished, 1, TestWaits::kTryMs);
        QCOMPARE(readAll(pathOf(paused)), sources.at(paused));
    }

    // A screen that goes away takes its waiting transfers with it: they never go out, and the
    // transfers queued behind them take their turns.
    void waitingTransfersOfAClosedScreenLeaveTheQueue()
    {
        constexpr int kRunning = ResumableDownloader::kMaxRunning;
        constexpr int kTransfers = 2 * kRunning + 1;
        for (int i = 0; i < kTransfers; ++i)
            m_server->addFile(QStringLiteral("/c/%1.mp4").arg(i),
                RangeFileServer::generate(64 * 1024, quint32(60 + i)));
        m_server->stallAt(1024);
        ResumableDownloader downloader;
        auto screen = std::make_unique<QObject>();
        QObject other;
        Tally closed, kept;
        for (int i = 0; i < kTransfers; ++i) {
            // The closed screen's transfers wait between the others.
            const bool ofScreen = i >= kRunning && i < 2 * kRunning;
            downloader.startDownload(m_server->url(QStringLiteral("/c/%1.mp4").arg(i)), pathOf(i),
                ofScreen ? screen.get() : &other, ofScreen ? closed.handlers() : kept.handlers());
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), kRunning, TestWaits::kTryMs);
        screen.reset();
        m_server->release();
        QTRY_COMPARE_WITH_TIMEOUT(kept.finished, kRunning + 1, TestWaits::kTryMs);
        QCOMPARE(closed.calls, 0);
        QCOMPARE(m_server->requests().size(), kRunning + 1);
        QCOMPARE(m_server->requests().last().path, QStringLiteral("/c/%1.mp4").arg(kTransfers - 1));
    }

private:
    QString pathOf(int i) const
    {
        return m_dir.filePath(QStringLiteral("f%1/%2.mp4").arg(i % 7).arg(i));
    }

    std::unique_ptr<RangeFileServer> m_server;
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
