#include "platform/ui/animations.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/segmentedcontrol.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 300;

// `pos` is where the finger is on the screen, given in the top-level window's coordinates;
// the event goes to `target` (the widget that took the press) in its own, moving, coordinates.
void mouse(QWidget *target, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const QPoint global = target->window()->mapToGlobal(pos);
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A finger drag delivered as the window system does: every event goes to the widget pressed.
void drag(QWidget *target, QPoint from, QPoint to)
{
    mouse(target, QEvent::MouseButtonPress, from);
    const int steps = 6;
    for (int i = 1; i <= steps; ++i)
        mouse(target, QEvent::MouseMove, from + (to - from) * i / steps);
    mouse(target, QEvent::MouseButtonRelease, to);
}

// Three pages, each a full-page button, so that swipes start over a widget that takes presses.
struct Pager
{
    PagingScrollView view;
    QList<QPushButton *> pages;

    Pager()
    {
        view.resize(kWidth, 200);
        view.setContentWidth(3 * kWidth);
        for (int i = 0; i < 3; ++i) {
            auto *page = new QPushButton(QString::number(i));
            view.setPage(i, page);
            pages << page;
        }
        view.show();
    }
};

} // namespace

class TestPaging : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void segmentTapsReportOnlyUserChanges()
    {
        SegmentedControl segment({u"章节"_s, u"简介"_s, u"讲师"_s});
        segment.resize(300, 29);
        segment.show();
        QSignalSpy changed(&segment, &SegmentedControl::valueChanged);
        QCOMPARE(segment.selectedSegmentIndex(), SegmentedControl::kNoSegment);

        QTest::mouseClick(&segment, Qt::LeftButton, {}, segment.segmentRect(1).center());
        QCOMPARE(segment.selectedSegmentIndex(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 1);

        // Tapping the selected segment again, or selecting from code, reports nothing.
        QTest::mouseClick(&segment, Qt::LeftButton, {}, segment.segmentRect(1).center());
        segment.setSelectedSegmentIndex(2);
        QCOMPARE(segment.selectedSegmentIndex(), 2);
        QCOMPARE(changed.count(), 0);

        // A press that slides off to another segment is no tap.
        QTest::mousePress(&segment, Qt::LeftButton, {}, segment.segmentRect(0).center());
        QTest::mouseRelease(&segment, Qt::LeftButton, {}, segment.segmentRect(1).center());
        QCOMPARE(segment.selectedSegmentIndex(), 2);
        QCOMPARE(changed.count(), 0);

        QTest::keyClick(&segment, Qt::Key_Left);
        QCOMPARE(segment.selectedSegmentIndex(), 1);
        QCOMPARE(changed.count(), 1);

        segment.setSelectedSegmentIndex(7);
        QCOMPARE(segment.selectedSegmentIndex(), SegmentedControl::kNoSegment);
    }

    void selectedSegmentIsFilledWithTheTint()
    {
        SegmentedControl segment({u"正在下载"_s, u"已下载"_s});
        segment.setTintColor(QColor(0x3e, 0xc3, 0xd5));
        segment.setUnselectedTitleColor(Qt::lightGray);
        segment.setSelectedSegmentIndex(0);
        segment.resize(200, 29);
        const QImage shot = segment.grab().toImage();
        QCOMPARE(shot.pixelColor(10, 5), QColor(0x3e, 0xc3, 0xd5));
        QCOMPARE(shot.pixelColor(190, 5).rgb(), segment.palette().color(QPalette::Window).rgb());
    }

    void swipeTurnsOnePageAndSwallowsTheTap()
    {
        Pager pager;
        QSignalSpy changed(&pager.view, &PagingScrollView::pageChanged);
        QSignalSpy ended(&pager.view, &PagingScrollView::didEndDragging);
        QSignalSpy decelerated(&pager.view, &PagingScrollView::didEndDecelerating);
        QSignalSpy clicked(pager.pages[0], &QPushButton::clicked);

        drag(pager.pages[0], QPoint(200, 100), QPoint(200 - kWidth / 4, 105));
        QCOMPARE(pager.view.contentOffsetX(), qreal(kWidth));
        QCOMPARE(pager.view.currentPage(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(decelerated.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!pager.pages[0]->isDown());
        // The page shown is the second one.
        QCOMPARE(pager.pages[1]->mapTo(&pager.view, QPoint(0, 0)), QPoint(0, 0));

        // A short swipe springs back; a swipe past the last page stays on it.
        drag(pager.pages[1], QPoint(100, 100), QPoint(100 - kWidth / 10, 100));
        QCOMPARE(pager.view.currentPage(), 1);
        drag(pager.pages[1], QPoint(250, 100), QPoint(10, 100));
        drag(pager.pages[2], QPoint(250, 100), QPoint(10, 100));
        QCOMPARE(pager.view.contentOffsetX(), qreal(2 * kWidth));
        QCOMPARE(changed.count(), 2);

        // Back to the right.
        drag(pager.pages[2], QPoint(10, 100), QPoint(10 + kWidth / 3, 100));
        QCOMPARE(pager.view.currentPage(), 1);
    }

    void verticalDragsAndTapsBelongToThePage()
    {
        Pager pager;
        QSignalSpy clicked(pager.pages[0], &QPushButton::clicked);
        QSignalSpy began(&pager.view, &PagingScrollView::willBeginDragging);
        // Mostly vertical, with some sideways drift.
        drag(pager.pages[0], QPoint(150, 20), QPoint(120, 180));
        QCOMPARE(pager.view.contentOffsetX(), 0.0);
        QCOMPARE(began.count(), 0);
        const int before = int(clicked.count());
        QTest::mouseClick(pager.pages[0], Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(clicked.count(), before + 1);
    }

    void offsetFromCodeClampsAndReportsTheRestingPage()
    {
        Pager pager;
        QSignalSpy changed(&pager.view, &PagingScrollView::pageChanged);
        pager.view.scrollToPage(2, true);
        QCOMPARE(pager.view.contentOffsetX(), qreal(2 * kWidth));
        QCOMPARE(changed.count(), 1);
        pager.view.setContentOffsetX(10 * kWidth);
        QCOMPARE(pager.view.contentOffsetX(), pager.view.maxOffsetX());
        QCOMPARE(changed.count(), 1);

        // Without bounce a drag past the first page holds the content at its edge.
        pager.view.scrollToPage(0);
        pager.view.setBounces(false);
        mouse(pager.pages[0], QEvent::MouseButtonPress, QPoint(20, 50));
        mouse(pager.pages[0], QEvent::MouseMove, QPoint(120, 50));
        QCOMPARE(pager.view.contentOffsetX(), 0.0);
        mouse(pager.pages[0], QEvent::MouseButtonRelease, QPoint(120, 50));

        // A new width keeps the page shown, and the pages follow it.
        pager.view.scrollToPage(1);
        pager.view.resize(200, 200);
        QCOMPARE(pager.view.contentOffsetX(), 200.0);
        QCOMPARE(pager.pages[1]->geometry(), QRect(200, 0, 200, 200));
        QCOMPARE(pager.view.currentPage(), 1);
    }
};

QTEST_MAIN(TestPaging)
#include "tst_paging.moc"
