/*
 * Checks the column views. SWColumnView makes cells only for the columns that overlap its width
 * and recycles them by reuse identifier. SWPagingView pages by its own width and reports load,
 * unload, stop, select, appear and disappear to a delegate. SWClipView adds clip insets and
 * optional extended taps. SWPagingDataSource builds pages from registered classes, and
 * SWScopeMatch maps numbers to results by ranges. Recorder serves as both data source and delegate
 * and logs each delegate call as text, so tests can compare the exact order. Animations are
 * switched off first so that scrolls and page turns take effect at once.
 */
#include "kit/widgets/columnview/swclipview.h"
#include "kit/widgets/columnview/swcolumnview.h"
#include "kit/widgets/columnview/swpagingcontentview.h"
#include "kit/widgets/columnview/swpagingdatasource.h"
#include "kit/widgets/columnview/swpagingview.h"
#include "kit/widgets/columnview/swscopematch.h"
#include "platform/ui/animations.h"

#include <QLabel>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A page that shows its content as text and remembers where its page stood.
class TextPage final : public QLabel, public SWPagingContentViewProtocol
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Joins content and ext into the label text, so a test can read both back from one string.
    void setContentExt(const QVariant &content, const QVariant &ext) override
    {
        setText(content.toString() + ext.toString());
    }
    // lastOffset starts at -99, so a test can tell whether setOffset was ever called.
    void setOffset(double offset) override { lastOffset = offset; }
    double lastOffset = -99;
};

// Columns of given widths; records every report in order.
class Recorder final : public QObject, public SWColumnViewDataSource, public SWPagingViewDelegate
{
    Q_OBJECT
public:
    // The paging tests give -1 for every column, and their pages then span the view's width, as
    // the offsets they check show.
    QList<double> widths;
    QStringList log;
    // Counts only newly made cells, not reused ones.
    int created = 0;

    // The column count is the number of widths, so an empty list gives no columns.
    int columnViewNumberOfColumns(SWColumnView *) override { return int(widths.size()); }
    // Hands back an idle cell with identifier "c" if the view has one. Otherwise it makes a new
    // cell around a blank widget and counts it.
    SWColumnViewCell *columnViewCellForColumnIndex(SWColumnView *view, int) override
    {
        if (SWColumnViewCell *cell = view->dequeueReusableCellWithIdentifier(u"c"_s))
            return cell;
        ++created;
        return new SWPagingViewCell(new QWidget, u"c"_s);
    }
    double columnViewWidthForColumnAtIndex(SWColumnView *, int index) override
    {
        // An index past the list gives -1 instead of failing.
        return widths.value(index, -1);
    }
    // Each delegate call adds one line to the log, in the order the view makes its calls.
    void pageViewDidLoadIndex(SWPagingView *, int i) override { log << u"load %1"_s.arg(i); }
    void pageViewDidUnLoadIndex(SWPagingView *, int i) override { log << u"unload %1"_s.arg(i); }
    void pageViewDidSelectIndex(SWPagingView *, int i) override { log << u"select %1"_s.arg(i); }
    void pageViewDidStopInIndex(SWPagingView *, int i) override { log << u"stop %1"_s.arg(i); }
    void pageViewDidAppearIndex(SWPagingView *, int i) override { log << u"appear %1"_s.arg(i); }
    void pageViewDidDisAppearIndex(SWPagingView *, int i) override
    {
        log << u"disappear %1"_s.arg(i);
    }
};

} // namespace

