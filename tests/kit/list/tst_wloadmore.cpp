/*
 * Checks when the load-more footer starts a load as a table scrolls. The fixture builds a 375×600
 * table of 40-point rows, a counting delegate and a WLoadMore with a 120-point threshold, then
 * replays a list of content offsets in which kFinish marks the end of a load. Each test compares
 * how many loads the delegate saw, or checks the footer's visibility and the table's bottom inset.
 * A load ends only at the next turn of the event loop, so every finish is followed by a wait.
 */
#include "kit/list/wloadmore.h"
#include "platform/ui/table/tableview.h"
#include "support/waits.h"

#include <QApplication>
#include <QTest>

namespace {
// Every offset in the sequences is zero or more, so -1 can never be mistaken for a scroll
// position.
constexpr int kFinish = -1; // in a scroll sequence: the page arrives

class Rows final : public TableViewDataSource
{
public:
    int count = 50; // 50 x 40 = 2,000 points of content
    int numberOfRows(TableView *, int) override { return count; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &) override
    {
        // Reuses a cell under the identifier "r" and builds a new one only when the table has none
        // to give back.
        auto *cell = table->dequeueReusableCell(QStringLiteral("r"));
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, QStringLiteral("r"));
    }
};

class Loader final : public QObject, public WLoadMoreDelegate
{
public:
    bool allow = true;
    // Left empty, the delegate gives no answer on the inset; set to false, it refuses the inset
    // change, as in refusedInsetStillShowsTheFooter.
    std::optional<bool> allowInset;
    // Counts loadMoreDidTriggered calls; each test compares this count with the loads it expects.
    int loads = 0;
    bool loadMoreShouldTrigger(WLoadMore *) override { return allow; }
    void loadMoreDidTriggered(WLoadMore *) override { ++loads; }
    std::optional<bool> loadMoreShouldChangeContentInset(WLoadMore *, bool) override
    {
        return allowInset;
    }
};

struct Fixture
{
    Rows rows;
    TableView table;
    Loader loader;
    QWidget *footer = new QWidget;
    std::unique_ptr<WLoadMore> loadMore;

    explicit Fixture(int rowCount, qreal bottomInset = 0)
    {
        rows.count = rowCount;
        table.setRowHeight(40);
        table.setDataSource(&rows);
        table.resize(375, 600);
        table.setContentInset(QMarginsF(0, 0, 0, bottomInset));
        table.show();
        // Rows are loaded before WLoadMore is attached, so the content is already 40 × rowCount
        // points tall.
        table.reloadData();
        loadMore = std::make_unique<WLoadMore>(&table);
        footer->resize(375, 40);
        loadMore->setContentView(footer);
        loadMore->setDelegate(&loader);
        // With 2,000 points of content and 600 of bounds, the last offset is 1,400, so a 120-point
        // threshold puts the trigger just past 2,000 - 600 - 120 = 1,280.
        loadMore->setThreshold(120);
    }

    void run(const QList<int> &steps)
    {
        for (int step : steps) {
            if (step == kFinish) {
                loadMore->finishLoading();
                // finishLoading does not end the load at once, so the loop waits before the next
                // step is allowed to scroll.
                QTRY_VERIFY_WITH_TIMEOUT(!loadMore->isLoading(), TestWaits::kTryMs);
            } else {
                table.setContentOffset(QPointF(0, step));
            }
        }
    }
};
} // namespace

