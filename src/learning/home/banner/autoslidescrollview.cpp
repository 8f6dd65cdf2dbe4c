/*
 * Implements the three-slot looping banner. Slot views sit at pages 0 to 2 of the paging scroll
 * view, and the offset normally rests at one width, the middle slot. When the offset reaches 0 or
 * two widths, the current index steps with wraparound and configContentViews refetches the three
 * views and recentres. The repeating timer scrolls one width per tick; drags and long presses
 * pause it and later resume it. An event filter on the slot views distinguishes taps from long
 * presses.
 */
#include "learning/home/banner/autoslidescrollview.h"

#include "learning/home/banner/bannerslots.h"
#include "platform/core/clock.h"
#include "platform/core/repeatingtimer.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pagingscrollview.h"

#include <QMouseEvent>

namespace {
constexpr int kSlots = 3;
constexpr int kPageControlTop = 10;
constexpr int kPageControlHeight = 20;
constexpr int kPageControlBottomHeight = 18;
} // namespace

AutoSlideScrollView::AutoSlideScrollView(
    std::chrono::milliseconds animationDuration, QWidget *parent)
    : QWidget(parent)
    , m_scrollView(new PagingScrollView(this))
    , m_pageControl(new PageControl(this))
{
    // The width may still be zero here; layOut sets the geometry again on each resize.
    m_scrollView->setGeometry(rect());
    m_scrollView->setContentWidth(kSlots * width());
    connect(m_scrollView, &PagingScrollView::contentOffsetChanged, this,
        &AutoSlideScrollView::onContentOffsetChanged);
    connect(m_scrollView, &PagingScrollView::willBeginDragging, this,
        &AutoSlideScrollView::onWillBeginDragging);
    connect(m_scrollView, &PagingScrollView::didEndDragging, this,
        &AutoSlideScrollView::onDidEndDragging);
    connect(m_scrollView, &PagingScrollView::didEndDecelerating, this,
        &AutoSlideScrollView::onDidEndDecelerating);

    m_pageControl->setGeometry(0, kPageControlTop, width(), kPageControlHeight);
    m_pageControl->setHidesForSinglePage(true);
    m_pageControl->setPageIndicatorTintColor(QColor(0, 0, 0, 102)); // black at 0.4
    m_pageControl->setCurrentPageIndicatorTintColor(Qt::white);

    // With zero or a negative interval no timer is made, and each pause and resume helper skips a
    // null timer.
    if (animationDuration.count() > 0) {
        m_animationDuration = animationDuration;
        m_animationTimer = new RepeatingTimer(
            animationDuration, [this] { onTick(); }, this);
        m_animationTimer->pause();
    }
}

AutoSlideScrollView::~AutoSlideScrollView() = default;

void AutoSlideScrollView::setCurrentPageIndex(int index)
{
    m_currentPageIndex = index;
    m_pageControl->setCurrentPage(index);
}

QList<QWidget *> AutoSlideScrollView::contentViews() const
{
    QList<QWidget *> views;
    for (const auto &view : m_contentViews)
        views << view.data();
    return views;
}

void AutoSlideScrollView::reloadData()
{
    // A missing count block or a negative count gives 0 pages. In that case neither branch below
    // runs, and the scroll-enabled state stays as it was.
    m_totalPageCount = m_totalPagesCount ? std::max(0, m_totalPagesCount()) : 0;
    setCurrentPageIndex(0);
    if (m_totalPageCount == 1) {
        m_scrollView->setContentOffsetX(0);
        setScrollEnabled(false);
    } else if (m_totalPageCount >= 2) {
        setScrollEnabled(true);
        m_scrollView->setContentOffsetX(width());
        resumeTimerAfterInterval();
    }
    m_pageControl->setAlpha(0.5);
    m_pageControl->setNumberOfPages(m_totalPageCount);
    layOut();
}

void AutoSlideScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // A content one page wide cannot be dragged.
    m_scrollView->setContentWidth(enabled ? kSlots * width() : width());
}

void AutoSlideScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void AutoSlideScrollView::layOut()
{
    m_scrollView->setGeometry(rect());
    setScrollEnabled(m_scrollEnabled);
    m_pageControl->setGeometry(
        0, height() - kPageControlBottomHeight, width(), kPageControlBottomHeight);
    m_pageControl->raise();
    configContentViews();
}

void AutoSlideScrollView::configContentViews()
{
    // The flag makes onContentOffsetChanged ignore the offset changes caused by removing and
    // re-placing pages and by recentring, so they do not step the page a second time.
    m_configuring = true;
    for (const auto &view : std::as_const(m_contentViews)) {
        if (!view)
            continue;
        m_scrollView->removePage(view);
        view->removeEventFilter(this);
        view->hide();
        view->setParent(this); // still owned by whoever gave it; kept out of sight meanwhile
    }
    setScrollViewContentDataSource();
    // Slot i is the view's position in the list. If fetch returned null for a page, the list is
    // shorter and the later views move one slot to the left.
    for (int i = 0; i < m_contentViews.size(); ++i) {
        QWidget *view = m_contentViews.at(i);
        m_scrollView->setPage(i, view);
        view->installEventFilter(this);
    }
    if (m_totalPageCount >= 2)
        m_scrollView->setContentOffsetX(width());
    m_configuring = false;
}