class TestColumnView : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all slots, so every scroll below finishes synchronously.
    void initTestCase() { Animations::setEnabled(false); }

    void loadsOnlyTheColumnsInViewAndReusesThem()
    {
        Recorder source;
        // The widths add up to 850, and the columns start at 0, 100, 150, 350, 450 and 550. The
        // 160-wide view shows 0..160, which covers columns 0, 1 and 2.
        source.widths = {100, 50, 200, 100, 100, 300};
        SWColumnView view;
        view.setDataSource(&source);
        view.resize(160, 80);
        view.show();
        QCOMPARE(view.contentSize(), QSizeF(850, 80));
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {0, 1, 2}));
        // Column 2 starts at x 150, is 200 wide and takes the view's height of 80.
        QCOMPARE(view.cellAtIndex(2)->geometry(), QRect(150, 0, 200, 80));
        // Column 3 starts at 350, beyond the visible 160, so it has no cell.
        QVERIFY(!view.cellAtIndex(3));

        view.setContentOffset(QPointF(380, 0)); // 380..540: columns 3 (350..450) and 4
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {3, 4}));
        view.setContentOffset(QPointF(400, 0)); // 400..560 reaches column 5 (from 550)
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {3, 4, 5}));
        view.scrollToColumn(99, false); // beyond the last: the last column
        // 550 is the start of column 5. The window 550..710 lies inside that column (550..850), so
        // it is the only one visible.
        QCOMPARE(view.contentOffset(), QPointF(550, 0));
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {5}));
        view.scrollToStart(false);
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {0, 1, 2}));
        // No more than three columns are ever visible together here, so three cells serve every
        // position.
        QCOMPARE(source.created, 3); // every later column took an idle cell

        view.scrollToEnd(false);
        // The end offset is the content width minus the view width: 850 - 160 = 690.
        QCOMPARE(view.contentOffset().x(), 850.0 - 160);
    }

    // With no widths the content is 0 wide but keeps the view's height, and scrolling to a column
    // that does not exist loads nothing.
    void anEmptyColumnViewLoadsNothing()
    {
        Recorder source;
        SWColumnView view;
        view.setDataSource(&source);
        view.resize(160, 80);
        view.show();
        QCOMPARE(view.contentSize(), QSizeF(0, 80));
        QVERIFY(view.visibleCells().isEmpty());
        view.scrollToColumn(3, false);
        QVERIFY(view.visibleCells().isEmpty());
    }

    void pagingByOnePageLoadsOneAndUnloadsOne()
    {
        Recorder source;
        source.widths = QList<double>(10, -1);
        SWPagingView view;
        view.setDataSource(&source);
        view.setDelegate(&source);
        view.resize(200, 100);
        view.show();
        // At start only page 0 is loaded.
        QCOMPARE(source.log, (QStringList {u"load 0"_s}));
        source.log.clear();

        // A drag of more than a fifth of a page to the left turns to page 1 and rests there.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(150, 50));
        // The drag moves 50 px, a quarter of the 200 px page, which is above the one-fifth
        // threshold of 40 px.
        QTest::mouseMove(&view, QPoint(100, 50));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(view.contentOffset(), QPointF(200, 0));
        QCOMPARE(view.currentPageIndex(), 1);
        // The new page loads before the old one unloads, and the stop comes last.
        QCOMPARE(source.log, (QStringList {u"load 1"_s, u"unload 0"_s, u"stop 1"_s}));

        // A tap selects the page under it.
        source.log.clear();
        // With offset 200, x 20 lies at content x 220, inside page 1 (200..400).
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(source.log, (QStringList {u"select 1"_s}));
    }

    // With a zero-wide view the page index stays 0 whatever the offset, and a drag ends in a stop
    // at page 0.
    void aViewWithoutWidthAnswersPageZero()
    {
        Recorder source;
        source.widths = QList<double>(3, -1);
        SWPagingView view;
        view.setDataSource(&source);
        view.setDelegate(&source);
        view.resize(0, 100);
        view.show();
        view.setContentOffset(QPointF(50, 0));
        QCOMPARE(view.currentPageIndex(), 0);
        source.log.clear();
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(0, 50));
        QTest::mouseMove(&view, QPoint(-40, 50));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(-40, 50));
        QCOMPARE(source.log, (QStringList {u"stop 0"_s}));
    }

    void neighboursStayLoadedAndReportAppearing()
    {
        Recorder source;
        source.widths = QList<double>(5, -1);
        SWPagingView view;
        view.setDataSource(&source);
        view.setDelegate(&source);
        // The 50 px insets widen the loading band on both sides. At offset 0 with width 200 the
        // band is -50..250. It reaches page 1 (200..400), which loads but does not appear, because
        // it lies outside the bounds 0..200.
        view.setEnqueueReusableInset(QMarginsF(50, 0, 50, 0));
        view.resize(200, 100);
        view.show();
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {0, 1}));
        QVERIFY(source.log.contains(u"appear 0"_s));
        QVERIFY(!source.log.contains(u"appear 1"_s)); // loaded beside the bounds, not in them
        source.log.clear();
        // At offset 200 the band is 150..450 and touches pages 0, 1 and 2. Page 1 is now inside
        // the bounds and appears; page 0 leaves them and disappears but stays loaded.
        view.setContentOffset(QPointF(200, 0));
        QCOMPARE(view.indexsForVisibleRows(), (QList<int> {0, 1, 2}));
        QVERIFY(source.log.contains(u"appear 1"_s));
        QVERIFY(source.log.contains(u"disappear 0"_s));
    }

    void pagingDataSourceMakesOnlyRegisteredViews()
    {
        // Registers TextPage under its class name, so the data source can build it from the name
        // given in each entry.
        SWPagingContentRegistry::registerClass<TextPage>();
        SWPagingDataSource source;
        // Each entry holds a class name, the content and the ext value.
        source.setObjs({{u"TextPage"_s, u"一"_s, u"!"_s}, {u"QProcess"_s, u"二"_s, {}},
            {u"TextPage"_s, u"三"_s, {}}});
        SWClipView view;
        view.setDataSource(&source);
        // A clip padding of 20 becomes a reuse inset of 20 on the left and right, as the next line
        // checks.
        view.setClipPadding(20);
        QCOMPARE(view.enqueueReusableInset(), QMarginsF(20, 0, 20, 0));
        view.resize(100, 60);
        // The warning is expected during show, when the entry naming an unregistered class is
        // built.
        QTest::ignoreMessage(QtWarningMsg, "paging content class not registered: QProcess");
        view.show();
        auto *first = qobject_cast<SWPagingViewCell *>(view.cellAtIndex(0));
        QVERIFY(first);
        // The cell's reuse identifier is the page's class name.
        QCOMPARE(first->reuseIdentifier(), u"TextPage"_s);
        QCOMPARE(qobject_cast<TextPage *>(first->contentView())->text(), u"一!"_s);
        // A page at rest at offset 0 is told offset 0.
        QCOMPARE(qobject_cast<TextPage *>(first->contentView())->lastOffset, 0.0);
        // The second page names a class that is not registered: a blank page, no QProcess.
        auto *second = qobject_cast<SWPagingViewCell *>(view.cellAtIndex(1));
        QVERIFY(second);
        // An unregistered class name gives a plain QWidget as the content.
        QCOMPARE(second->contentView()->metaObject()->className(), "QWidget");
        view.setContentOffset(QPointF(150, 0));
        auto *third = qobject_cast<SWPagingViewCell *>(view.cellAtIndex(2));
        QVERIFY(third);
        // At content offset 150, halfway between pages 1 and 2 of the 100 px pages, page 2 is told
        // 0.5.
        QCOMPARE(qobject_cast<TextPage *>(third->contentView())->lastOffset, 0.5);
    }

    // A tap beside the pages (in the clip inset) is tried again one inset to the right, then
    // one to the left, when the view extends its touches; otherwise it selects nothing.
    void clipViewExtendsTapsBesideItsPages_data()
    {
        // Tap position and extend flag per row; the log column holds the expected selections.
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("tapX");
        QTest::addColumn<bool>("extend");
        QTest::addColumn<QStringList>("log");
        // Offset -30: page 0 starts at x 30. Offset 230: page 2 ends at x 70.
        QTest::newRow("on a page") << -30.0 << 50 << true << QStringList {u"select 0"_s};
        QTest::newRow("left gap, not extended") << -30.0 << 10 << false << QStringList();
        // x 10 + 30 = 40, which falls on page 0 (shown at 30..130).
        QTest::newRow("left gap, tried to the right")
            << -30.0 << 10 << true << QStringList {u"select 0"_s};
        QTest::newRow("right gap, not extended") << 230.0 << 85 << false << QStringList();
        // Page 2 is shown at -30..70. Trying x 85 + 30 = 115 finds no page; x 85 - 30 = 55 lands
        // on page 2.
        QTest::newRow("right gap, tried to the left")
            << 230.0 << 85 << true << QStringList {u"select 2"_s};
    }
    void clipViewExtendsTapsBesideItsPages()
    {
        QFETCH(double, offset);
        QFETCH(int, tapX);
        QFETCH(bool, extend);
        QFETCH(QStringList, log);
        Recorder source;
        source.widths = QList<double>(3, -1);
        SWClipView view;
        view.setDataSource(&source);
        view.setDelegate(&source);
        view.setClipInset(QMarginsF(30, 0, 30, 0));
        view.setExtendClipTouch(extend);
        QCOMPARE(view.extendClipTouch(), extend);
        view.resize(100, 60);
        view.show();
        // The content inset is set after show and lets offsets of -30 and 230, outside the plain
        // 0..200 range, stick, as the next check confirms.
        view.setContentInset(QMarginsF(30, 0, 30, 0));
        view.setContentOffset(QPointF(offset, 0));
        QCOMPARE(view.contentOffset().x(), offset);
        source.log.clear();
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(tapX, 30));
        QCOMPARE(source.log, log);
    }

    // Two ranges are used: [0, 10] gives "low" and [10, 20.9] gives "high". The plain matchers
    // exclude the bounds; the Eq matchers include them.
    void scopeMatchAtItsBounds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QVariant>("open"); // min < value < max
        QTest::addColumn<QVariant>("closed"); // min <= value <= max
        // 0 is low's lower bound: excluded by the open match, included by the closed one.
        QTest::newRow("0") << 0.0 << QVariant() << QVariant(u"low"_s);
        QTest::newRow("5") << 5.0 << QVariant(u"low"_s) << QVariant(u"low"_s);
        // 10 is the bound both ranges share. The open match finds neither; the closed match gives
        // the first range added, "low".
        QTest::newRow("10") << 10.0 << QVariant() << QVariant(u"low"_s);
        QTest::newRow("10.5") << 10.5 << QVariant(u"high"_s) << QVariant(u"high"_s);
        // Below every range, so neither match finds anything.
        QTest::newRow("-1") << -1.0 << QVariant() << QVariant();
    }
    void scopeMatchAtItsBounds()
    {
        QFETCH(double, value);
        QFETCH(QVariant, open);
        QFETCH(QVariant, closed);
        SWScopeMatch match;
        match.addScop({{u"min"_s, 0}, {u"max"_s, 10}, {u"result"_s, u"low"_s}});
        match.addScops({{{u"min"_s, 10}, {u"max"_s, 20.9}, {u"result"_s, u"high"_s}}});
        QCOMPARE(match.matchf(value), open);
        QCOMPARE(match.matchfEq(value), closed);
        // The whole-number matchers are checked only for whole values, with the same expectations
        // as the real-number ones.
        if (value == qint64(value)) {
            QCOMPARE(match.matchi(qint64(value)), open);
            QCOMPARE(match.matchiEq(qint64(value)), closed);
        }
        // Whole-number matching cuts 20.9 to 20.
        QCOMPARE(match.matchiEq(20), QVariant(u"high"_s));
        // The open whole-number range is (10, 20), which excludes 20.
        QCOMPARE(match.matchi(20), QVariant());
        // cleanScops drops every range, so even 5 matches nothing afterwards.
        match.cleanScops();
        QCOMPARE(match.matchfEq(5), QVariant());
    }

    // Bounds beyond qint64 or float stand at the ends of the range instead of wrapping.
    void scopeMatchWithHugeBounds()
    {
        SWScopeMatch match;
        // Both bounds lie far outside what qint64 and float can hold.
        match.addScop({{u"min"_s, -1e300}, {u"max"_s, 1e300}, {u"result"_s, u"all"_s}});
        QCOMPARE(match.matchi(5), QVariant(u"all"_s));
        QCOMPARE(match.matchiEq(-5), QVariant(u"all"_s));
        QCOMPARE(match.matchf(5), QVariant(u"all"_s));
        // qint64's maximum, converted for the real-number match, still falls inside the clamped
        // range.
        QCOMPARE(match.matchfEq(std::numeric_limits<qint64>::max()), QVariant(u"all"_s));
    }
};

QTEST_MAIN(TestColumnView)
#include "tst_columnview.moc"
