// Downloading a 256 MB file from a local server: the download manager against curl, on the
// same file and the same server, in one run. The server runs on its own thread, as a real
// server would be elsewhere. Aim: the manager at 0.9x curl's throughput or better.
//
//   bench_download --benchmark_filter=Download

#include "benchmain.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/download/resumabledownloader.h"

#include "../tests/platform/download/rangefileserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

// Shared by the served file, the size checks and the throughput sums, so all three agree on 256
// MiB (268,435,456 bytes).
constexpr qint64 kFileSize = 256LL * 1024 * 1024;

// Keeps the file server on a thread of its own. m_anchor lives on that thread, so a blocking
// queued call on it runs the lambda there and returns only when it is done. The server is
// therefore built, started and deleted on its own thread.
class ServerThread
{
public:
    ServerThread()
    {
        // The thread is started before m_anchor is moved to it, so the blocking call below has a
        // running event loop to be delivered to.
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                m_server = new RangeFileServer;
                m_server->addFile(QStringLiteral("/big.mp4"), RangeFileServer::generate(kFileSize));
                m_server->start();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        // The server is deleted on its own thread while that thread's loop still runs; only then
        // is the thread quit and joined.
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Valid once the constructor has returned, since the blocking call has already set m_server by
    // then.
    QUrl url() const { return m_server->url(QStringLiteral("/big.mp4")); }

private:
    QThread m_thread;
    QObject m_anchor;
    RangeFileServer *m_server = nullptr;
};

ServerThread &server()
{
    static ServerThread s;
    return s;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Best throughput in bytes per second over the iterations. Each stays 0 until one run succeeds,
// and main prints the ratio only when both are set.
double g_managerBest = 0;
double g_curlBest = 0;

class FinishListener final : public XDownloadManagerListener
{
public:
    QEventLoop loop;
    bool ok = false;
    // Shortest gap between two progress reports before the final one (which may follow the
    // last throttled report at once): at most 10 a second means at least 100 ms.
    qint64 minGapMs = -1;
    QElapsedTimer sinceReport;
    void reset()
    {
        minGapMs = -1;
        sinceReport.invalidate();
    }
    void x_downloaderProgress(
        DownloadTask *, const QUrl &, quint64, quint64, qint64, double progress) override
    {
        // The final report is left out of the gap, since it may follow the last throttled report
        // at once.
        if (progress >= 1)
            return;
        if (sinceReport.isValid()) {
            const qint64 gap = sinceReport.elapsed();
            // Reports at 0, 120 and 230 ms give gaps of 120 and 110, so minGapMs ends at 110.
            minGapMs = minGapMs < 0 ? gap : std::min(minGapMs, gap);
        }
        sinceReport.start();
    }
    void x_downloaderFinished(DownloadTask *, const QUrl &, const QString &,
        const std::optional<DownloadError> &, bool finished) override
    {
        ok = finished;
        loop.quit();
    }
};

void BM_DownloadManager256MB(benchmark::State &state)
{
    const QUrl url = server().url();
    ResumableDownloader downloader;
    XDownloadManager manager(workDir().filePath(QStringLiteral("user_download")), &downloader);
    FinishListener listener;
    manager.addListener(&listener, url);
    qint64 minGapMs = -1;
    for (auto _ : state) {
        // The previous file is removed off the clock so that each run downloads from scratch
        // rather than resuming.
        state.PauseTiming();
        manager.removeFile(url);
        listener.reset();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        manager.startDownload(url);
        // Blocks until x_downloaderFinished quits the loop.
        listener.loop.exec();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!listener.ok) {
            state.SkipWithError("download failed");
            return;
        }
        // For example, 256 MiB in 2 s gives 134,217,728 B/s, which main prints as 134 MB/s.
        g_managerBest = std::max(g_managerBest, double(kFileSize) / seconds);
        // Stays -1 when a run gave fewer than two reports before its final one; such runs leave
        // the overall minimum alone.
        if (listener.minGapMs >= 0)
            minGapMs = minGapMs < 0 ? listener.minGapMs : std::min(minGapMs, listener.minGapMs);
    }
    if (QFile(manager.filePath(url)).size() != kFileSize)
        state.SkipWithError("wrong size");
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["min_report_gap_ms"] = double(minGapMs);
}

void BM_Curl256MB(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    const QString out = workDir().filePath(QStringLiteral("curl.mp4"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(
            curl, {QStringLiteral("-s"), QStringLiteral("-o"), out, server().url().toString()});
        // The timed span includes starting the curl process. A run that takes over 120 s counts as
        // a failure.
        if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        g_curlBest = std::max(g_curlBest, double(kFileSize) / (double(timer.nsecsElapsed()) / 1e9));
    }
    if (QFile(out).size() != kFileSize)
        state.SkipWithError("wrong size");
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

// Wall time is used because the transfer's work runs on the server thread and in the curl process,
// not only on the timing thread.
BENCHMARK(BM_Curl256MB)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadManager256MB)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int status = runBenchmarks(argc, argv); status != 0)
        return status;
    if (g_managerBest > 0 && g_curlBest > 0) {
        // A ratio above 1 means the manager was faster than curl.
        std::fprintf(stderr,
            "best runs: manager %.0f MB/s, curl %.0f MB/s, ratio %.2f (aim >= 0.90)\n",
            g_managerBest / 1e6, g_curlBest / 1e6, g_managerBest / g_curlBest);
    }
    return 0;
}
