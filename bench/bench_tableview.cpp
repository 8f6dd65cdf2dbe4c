// Scrolling a long kit list: one step moves by one screen, lays the rows out and paints the
// viewport offscreen. The cost must not grow with the number of rows, and scrolling all the
// way down must not create more cell widgets than fit on the screen plus a few. The layout-only
// steps leave the painting out, so what they measure is the recycling of cells alone.
#include "benchmain.h"
#include "kit/list/gallery/kitgallery.h"
#include "kit/list/sxtableview.h"
#include "kit/list/sxtableviewdatasource.h"
#include "platform/ui/table/collectionview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 603; // the phone screen below the navigation bar

struct Heights final : TableViewDelegate
{
    SXTableViewDataSource *source = nullptr;
    qreal heightForRow(TableView *, const IndexPath &path) override
    {
        return source->heightForCellAtIndexPath(path);
    }
};

struct List
{
    SXTableView table;
    SXTableViewDataSource source {&table};
    Heights heights;

    explicit List(int rows)
    {
        heights.source = &source;
        table.setDelegate(&heights);
        table.resize(kWidth, kHeight);
        table.show();
        QList<SXCellObj> objs;
        objs.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            auto row = QSharedPointer<KitGallerySample>::create();
            row->index = i;
            row->title = QStringLiteral("第 %1 行").arg(i + 1);
            row->detail = QStringLiteral("示例内容 %1").arg(i);
            objs.append(SXCellObjMake<KitGalleryCell>(row));
        }
        source.setObjs({objs});
        table.reloadData();
    }

    // One screen down (back to the top from the end), then paint what shows.
    void step(QImage &image)
    {
        scroll(table, kHeight);
        QPainter painter(&image);
        table.viewport()->render(&painter);
    }

    // Moves `view` down by `by` points, back to the top from the end; it lays itself out.
    static void scroll(ScrollView &view, qreal by)
    {
        const qreal y = view.contentOffset().y();
        const qreal next
            = y >= view.maxOffsetY() ? view.minOffsetY() : std::min(y + by, view.maxOffsetY());
        view.setContentOffset(QPointF(0, next));
    }
};

// A grid of plain items, three to a line.
struct Grid final : CollectionViewDataSource
{
    int count = 0;
    int numberOfItems(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &) override
    {
        CollectionViewCell *cell = view->dequeueReusableCell(QStringLiteral("item"));
        return cell ? cell : new CollectionViewCell(QStringLiteral("item"));
    }
};

void BM_ScrollStep(benchmark::State &state)
{
    List list(int(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        list.step(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells_created"] = list.table.createdCellCount();
}
BENCHMARK(BM_ScrollStep)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// A third of a screen a step, so every step recycles some rows and fills others.
void BM_LayoutStep(benchmark::State &state)
{
    List list(int(state.range(0)));
    for (auto _ : state)
        List::scroll(list.table, kHeight / 3.0);
    state.counters["cells_created"] = list.table.createdCellCount();
}
BENCHMARK(BM_LayoutStep)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_GridLayoutStep(benchmark::State &state)
{
    Grid grid;
    grid.count = int(state.range(0));
    CollectionFlowLayout layout;
    layout.itemSize = QSizeF(115, 115);
    CollectionView view(layout);
    view.setDataSource(&grid);
    view.resize(kWidth, kHeight);
    view.show();
    view.reloadData();
    for (auto _ : state)
        List::scroll(view, kHeight / 3.0);
    state.counters["cells_created"] = view.createdCellCount();
}
BENCHMARK(BM_GridLayoutStep)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_ScrollTopToBottom(benchmark::State &state)
{
    const int rows = int(state.range(0));
    int created = 0;
    int onScreen = 0;
    for (auto _ : state) {
        List list(rows);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        onScreen = int(list.table.visibleCells().size());
        while (list.table.contentOffset().y() < list.table.maxOffsetY())
            list.step(image);
        created = list.table.createdCellCount();
    }
    state.counters["cells_created"] = created;
    state.counters["rows_on_screen"] = onScreen;
    if (created > onScreen + 4)
        state.SkipWithError("more cell widgets than rows on screen + 4");
}
BENCHMARK(BM_ScrollTopToBottom)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
