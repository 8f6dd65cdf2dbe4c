#pragma once

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A horizontally scrolling view that rests on pages as wide as itself, as a phone's paging
// scroll view does. Pages are widgets placed in the content (setPage()), which moves under the
// view's frame; they follow the view's width when it changes.
//
// A horizontal swipe anywhere over the view (also over a page's own list or buttons, which
// keep vertical drags and taps) moves the content; on release it settles on the nearest page,
// or on the next one in the swipe's direction when the swipe went a fifth of a page. The offset
// can be set from code too. Every time the content comes to rest on another page, pageChanged
// reports it, whatever moved it.
class PagingScrollView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagingScrollView)
public:
    explicit PagingScrollView(QWidget *parent = nullptr);
    ~PagingScrollView() override;

    // The widget the pages live in; it is as wide as the content.
    QWidget *contentView() const { return m_content; }

    // Places `page` (taken as a child of the content) at page `index`, sized to one page.
    void setPage(int index, QWidget *page);
    // Takes `page` out of the content and gives it no parent; the caller owns it then.
    void removePage(QWidget *page);

    // The content's width; never less than one page. Unset, the content is one page wide.
    int contentWidth() const;
    void setContentWidth(int width);
    int pageWidth() const { return width(); }
    int pageCount() const;

    qreal contentOffsetX() const { return m_offset; }
    qreal maxOffsetX() const;
    // Moves the content so that `x` is at the view's left edge (clamped to the content).
    void setContentOffsetX(qreal x, bool animated = false);
    void scrollToPage(int page, bool animated = false);
    // The page nearest to the current offset.
    int currentPage() const;

    // Whether a drag may pull the content past its ends (it springs back on release).
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

    bool isDragging() const { return m_dragging; }
    bool isAnimating() const;

    // Part of a page that a swipe must cover to turn to the next page.
    static constexpr qreal kSwipeFraction = 0.2;

signals:
    void contentOffsetChanged(qreal x);
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    // The content came to rest after a swipe that went on moving after the release.
    void didEndDecelerating();
    void pageChanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool handleMouse(QWidget *target, QEvent *event);
    bool handleWheel(QWheelEvent *event);
    void cancelPressOf(QWidget *target);
    void applyOffset(qreal x);
    void layoutContent();
    void animateTo(qreal x, bool afterSwipe);
    void endDrag();
    void cameToRest();

    QWidget *m_content;
    QHash<QWidget *, int> m_pages;
    int m_contentWidth = 0;
    qreal m_offset = 0;
    int m_restingPage = 0;
    bool m_bounces = true;
    QVariantAnimation *m_animation;
    bool m_animationAfterSwipe = false;

    // The gesture that a press over the view started.
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_declined = false; // the gesture went vertical first: it is the page's
    bool m_cancellingPress = false;
    QPoint m_pressGlobal;
    quint64 m_pressTime = 0;
    qreal m_pressOffset = 0;
    QPointer<QWidget> m_pressTarget;
    int m_wheelDelta = 0;
};
