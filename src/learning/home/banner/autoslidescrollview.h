#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class PageControl;
class PagingScrollView;
class RepeatingTimer;

// The home page's looping banner. It asks for its pages through blocks (how many, the view of
// one) and keeps three slots in a paging scroll view three pages wide: the previous, the
// current and the next page, so the page shown always sits in the middle slot and a swipe
// either way finds a neighbour; reaching an outer slot moves the pages round and recentres.
// With two pages the one other page fills both outer slots and follows the drag's direction.
//
// A timer advances the banner one page per interval while it has two or more pages; a drag
// pauses it until one interval after the finger lifts, and a long press until it ends. A tap
// on the page shown reports its index. The banner does not own the page views it is given:
// views it takes off the slots stay its hidden children until their owner deletes them.
class AutoSlideScrollView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoSlideScrollView)
public:
    using PageCount = std::function<int()>;
    using PageView = std::function<QWidget *(int index)>;
    using TapAction = std::function<void(int index)>;

    static constexpr std::chrono::milliseconds kLongPress {500};

    // With an interval above zero, a timer with that interval is made and paused at once.
    explicit AutoSlideScrollView(
        std::chrono::milliseconds animationDuration, QWidget *parent = nullptr);
    ~AutoSlideScrollView() override;

    void setTotalPagesCount(PageCount count) { m_totalPagesCount = std::move(count); }
    void setFetchContentViewAtIndex(PageView fetch)
    {
        m_fetchContentViewAtIndex = std::move(fetch);
    }
    void setTapActionBlock(TapAction tap) { m_tapActionBlock = std::move(tap); }

    // Takes the page count anew and starts from page 0.
    void reloadData();

    int currentPageIndex() const { return m_currentPageIndex; }
    void setCurrentPageIndex(int index);
    int totalPageCount() const { return m_totalPageCount; }
    std::chrono::milliseconds animationDuration() const { return m_animationDuration; }
    // The views of the slots, left to right.
    QList<QWidget *> contentViews() const;
    bool isScrollEnabled() const { return m_scrollEnabled; }

    PagingScrollView *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }
    RepeatingTimer *animationTimer() const { return m_animationTimer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void configContentViews();
    void setScrollViewContentDataSource();
    void setScrollEnabled(bool enabled);
    void onContentOffsetChanged(qreal x);
    void onWillBeginDragging();
    void onDidEndDragging();
    void onDidEndDecelerating();
    void onTick();
    void pauseTimer();
    void resumeTimer();
    void resumeTimerAfterInterval();
    void endPress();

    double m_scrollViewStartContentOffsetX = 0;
    PagingScrollView *m_scrollView;
    PageCount m_totalPagesCount;
    PageView m_fetchContentViewAtIndex;
    TapAction m_tapActionBlock;
    int m_currentPageIndex = 0;
    int m_totalPageCount = 0;
    QList<QPointer<QWidget>> m_contentViews;
    RepeatingTimer *m_animationTimer = nullptr;
    std::chrono::milliseconds m_animationDuration {0};
    PageControl *m_pageControl;
    bool m_scrollEnabled = true;
    bool m_configuring = false;

    // The press on a page under way.
    QPointer<QWidget> m_pressedView;
    quint64 m_pressGeneration = 0;
    bool m_longPressing = false;
};