void AutoSlideScrollView::setScrollViewContentDataSource()
{
    m_contentViews.clear();
    if (!m_fetchContentViewAtIndex)
        return;
    // For example, current 0 of 5 pages asks for pages 4, 0 and 1, in that order.
    for (const int page : BannerSlots::pagesAround(m_currentPageIndex, m_totalPageCount)) {
        if (QWidget *view = m_fetchContentViewAtIndex(page)) {
            view->setGeometry(QRect(QPoint(0, 0), size()));
            m_contentViews << view;
        }
    }
}

void AutoSlideScrollView::onContentOffsetChanged(qreal x)
{
    const int w = width();
    // Skips offsets caused by reconfiguring, offsets before the view has a width, and offsets when
    // there are no pages.
    if (m_configuring || w <= 0 || m_totalPageCount <= 0)
        return;
    // Two pages: the other page stands on the side the finger pulls towards.
    if (m_totalPageCount == 2 && m_scrollView->isDragging() && m_contentViews.size() == kSlots
        && m_contentViews.first()) {
        // With two pages the slots hold [other, current, other] as one widget. This moves that
        // widget into slot 2 when the content moves right of where the drag began, and into slot 0
        // when it moves left.
        if (x > m_scrollViewStartContentOffsetX)
            m_scrollView->setPage(2, m_contentViews.first());
        else if (x < m_scrollViewStartContentOffsetX)
            m_scrollView->setPage(0, m_contentViews.first());
    }
    // For example, at width 320 an offset of 640 shows the right slot in full. From page 4 of 5
    // the index wraps to valid(5, 5) = 0.
    if (x >= 2 * w) {
        setCurrentPageIndex(BannerSlots::valid(m_currentPageIndex + 1, m_totalPageCount));
        configContentViews();
    } else if (x <= 0) {
        setCurrentPageIndex(BannerSlots::valid(m_currentPageIndex - 1, m_totalPageCount));
        configContentViews();
    }
}

void AutoSlideScrollView::onWillBeginDragging()
{
    // The starting offset is what the two-page case above compares against to tell the drag's
    // direction.
    m_scrollViewStartContentOffsetX = m_scrollView->contentOffsetX();
    pauseTimer();
}

void AutoSlideScrollView::onDidEndDragging()
{
    resumeTimerAfterInterval();
}

void AutoSlideScrollView::onDidEndDecelerating()
{
    // Returns the offset to the middle slot when scrolling stops, so a swipe that stopped short of
    // an outer slot settles back on the current page.
    m_scrollView->setContentOffsetX(width(), true);
}

void AutoSlideScrollView::onTick()
{
    // With one page or none the timer does nothing. Otherwise, moving one width from the middle
    // slot reaches two widths, and onContentOffsetChanged then turns the pages.
    if (m_totalPageCount > 1)
        m_scrollView->setContentOffsetX(m_scrollView->contentOffsetX() + width(), true);
}

void AutoSlideScrollView::pauseTimer()
{
    if (m_animationTimer)
        m_animationTimer->pause();
}

void AutoSlideScrollView::resumeTimer()
{
    if (m_animationTimer)
        m_animationTimer->resume();
}

void AutoSlideScrollView::resumeTimerAfterInterval()
{
    if (m_animationTimer)
        m_animationTimer->resumeAfter(m_animationDuration);
}

bool AutoSlideScrollView::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QWidget *>(watched);
    // Only the current slot views are watched. Every path returns false, so the page still gets
    // each event.
    if (!view || !m_contentViews.contains(view))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_pressedView = view;
        m_longPressing = false;
        // Each new press and each endPress bumps the generation, so a delayed check left over from
        // an earlier press finds a different number and does nothing.
        const quint64 generation = ++m_pressGeneration;
        Clock::singleShot(kLongPress, this, [this, generation] {
            // A press that turned into a drag never counts as a long press.
            if (generation != m_pressGeneration || !m_pressedView || m_scrollView->isDragging())
                return;
            m_longPressing = true;
            pauseTimer();
        });
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressedView == view) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A release counts as a tap only when no long press was recognised and the pointer is
        // still inside the view.
        const bool tap = !m_longPressing && view->rect().contains(at);
        endPress();
        if (tap && m_tapActionBlock)
            m_tapActionBlock(m_currentPageIndex);
    }
    return false;
}

void AutoSlideScrollView::endPress()
{
    ++m_pressGeneration; // a long press not yet recognised never will be
    m_pressedView = nullptr;
    // Resumes the timer only if this press paused it. Drags resume it separately through
    // resumeTimerAfterInterval.
    if (std::exchange(m_longPressing, false))
        resumeTimer();
}
