/*
 * Drives TableView and CollectionView through real widgets and synthesized input. Rows and Grid
 * act as data sources, and wheel, mouse and drag send events straight to the viewport. The tests
 * check how far cells are reused, how much height measuring an incremental row or section change
 * costs (judged against a freshly reloaded table), header placement, selection, wheel gestures
 * with over-scroll, pull to refresh, and offset clamping on reload. Tests that depend on time set
 * Clock to manual and advance it by hand. cleanup restores the real clock after each test.
 */
#include "platform/core/clock.h"
#include "platform/ui/table/collectionview.h"
#include "platform/ui/table/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "support/waits.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

using namespace Qt::StringLiterals;

namespace {

// Rows named "s.r"; `heights` gives per-row heights when not empty.
class Rows final : public TableViewDataSource, public TableViewDelegate
{
public:
    // By default there is one section of 10 000 rows, far more than fit on screen.
    QList<int> counts {10'000};
    QStringList headers;
    // When unset, heightForRow falls back to the table's rowHeight. Tests set it to count how
    // often the table measures rows.
    std::function<qreal(IndexPath)> height;
    // Counts cellForRow calls, so a test can prove that an update requested no cells.
    int asked = 0;

    int numberOfSections(TableView *) override { return int(counts.size()); }
    // Indexes counts directly, so it relies on the table asking only for sections below
    // numberOfSections.
    int numberOfRows(TableView *, int section) override { return counts[section]; }
    // QStringList::value gives an empty title past the end of headers, so with one header only
    // section 0 gets a title.
    QString titleForHeader(TableView *, int s) override { return headers.value(s); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        ++asked;
        // Takes a queued cell with the "row" identifier when one exists. A new cell is built only
        // when nothing is queued, which is what keeps the created count bounded.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
        // Text is "section.row", which the tests compare against to know which row a cell shows.
        cell->setText(QStringLiteral("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    qreal heightForRow(TableView *table, const IndexPath &path) override
    {
        return height ? height(path) : table->rowHeight();
    }
};

void wheel(QWidget *viewport, int notches, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF pos(100, 100);
    // The vertical angle delta is 120 per notch. In these tests three negative notches moved the
    // offset 180 points down the list, 60 per notch.
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
        Qt::NoButton, Qt::NoModifier, phase, false);
    QApplication::sendEvent(viewport, &event);
}

void mouse(QWidget *viewport, QEvent::Type type, QPoint pos)
{
    // Press and release name the left button, while a move names none. The held-buttons set is
    // left for press and move and empty after release, matching a real left drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void drag(QWidget *viewport, QPoint from, QPoint to, bool release = true)
{
    mouse(viewport, QEvent::MouseButtonPress, from);
    // Eight steps give the view a gradual motion instead of one jump. The integer step lands
    // exactly on the target at i = steps.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        mouse(viewport, QEvent::MouseMove, from + (to - from) * i / steps);
    // Passing release false leaves the button down, so a test can inspect the view mid-drag.
    if (release)
        mouse(viewport, QEvent::MouseButtonRelease, to);
}

QStringList visibleTexts(const TableView &table)
{
    QStringList texts;
    for (TableViewCell *cell : table.visibleCells())
        texts << cell->text();
    return texts;
}

} // namespace

class TestTableView : public QObject
{
    Q_OBJECT
private slots:
    // Tests that switch Clock to manual leave it that way, so it is reset here before the next
    // test.
    void cleanup() { Clock::setReal(); }

    void showsOnlyTheRowsOnScreenAndReusesThem()
    {
        Rows rows;
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        // 667 / 44: rows 0..15 reach into the screen.
        QCOMPARE(table.indexPathsForVisibleRows().size(), 16);
        QCOMPARE(visibleTexts(table).first(), QStringLiteral("0.0"));
        // Row 15 starts at 15 * 44 = 660 and overhangs the 667-point viewport by 37 points.
        QCOMPARE(table.cellForRow({0, 15})->geometry(), QRect(0, 660, 375, 44));
        // Row 16 would start at 704, below the viewport, so it has no cell.
        QVERIFY(!table.cellForRow({0, 16}));

        // One screen at a time to the end: never more cells than fit on screen at once.
        const int onScreen = 667 / 44 + 2;
        // Pages down until the offset reaches its maximum, with every page reusing cells that
        // scrolled away.
        while (table.contentOffset().y() < table.maxOffsetY())
            QTest::keyClick(&table, Qt::Key_PageDown);
        // The last offset is the full content height, 10 000 * 44, minus the 667-point viewport.
        QCOMPARE(table.contentOffset().y(), 10'000 * 44.0 - 667);
        QVERIFY2(table.createdCellCount() <= onScreen,
            qPrintable(QString::number(table.createdCellCount())));
        QCOMPARE(visibleTexts(table).last(), QStringLiteral("0.9999"));
        // Every created cell is either on screen or queued for reuse; none is lost along the way.
        QCOMPARE(table.queuedCellCount() + table.visibleCells().size(), table.createdCellCount());

        QTest::keyClick(&table, Qt::Key_Home);
        QCOMPARE(visibleTexts(table).first(), QStringLiteral("0.0"));
        QVERIFY(table.createdCellCount() <= onScreen);
    }

    // Inserting, deleting and reloading rows asks only for the changed rows' heights and
    // leaves every row where a full reload would put it.
    void rowUpdatesMeasureOnlyTheChangedRows()
    {
        QList<int> ids; // a row's height follows its id, which moves with it
        for (int i = 0; i < 1'000; ++i)
            ids << i;
        int measured = 0;
        Rows rows;
        rows.counts = {int(ids.size())};
        rows.height = [&](IndexPath path) {
            ++measured;
            // Heights cycle through 20, 30 and 40 by id modulo 3. A row given the wrong height
            // would shift every row after it and fail the comparison.
            return 20.0 + ids.at(path.row) % 3 * 10;
        };
        TableView table;
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        // Builds an unshown table from the current data, then compares total height and every
        // row's top and height. This tells whether an incremental update matches a full layout.
        const auto sameAsAReload = [&] {
            TableView fresh;
            fresh.setDataSource(&rows);
            fresh.setDelegate(&rows);
            fresh.resize(375, 667);
            fresh.reloadData();
            if (fresh.contentSize().height() != table.contentSize().height())
                return false;
            for (int r = 0; r < ids.size(); ++r) {
                const QRectF a = fresh.rectForRow({0, r});
                const QRectF b = table.rectForRow({0, r});
                if (a.top() != b.top() || a.height() != b.height())
                    return false;
            }
            return true;
        };

        measured = 0;
        ids.insert(5, 1'000);
        ids.append(1'001);
        rows.counts = {int(ids.size())};
        // Row 5 holds the inserted id and the last row holds the appended one, so only these two
        // should be measured.
        table.insertRows({{0, 5}, {0, int(ids.size()) - 1}});
        QCOMPARE(measured, 2);
        QVERIFY(sameAsAReload());
        QCOMPARE(table.cellForRow({0, 5})->text(), u"0.5"_s);

        measured = 0;
        ids.removeAt(7);
        ids.removeAt(0);
        rows.counts = {int(ids.size())};
        // Deleting measures nothing, because the remaining rows keep the heights already known.
        table.deleteRows({{0, 7}, {0, 0}}, TableViewRowAnimation::None);
        QCOMPARE(measured, 0);
        QVERIFY(sameAsAReload());

        measured = 0;
        ids[3] = 2'000; // another height
        // Only row 3 changed id, so only row 3 is measured again.
        table.reloadRows({{0, 3}});
        QCOMPARE(measured, 1);
        QVERIFY(sameAsAReload());

        // Counts that do not add up: everything again.
        measured = 0;
        ids.append(3'000);
        rows.counts = {int(ids.size())};
        // The data grew by one, but the table is told of a deletion. The counts disagree, so the
        // table measures all rows again.
        table.deleteRows({{0, 1}}, TableViewRowAnimation::None);
        QCOMPARE(measured, int(ids.size()));
        QVERIFY(sameAsAReload());

        // A row outside the list, below or above it: a reload too, never a write past the ends.
        measured = 0;
        // Row -1 lies above the list and row ids.size() lies just below it. Each causes a full
        // measurement of all rows instead of an update.
        table.reloadRows({{0, -1}});
        QCOMPARE(measured, int(ids.size()));
        measured = 0;
        table.reloadRows({{0, int(ids.size())}});
        QCOMPARE(measured, int(ids.size()));
        QVERIFY(sameAsAReload());
    }

    // Sections added at the end: only their rows are measured and the cells on screen stay,
    // with every row where a full reload puts it; counts that do not add up reload.
    void appendedSectionsMeasureOnlyThemselves()
    {
        int measured = 0;
        Rows rows;
        // Grouped style with 100 sections of 2 rows. Only section 0 has a header title.
        rows.counts = QList<int>(100, 2);
        rows.headers = {u"一"_s};
        rows.height = [&](IndexPath path) {
            ++measured;
            // Heights vary with section and row, so a misplaced section would show up as a wrong
            // top.
            return 30.0 + (path.section + path.row) % 4 * 10;
        };
        TableView table(TableView::Style::Grouped);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        const QList<TableViewCell *> onScreen = table.visibleCells();
        const QStringList texts = visibleTexts(table);

        measured = 0;
        rows.asked = 0;
        rows.counts.append({2, 0, 3});
        // The three new sections hold 2 + 0 + 3 = 5 rows, and only those are measured. They lie
        // far below the screen, so no cell is requested for them.
        table.appendSections(3);
        QCOMPARE(measured, 5);
        QCOMPARE(rows.asked, 0);
        // The same cell objects stay on screen, not just cells with the same texts.
        QCOMPARE(table.visibleCells(), onScreen);
        QCOMPARE(visibleTexts(table), texts);
        QCOMPARE(table.numberOfSections(), 103);
        TableView fresh(TableView::Style::Grouped);
        fresh.setDataSource(&rows);
        fresh.setDelegate(&rows);
        fresh.resize(375, 667);
        fresh.reloadData();
        QCOMPARE(table.contentSize().height(), fresh.contentSize().height());
        for (const IndexPath &path :
            {IndexPath {0, 0}, IndexPath {99, 1}, IndexPath {100, 1}, IndexPath {102, 2}}) {
            QCOMPARE(table.rectForRow(path).top(), fresh.rectForRow(path).top());
            QCOMPARE(table.rectForRow(path).height(), fresh.rectForRow(path).height());
        }

        // Rows that land on screen show at once.
        Rows few;
        few.counts = {1};
        TableView shortTable;
        shortTable.setDataSource(&few);
        // This table has no delegate, so its rows use the default height and one row leaves room
        // on screen.
        shortTable.resize(375, 667);
        shortTable.show();
        shortTable.reloadData();
        few.counts.append(2);
        shortTable.appendSections(1);
        // The appended section lands inside the viewport, so its rows get cells without a reload.
        QCOMPARE(visibleTexts(shortTable), QStringList({u"0.0"_s, u"1.0"_s, u"1.1"_s}));

        measured = 0;
        rows.counts.append({1, 1});
        table.appendSections(1);
        // The data gained two sections, but only one is reported, so the counts disagree.
        // Everything is measured again: 200 original rows, then 2 + 3, then the 2 new rows.
        QCOMPARE(measured, 100 * 2 + 2 + 3 + 2);
    }

    void rowHeightsOfTheirOwnAndSectionHeaders_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<int>("firstRowTop");
        // In the plain style, section 0's 22-point header sits above row 0, so row 0 starts at 22.
        QTest::newRow("plain, top") << int(TableView::Style::Plain) << 0.0 << "0.0" << 22;
        // Section 0: header 22 + 20 rows of 30 = 622; section 1 header at 622..644.
        QTest::newRow("plain, in section 1")
            << int(TableView::Style::Plain) << 700.0 << "1.1" << -26;
        // The grouped style places row 0 lower, at 38.
        QTest::newRow("grouped, top") << int(TableView::Style::Grouped) << 0.0 << "0.0" << 38;
    }
    void rowHeightsOfTheirOwnAndSectionHeaders()
    {
        QFETCH(int, style);
        QFETCH(qreal, offset);
        QFETCH(QString, firstRow);
        QFETCH(int, firstRowTop);
        Rows rows;
        rows.counts = {20, 20};
        rows.headers = {QStringLiteral("甲"), QStringLiteral("乙")};
        rows.height = [](IndexPath) { return 30.0; };
        // Braces keep this a variable; with parentheses, TableView table(TableView::Style(style))
        // would declare a function.
        TableView table {TableView::Style(style)};
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(375, 300);
        table.show();
        table.reloadData();
        table.setContentOffset(QPointF(0, offset));
        QCOMPARE(visibleTexts(table).first(), firstRow);
        // At offset 700, section 1's rows start at 644 and row 1 spans 674..704. It is therefore
        // the first row shown, at 674 - 700 = -26.
        QCOMPARE(table.visibleCells().first()->y(), firstRowTop);
        // Some header stays on screen, pinned at the top in the plain style.
        const auto headers = table.viewport()->findChildren<TableViewHeaderFooterView *>();
        QStringList shown;
        // Only headers sitting at y 0 count. At offset 700, section 1's header would lie at 622 -
        // 700 = -78, so being at 0 means it is pinned.
        for (auto *h : headers)
            if (h->isVisible() && h->y() == 0)
                shown << h->text();
        if (offset > 0)
            QCOMPARE(shown, QStringList {QStringLiteral("乙")});
        else
            QCOMPARE(shown, QStringList {QStringLiteral("甲")});
    }

    void clickSelectsTheRowUnderThePointer()
    {
        Rows rows;
        TableView table;
        table.setDataSource(&rows);
        table.resize(375, 667);
        table.show();
        table.setContentInset(QMarginsF(0, 64, 0, 0));
        table.reloadData();
        QCOMPARE(table.contentOffset().y(), -64.0); // resting on top under the inset
        QCOMPARE(table.cellForRow({0, 0})->y(), 64);
        QSignalSpy selected(&table, &TableView::didSelectRow);
        // y = 64 + 3 * 44 + 10 = 206 lands 10 points into row 3, below the 64-point inset.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(50, 64 + 44 * 3 + 10));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<IndexPath>(), (IndexPath {0, 3}));
        QVERIFY(table.cellForRow({0, 3})->isSelected());
        // A drag is no click.
        drag(table.viewport(), QPoint(50, 400), QPoint(50, 300));
        QCOMPARE(selected.size(), 1);
        // The drag moved the content up 100 points from its resting offset of -64.
        QCOMPARE(table.contentOffset().y(), -64.0 + 100);
    }

    void wheelReportsOneGestureAndSpringsBackFromOverScroll()
    {
        // With a manual clock, the wheel rest time passes only when the test advances it.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000));
        Rows rows;
        rows.counts = {100};
        TableView table;
        table.setDataSource(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        QSignalSpy began(&table, &TableView::willBeginDragging);
        QSignalSpy ended(&table, &TableView::didEndDragging);
        wheel(table.viewport(), -2);
        wheel(table.viewport(), -1);
        // Three notches in two events scroll 180 points down.
        QCOMPARE(table.contentOffset().y(), 180.0);
        // Both events form one gesture: dragging begins once and ends only after the wheel has
        // rested.
        QCOMPARE(began.size(), 1);
        QCOMPARE(ended.size(), 0);
        Clock::advance(ScrollView::kWheelRestTime);
        QCOMPARE(ended.size(), 1);

        // Past the top the content follows at half speed, then springs back when it rests.
        wheel(table.viewport(), 5);
        // Five notches ask for 300 points. The first 180 reach the top at 0, and the other 120
        // move past it at half speed, giving -60.
        QCOMPARE(table.contentOffset().y(), 180.0 - 300 + (300 - 180) / 2.0);
        QVERIFY(table.isDragging());
        Clock::advance(ScrollView::kWheelRestTime);
        QVERIFY(!table.isDragging());
        // The spring back is animated, so the test waits for it instead of checking at once.
        QTRY_COMPARE_WITH_TIMEOUT(table.contentOffset().y(), 0.0, TestWaits::kTryMs);
    }

    void pullToRefreshOpensReportsAndCloses()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000));
        Rows rows;
        rows.counts = {50};
        TableView table;
        table.setDataSource(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        // The control is parented to the table and shows above its content while the user pulls.
        auto *refresh = new RefreshControl(&table);
        QSignalSpy started(refresh, &RefreshControl::refreshStarted);

        // A short pull is not enough.
        drag(table.viewport(), QPoint(100, 100), QPoint(100, 180));
        QCOMPARE(started.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(table.contentOffset().y(), 0.0, TestWaits::kTryMs);

        // A long drag: the header follows the content down while pulling.
        drag(table.viewport(), QPoint(100, 100), QPoint(100, 300), false);
        // 200 points of drag past the top move the content at half speed, 100 points.
        QCOMPARE(table.contentOffset().y(), -100.0);
        QVERIFY(refresh->isVisible());
        // While the user pulls, the control fills the 100-point gap that opened above row 0.
        QCOMPARE(refresh->geometry(), QRect(0, 0, 375, 100));
        QCOMPARE(table.cellForRow({0, 0})->y(), 100);
        mouse(table.viewport(), QEvent::MouseButtonRelease, QPoint(100, 300));
        QCOMPARE(started.size(), 1);
        QVERIFY(refresh->isRefreshing());
        // While refreshing, the top inset grows to the control's height, so the content rests
        // below the control.
        QCOMPARE(table.contentInset().top(), RefreshControl::kHeight);
        QTRY_COMPARE_WITH_TIMEOUT(
            table.contentOffset().y(), -RefreshControl::kHeight, TestWaits::kTryMs);
        QCOMPARE(refresh->geometry(), QRect(0, 0, 375, 50));

        refresh->endRefreshing();
        QTRY_COMPARE_WITH_TIMEOUT(table.contentInset().top(), 0.0, TestWaits::kTryMs);
        QCOMPARE(table.contentOffset().y(), 0.0);
        QVERIFY(!refresh->isVisible());

        // The wheel pulls as well: the refresh starts when the wheel comes to rest.
        wheel(table.viewport(), 3);
        // Three upward notches over-scroll past the trigger distance, but the refresh waits until
        // the wheel rests.
        QVERIFY(refresh->pullDistance() >= RefreshControl::kTriggerDistance);
        QCOMPARE(started.size(), 1);
        Clock::advance(ScrollView::kWheelRestTime);
        QCOMPARE(started.size(), 2);
        refresh->endRefreshing();
    }

    void reloadKeepsTheOffsetWithinTheNewContent()
    {
        Rows rows;
        TableView table;
        table.setDataSource(&rows);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        // The offset is placed far down the 10 000-row content before the data shrinks.
        table.setContentOffset(QPointF(0, 40'000));
        rows.counts = {20};
        table.reloadData();
        // 20 rows take 880 points, so the largest offset becomes 880 - 667 = 213.
        QCOMPARE(table.contentOffset().y(), 20 * 44.0 - 667);
        QCOMPARE(visibleTexts(table).last(), QStringLiteral("0.19"));
        rows.counts = {};
        table.reloadData();
        QVERIFY(table.visibleCells().isEmpty());
        // With no rows, no cells remain and the offset returns to 0.
        QCOMPARE(table.contentOffset().y(), 0.0);
    }
};

namespace {
class Grid final : public CollectionViewDataSource
{
public:
    int count = 1'000;
    // Every section reports the same count, whatever section is asked for.
    int numberOfItems(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override
    {
        auto *cell = view->dequeueReusableCell(QStringLiteral("item"));
        if (!cell)
            cell = new CollectionViewCell(QStringLiteral("item"));
        // The item number goes into the object name, since collection cells carry no text.
        cell->setObjectName(QString::number(path.item()));
        return cell;
    }
};
} // namespace

class TestCollectionView : public QObject
{
    Q_OBJECT
private slots:
    void gridShowsAndReusesItemsOnScreen()
    {
        Grid grid;
        CollectionFlowLayout layout;
        layout.itemSize = QSizeF(100, 100);
        layout.minimumInteritemSpacing = 15;
        layout.minimumLineSpacing = 10;
        layout.sectionInset = QMarginsF(15, 10, 15, 10);
        CollectionView view(layout);
        view.setDataSource(&grid);
        view.resize(375, 667);
        view.show();
        view.reloadData();
        // Three items a line (15 + 100 + 15 + 100 + 15 + 100 + 15 = 360 <= 375), lines 110 apart.
        QCOMPARE(view.rectForItem({0, 4}), QRectF(130, 120, 100, 100));
        // Lines 0..5 start above 667 points (line 6 starts at 670).
        QCOMPARE(view.visibleCells().size(), 6 * 3);
        QSignalSpy selected(&view, &CollectionView::didSelectItem);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(140, 130));
        QCOMPARE(selected.first().first().value<IndexPath>().item(), 4);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(120, 130)); // a gap
        QCOMPARE(selected.size(), 1);

        while (view.contentOffset().y() < view.maxOffsetY())
            QTest::keyClick(&view, Qt::Key_PageDown);
        // Up to seven lines of three can overlap the viewport at once, which bounds the number of
        // created cells.
        QVERIFY(view.createdCellCount() <= 7 * 3);
        QCOMPARE(view.indexPathsForVisibleItems().last().item(), 999);
        // 1 000 items at three per line make 334 lines. The height is the top inset 10, plus 334
        // lines at 110 minus the last line spacing of 10, plus the bottom inset 10.
        QCOMPARE(view.contentSize().height(), 10 + 334 * 110 - 10 + 10.0);
    }
};

// One main and one QApplication run both test objects in turn.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestTableView t;
        // Statuses are ORed together, so a failure in either object makes the process result
        // nonzero.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestCollectionView t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_tableview.moc"