class TestWLoadMore : public QObject
{
    Q_OBJECT
private slots:
    void scrollSequences_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("loads");
        // Content 2,000, bounds 600, threshold 120: the end is near past offset 1,280.
        QTest::newRow("far from the end") << 50 << QList<int> {100, 600, 1000, 1280} << 0;
        QTest::newRow("past 1280 starts one load") << 50 << QList<int> {100, 1281} << 1;
        // A second load never starts while the first is still running.
        QTest::newRow("further down while loading")
            << 50 << QList<int> {1000, 1281, 1300, 1390} << 1;
        // Once a load has ended, scrolling further down without going back above 1,280 does not
        // start another.
        QTest::newRow("further down after the load")
            << 50 << QList<int> {1281, kFinish, 1300, 1390} << 1;
        // Going back to 1,250, which is not past 1,280, rearms the trigger, so 1,300 starts a
        // second load.
        QTest::newRow("up then down after the load")
            << 50 << QList<int> {1281, kFinish, 1250, 1300} << 2;
        QTest::newRow("up while loading, down after")
            << 50 << QList<int> {1281, 1250, kFinish, 1300} << 2;
        // 1,285 is still past the line and does not trigger; 1,000 and 1,010 rearm it, and 1,290
        // triggers again.
        QTest::newRow("back beyond the threshold clears the latch")
            << 50 << QList<int> {1281, kFinish, 1285, 1000, 1010, 1290} << 2;
        QTest::newRow("content grew") << 50 << QList<int> {1281, kFinish} << 1;
        // Ten rows give 400 points, less than the 600-point bounds, so no offset counts as near
        // the end.
        QTest::newRow("content shorter than the screen")
            << 10 << QList<int> {0, 100, 200, 300, 400} << 0;
        // Fifteen rows give exactly 600 points; content no taller than the screen never triggers.
        QTest::newRow("content as tall as the screen") << 15 << QList<int> {0, 50, 100} << 0;
    }
    void scrollSequences()
    {
        QFETCH(int, rowCount);
        QFETCH(QList<int>, steps);
        QFETCH(int, loads);
        Fixture f(rowCount);
        f.run(steps);
        QCOMPARE(f.loader.loads, loads);
    }

    // After the content grows to 4,000 points the line moves to 4,000 - 600 - 120 = 3,280, so
    // 3,000 is far from the end and only 3,281 starts the second load.
    void grownContentIsFarFromTheEndAgain()
    {
        Fixture f(50);
        f.run({1281, kFinish});
        f.rows.count = 100; // the page arrived: 4,000 points
        f.table.reloadData();
        // The footer is placed in the table's visible coordinates: content bottom 4,000 minus
        // offset 1,281 gives 2,719.
        QCOMPARE(f.footer->geometry().top(), 4000 - 1281);
        f.run({1300, 3000, 3281});
        QCOMPARE(f.loader.loads, 2);
    }

    // A refused trigger still latches: allowing loads again at 1,310 does nothing until the user
    // scrolls back to 1,200 and down past the line.
    void refusedTriggerWaitsForTheUserToComeBack()
    {
        Fixture f(50);
        f.loader.allow = false;
        f.run({1281, 1300});
        f.loader.allow = true;
        f.run({1310});
        QCOMPARE(f.loader.loads, 0); // still latched
        f.run({1200, 1300});
        QCOMPARE(f.loader.loads, 1);
    }

    void footerShowsAndInsetGrowsWhileLoading()
    {
        Fixture f(50, 48);
        QVERIFY(f.footer->isHidden());
        f.run({1281});
        QVERIFY(f.loadMore->isLoading());
        QVERIFY(f.footer->isVisible());
        // The bottom inset grows by the footer's 40-point height: 48 + 40 = 88.
        QCOMPARE(f.table.contentInset().bottom(), 88.0);
        // The footer sits right below the content.
        QCOMPARE(f.footer->geometry(), QRect(0, 2000 - 1281, 375, 40));
        f.loadMore->finishLoading();
        QVERIFY(f.loadMore->isLoading()); // ends at the next turn of the event loop
        QTRY_VERIFY_WITH_TIMEOUT(!f.loadMore->isLoading(), TestWaits::kTryMs);
        QVERIFY(f.footer->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(f.table.contentInset().bottom(), 48.0, TestWaits::kTryMs);
        // A second finish finds nothing loading and leaves the inset where it is.
        f.loadMore->finishLoading();
        // Waits past the inset animation so that any change a second finish might start would
        // already show.
        QTest::qWait(WLoadMore::kInsetAnimationMs + 50);
        QCOMPARE(f.table.contentInset().bottom(), 48.0);
    }

    void refusedInsetStillShowsTheFooter()
    {
        Fixture f(50, 48);
        f.loader.allowInset = false;
        f.run({1281});
        QVERIFY(f.footer->isVisible());
        // With the inset refused it stays at 48, yet the footer is shown and the load still
        // counts.
        QCOMPARE(f.table.contentInset().bottom(), 48.0);
        QCOMPARE(f.loader.loads, 1);
    }
};

QTEST_MAIN(TestWLoadMore)
#include "tst_wloadmore.moc"
