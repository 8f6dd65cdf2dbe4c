// Pictures from the web and the paging view.
//
// Painting: one paint of a list cell's picture, scaled from the size the server sends, is part of
// every scroll step of a list of courses, so it must stay a small part of the 4 ms.
//
// Decoding: the loader decodes only frame 0 of a GIF, so a 300-frame GIF must cost about what
// a 2-frame GIF of the same size costs (at most 1.5 times; the ratio is printed).
// Paging: scrolling a 10,000-page paging view from end to end must create no more cells than
// the pages in view + 2, and one scroll step (a third of a page, with its recycling) must stay
// within the list's 4 ms.
#include "benchmain.h"
#include "kit/categories/uiimage_multiformat.h"
#include "kit/widgets/columnview/swpagingview.h"
#include "platform/ui/imageview.h"
#include "support/testimages.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 603;

std::map<int, double> s_decodeTimes; // frames -> mean seconds per decode

void BM_DecodeGifFirstFrame(benchmark::State &state)
{
    const int frames = int(state.range(0));
    const QByteArray gif = TestImages::makeGif(frames, {480, 270});
    for (auto _ : state) {
        const WebImage image = UIImageMultiFormat::imageWithImageData(gif);
        benchmark::DoNotOptimize(image.image.constBits());
    }
    state.counters["gif_kB"] = double(gif.size()) / 1024;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_DecodeGifFirstFrame)->Arg(2)->Arg(300)->Unit(benchmark::kMicrosecond);

struct Pages final : QObject, SWColumnViewDataSource
{
    int count = 0;
    int columnViewNumberOfColumns(SWColumnView *) override { return count; }
    SWColumnViewCell *columnViewCellForColumnIndex(SWColumnView *view, int) override
    {
        SWColumnViewCell *cell = view->dequeueReusableCellWithIdentifier(QStringLiteral("page"));
        return cell ? cell : new SWColumnViewCell(QStringLiteral("page"));
    }
};

struct Pager
{
    Pages pages;
    SWPagingView view;
    explicit Pager(int count)
    {
        pages.count = count;
        view.setDataSource(&pages);
        view.resize(kWidth, kHeight);
        view.show();
    }
    // A third of a page on, back to the start from the end.
    void step()
    {
        const double end = view.contentSize().width() - kWidth;
        const double x = view.contentOffset().x();
        view.setContentOffset(QPointF(x >= end ? 0 : std::min(x + kWidth / 3.0, end), 0));
    }
};

void BM_PagingScrollStep(benchmark::State &state)
{
    Pager pager(int(state.range(0)));
    for (auto _ : state)
        pager.step();
    state.counters["cells_created"] = pager.view.createdCellCount();
}
BENCHMARK(BM_PagingScrollStep)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_PagingEndToEnd(benchmark::State &state)
{
    const int count = int(state.range(0));
    int created = 0;
    int inView = 0;
    for (auto _ : state) {
        Pager pager(count);
        inView = int(pager.view.visibleCells().size());
        while (pager.view.contentOffset().x() < pager.view.contentSize().width() - kWidth)
            pager.step();
        created = pager.view.createdCellCount();
    }
    state.counters["cells_created"] = created;
    state.counters["pages_in_view"] = inView;
    if (created > inView + 2)
        state.SkipWithError("more cells than pages in view + 2");
}
BENCHMARK(BM_PagingEndToEnd)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One paint of a list cell's picture: a course picture as the server sends it (750 x 422)
// shown in a 120 x 68 view, as a list repaints it on every scroll step.
void BM_ImageViewPaint(benchmark::State &state)
{
    QImage picture(750, 422, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ImageView view;
    view.setContentMode(ImageView::ContentMode::AspectFill);
    view.resize(120, 68);
    view.setImage(picture);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ImageViewPaint)->Unit(benchmark::kMicrosecond);

// Prints the 300-frame / 2-frame ratio of the decoding runs after the table.
class RatioReporter final : public benchmark::BenchmarkReporter
{
public:
    explicit RatioReporter(benchmark::BenchmarkReporter *inner)
        : m_inner(inner)
    { }
    bool ReportContext(const Context &context) override { return m_inner->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_name.function_name == "BM_DecodeGifFirstFrame" && run.iterations > 0) {
                const int frames = int(run.counters.at("frames"));
                s_decodeTimes[frames] = run.GetAdjustedRealTime();
            }
        }
        m_inner->ReportRuns(runs);
    }
    void Finalize() override
    {
        m_inner->Finalize();
        if (s_decodeTimes.count(2) && s_decodeTimes.count(300) && s_decodeTimes[2] > 0) {
            const double ratio = s_decodeTimes[300] / s_decodeTimes[2];
            std::fprintf(stderr, "GIF frame 0, 300 frames / 2 frames: %.2f (at most 1.50)%s\n",
                ratio, ratio > 1.5 ? "  ** above the limit **" : "");
        }
    }

private:
    benchmark::BenchmarkReporter *m_inner;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv,
        [](benchmark::BenchmarkReporter *inner) { return std::make_unique<RatioReporter>(inner); });
}
