// The download list and the course list of the downloads with 100 and 2,000 chapters listed (in
// courses of 100, half of them finished and half paused). A transfer that starts updates only
// its chapter's rows on the open downloads page, and adding a chapter writes only its own
// entries: each should cost at most twice as much at 2,000 chapters as at 100. The run ends with
// both ratios (of the best mean wall-clock time per step over --benchmark_repetitions).
//
//   bench_downloads --benchmark_filter='DownloadListTransferStart|AddChapterToDownloads'
#include "benchmain.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/downloads/qddownloadlistviewcontroller.h"
#include "learning/downloads/qddownloadsviewcontroller.h"
#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kPerCourse = 100;

// Best mean step time (ns) of each benchmark at each list size.
std::map<std::string, std::map<int, double>> g_best;

void record(const std::string &name, int chapters, qint64 nanos, qint64 steps)
{
    if (steps <= 0)
        return;
    const double mean = double(nanos) / double(steps);
    auto &best = g_best[name][chapters];
    best = best > 0 ? std::min(best, mean) : mean;
}

QString courseId(int course)
{
    return QStringLiteral("c%1").arg(course);
}

QVariantMap courseInfo(int course)
{
    return {{QStringLiteral("id"), courseId(course)},
        {QStringLiteral("name"), QStringLiteral("安全生产第%1课").arg(course)},
        {QStringLiteral("image_url"), QStringLiteral("http://127.0.0.1:9/img/%1.png").arg(course)}};
}

// Nothing listens on the discard port: a transfer that starts fails later, off the clock.
QVariantMap chapter(int course, int index)
{
    const QString id = QStringLiteral("%1-%2").arg(course).arg(index);
    return {{QStringLiteral("id"), id}, {QStringLiteral("course_id"), courseId(course)},
        {QStringLiteral("sequence"), index},
        {QStringLiteral("title"), QStringLiteral("第%1章").arg(index)},
        {QStringLiteral("duration"), QStringLiteral("00:12:00")},
        {QStringLiteral("video"),
            QStringLiteral("http://127.0.0.1:9/v/%1/%2.mp4").arg(course).arg(index)},
        {QStringLiteral("slides"),
            QVariantList {QStringLiteral("http://127.0.0.1:9/s/%1/1.png").arg(id),
                QStringLiteral("http://127.0.0.1:9/s/%1/2.png").arg(id)}}};
}

// A data folder whose download list holds `chapters` chapters with their files on disk, and a
// download manager of its own over it.
struct Downloads
{
    // In memory where the system has it: the file system's own bookkeeping of the thousands of
    // files that the set-ups make and delete would otherwise blur the comparison.
    QTemporaryDir data {QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/bench_downloads-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/bench_downloads-XXXXXX")};

    explicit Downloads(int chapters)
    {
        AppDirs::setRoot(data.path());
        XDownloadManager::resetShared();
        XDownloadManager &manager = *XDownloadManager::sharedInstance();
        DownloadCourseList &list = downloadList(manager);
        for (int i = 0; i < chapters; ++i) {
            const int course = i / kPerCourse;
            const QVariantMap fields = chapter(course, i % kPerCourse);
            list.add(fields, courseId(course),
                courseInfo(course).value(QStringLiteral("name")).toString(), {});
            const QUrl video = chapterVideoUrl(fields);
            const QString path = manager.filePath(video);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("video");
            manager.setProgress(i % 2 ? 0.4 : 1.0, video);
        }
        // The store's journal is folded back on pool threads: that of the set-up is not measured.
        QThreadPool::globalInstance()->waitForDone();
    }
    ~Downloads() { XDownloadManager::resetShared(); }
};

void BM_DownloadListTransferStart(benchmark::State &state)
{
    const int chapters = int(state.range(0));
    Downloads downloads(chapters);
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    PhoneWindow window;
    auto *page = new QDDownloadsViewController;
    window.setRootViewController(new QDNavigationController(page));
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    // A paused chapter in the middle of the list resumes.
    const QUrl video = chapterVideoUrl(chapter(chapters / kPerCourse / 2, kPerCourse / 2 + 1));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (XDownloadManagerListener *listener : manager.listenersForUrl(video))
            listener->x_downloaderStartDownload(nullptr, video);
    }
    record("BM_DownloadListTransferStart", chapters, timer.nsecsElapsed(), state.iterations());
    if (page->unFinishVc()->sections().size() != chapters / kPerCourse)
        state.SkipWithError("the unfinished list lost a course");
}

void BM_AddChapterToDownloads(benchmark::State &state)
{
    const int chapters = int(state.range(0));
    Downloads downloads(chapters);
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    int added = 0;
    qint64 nanos = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const QVariantMap fields = chapter(0, kPerCourse + ++added);
        timer.start();
        downloadOfCourseInfo(manager, fields, courseInfo(0));
        nanos += timer.nsecsElapsed();
        state.PauseTiming();
        removeChapter(manager, fields); // the list keeps its size
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    record("BM_AddChapterToDownloads", chapters, nanos, state.iterations());
}

BENCHMARK(BM_DownloadListTransferStart)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddChapterToDownloads)
    ->Arg(100)
    ->Arg(2000)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animations::setEnabled(false);
    if (const int status = runBenchmarks(argc, argv); status != 0)
        return status;
    for (const auto &[name, sizes] : g_best) {
        const auto small = sizes.find(100);
        const auto large = sizes.find(2000);
        if (small != sizes.end() && large != sizes.end()) {
            std::fprintf(stderr,
                "%s: %.1f us at 100 chapters, %.1f us at 2,000, ratio %.2f (aim <= 2)\n",
                name.c_str(), small->second / 1e3, large->second / 1e3,
                large->second / small->second);
        }
    }
    return 0;
}
