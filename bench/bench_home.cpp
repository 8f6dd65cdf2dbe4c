// The home page's header and openers.
//
// Banner: one page turn (the slots moved round and recentred) must stay far below a frame
// (16 ms) whatever the number of recommendations, since only three pages are ever placed.
// Reading link: built anew on every tap of the reading tile (an MD5 and a short URL).
#include "benchmain.h"
#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/readingservicelink.h"
#include "platform/ui/pagingscrollview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>

#include <vector>

namespace {

void BM_BannerPageTurn(benchmark::State &state)
{
    const int count = int(state.range(0));
    AutoSlideScrollView banner(std::chrono::milliseconds(0));
    // The pages live in the banner once placed; it deletes them with itself.
    std::vector<QWidget *> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(new QWidget(&banner));
    banner.setTotalPagesCount([count] { return count; });
    banner.setFetchContentViewAtIndex([&pages](int index) { return pages.at(size_t(index)); });
    banner.resize(375, 160);
    banner.show();
    banner.reloadData();
    for (auto _ : state) {
        // Reaching the right slot turns one page on.
        banner.scrollView()->setContentOffsetX(2 * banner.width());
        benchmark::DoNotOptimize(banner.currentPageIndex());
    }
    state.counters["pages"] = count;
}
BENCHMARK(BM_BannerPageTurn)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ReadingLink(benchmark::State &state)
{
    const ReadingServiceLink::Config config {QStringLiteral("bench-sign-text-000021"),
        QStringLiteral("http://read.example.com"),
        QStringLiteral("http%3a%2f%2fread.example.com%2findex.html")};
    const QDateTime at = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const QUrl link = ReadingServiceLink::build(config, QStringLiteral("张三&co"), at);
        benchmark::DoNotOptimize(link.isValid());
    }
}
BENCHMARK(BM_ReadingLink)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
