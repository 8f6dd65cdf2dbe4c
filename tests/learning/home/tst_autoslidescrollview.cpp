#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/banner/bannerslots.h"
#include "platform/core/clock.h"
#include "platform/core/repeatingtimer.h"
#include "platform/ui/animations.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pagingscrollview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {
constexpr int kWidth = 300;

// A banner over `count` plain pages, shown at 300 x 120.
struct Banner
{
    explicit Banner(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *page = new QWidget(&view);
            page->setObjectName(QString::number(i));
            pages << page;
        }
        view.setTotalPagesCount([this] { return int(pages.size()); });
        view.setFetchContentViewAtIndex([this](int i) { return pages.value(i); });
        view.setTapActionBlock([this](int i) { taps << i; });
        view.resize(kWidth, 120);
        view.show();
        view.reloadData();
    }
    // The pages of the slots by name, left to right as placed in the content.
    QStringList slotNames() const
    {
        // With two pages one view fills both outer slots; it stands where it was placed last.
        QList<QWidget *> placed = view.contentViews();
        placed.removeAll(nullptr);
        std::sort(placed.begin(), placed.end());
        placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
        std::sort(
            placed.begin(), placed.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QStringList names;
        for (QWidget *page : placed)
            names << page->objectName();
        return names;
    }
    qreal offset() const { return view.scrollView()->contentOffsetX(); }
    void send(QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        QWidget *target = view.contentViews().value(1, view.contentViews().value(0));
        const QPoint local = target->mapFrom(&view, QPoint(x, 60));
        const QPoint global = view.mapToGlobal(QPoint(x, 60));
        QMouseEvent event(type, QPointF(local), QPointF(global),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(int x) { send(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void move(int x) { send(QEvent::MouseMove, x, Qt::LeftButton); }
    void release(int x) { send(QEvent::MouseButtonRelease, x, Qt::NoButton); }

    AutoSlideScrollView view {4s};
    QList<QWidget *> pages;
    QList<int> taps;
};
} // namespace

// The looping banner: three slots around the page shown, wrapping both ways, advanced by a
// timer that drags and long presses hold back.
class TestAutoSlideScrollView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init() { Clock::setManual(QDateTime::fromSecsSinceEpoch(2'000'000)); }
    void cleanup() { Clock::setReal(); }

    void slotPages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("none") << 0 << 0 << QList<int> {};
        QTest::newRow("one") << 1 << 0 << QList<int> {0};
        QTest::newRow("two") << 2 << 0 << QList<int> {1, 0, 1};
        QTest::newRow("two, second") << 2 << 1 << QList<int> {0, 1, 0};
        QTest::newRow("three, first") << 3 << 0 << QList<int> {2, 0, 1};
        QTest::newRow("three, last") << 3 << 2 << QList<int> {1, 2, 0};
    }
    void slotPages()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QList<int>, expected);
        QCOMPARE(BannerSlots::pagesAround(current, count), expected);
    }

    void states_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("timerPaused");
        QTest::addColumn<bool>("dotsShown");
        QTest::addColumn<QStringList>("slotNames");
        QTest::newRow("no pages") << 0 << 0.0 << true << true << false << QStringList {};
        QTest::newRow("one page") << 1 << 0.0 << false << true << false << QStringList {u"0"_s};
        QTest::newRow("two pages")
            << 2 << qreal(kWidth) << true << false << true << QStringList {u"0"_s, u"1"_s};
        QTest::newRow("three pages")
            << 3 << qreal(kWidth) << true << false << true << QStringList {u"2"_s, u"0"_s, u"1"_s};
    }
    void states()
    {
        QFETCH(int, count);
        QFETCH(qreal, offset);
        QFETCH(bool, scrolls);
        QFETCH(bool, timerPaused);
        QFETCH(bool, dotsShown);
        QFETCH(QStringList, slotNames);
        Banner banner(count);
        QCOMPARE(banner.offset(), offset);
        QCOMPARE(banner.view.isScrollEnabled(), scrolls);
        QCOMPARE(banner.view.scrollView()->maxOffsetX() > 0, scrolls);
        QCOMPARE(banner.view.animationTimer()->isPaused(), timerPaused);
        QCOMPARE(banner.view.pageControl()->isVisible(), dotsShown);
        QCOMPARE(banner.view.pageControl()->numberOfPages(), count);
        QCOMPARE(banner.slotNames(), slotNames);
        // Nothing moves with time unless there are two pages or more.
        Clock::advance(4s);
        QCOMPARE(banner.view.currentPageIndex(), count >= 2 ? 1 : 0);
    }

    // Every four seconds the next page; after the last the first again.
    void timerAdvancesAndWraps()
    {
        Banner banner(3);
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            Clock::advance(4s);
            shown << banner.view.currentPageIndex();
            QCOMPARE(banner.offset(), qreal(kWidth)); // always from the middle slot
        }
        QCOMPARE(shown, (QList<int> {1, 2, 0, 1}));
        QCOMPARE(banner.view.pageControl()->currentPage(), 1);
        QCOMPARE(banner.slotNames(), (QStringList {u"0"_s, u"1"_s, u"2"_s}));
    }

    // A drag pauses the timer until one interval after release; swiping back wraps to the
    // last page.
    void dragWrapsBackwardsAndHoldsTheTimer()
    {
        Banner banner(3);
        Clock::advance(3s);
        banner.press(150);
        banner.move(170);
        banner.move(250);
        QVERIFY(banner.view.scrollView()->isDragging());
        QVERIFY(banner.view.animationTimer()->isPaused());
        Clock::advance(10s);
        QCOMPARE(banner.view.currentPageIndex(), 0);
        banner.release(250);
        QCOMPARE(banner.view.currentPageIndex(), 2); // settled on the previous page
        QCOMPARE(banner.offset(), qreal(kWidth));
        QVERIFY(banner.taps.isEmpty());
        Clock::advance(3900ms);
        QCOMPARE(banner.view.currentPageIndex(), 2);
        Clock::advance(100ms);
        QCOMPARE(banner.view.currentPageIndex(), 0);
    }

    // With two pages the other page stands on the side the finger pulls towards.
    void twoPagesFollowTheDrag()
    {
        Banner banner(2);
        banner.press(150);
        banner.move(130);
        banner.move(100); // towards larger offsets: the other page on the right
        QCOMPARE(banner.pages.at(1)->x(), 2 * kWidth);
        banner.move(200); // back past the start: it moves to the left
        QCOMPARE(banner.pages.at(1)->x(), 0);
        banner.release(200);
        QCOMPARE(banner.view.currentPageIndex(), 0);
    }

    // A tap reports the page shown; a long press holds the timer until it ends, then the
    // banner moves on at once.
    void tapAndLongPress()
    {
        Banner banner(3);
        Clock::advance(4s);
        banner.press(100);
        banner.release(100);
        QCOMPARE(banner.taps, QList<int> {1});

        banner.press(100);
        Clock::advance(AutoSlideScrollView::kLongPress);
        QVERIFY(banner.view.animationTimer()->isPaused());
        Clock::advance(20s);
        QCOMPARE(banner.view.currentPageIndex(), 1);
        banner.release(100);
        QCOMPARE(banner.taps.size(), 1); // a long press is no tap
        Clock::advance(0ms);
        QCOMPARE(banner.view.currentPageIndex(), 2);
    }

    // Reloading with fewer pages starts again from the first and stops scrolling at one.
    void reloadWithFewerPages()
    {
        Banner banner(3);
        Clock::advance(8s);
        QCOMPARE(banner.view.currentPageIndex(), 2);
        delete banner.pages.takeLast();
        delete banner.pages.takeLast();
        banner.view.reloadData();
        QCOMPARE(banner.view.currentPageIndex(), 0);
        QCOMPARE(banner.offset(), 0.0);
        QVERIFY(!banner.view.isScrollEnabled());
        QCOMPARE(banner.slotNames(), QStringList {u"0"_s});
        Clock::advance(8s);
        QCOMPARE(banner.view.currentPageIndex(), 0);
    }
};

QTEST_MAIN(TestAutoSlideScrollView)
#include "tst_autoslidescrollview.moc"
