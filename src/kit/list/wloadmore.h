#pragma once

#include "kit/list/weakdelegate.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class ScrollView;
class WLoadMore;

class WLoadMoreDelegate
{
public:
    virtual ~WLoadMoreDelegate() = default;
    // Whether a load may start now.
    virtual bool loadMoreShouldTrigger(WLoadMore *loadMore) = 0;
    // Start loading the next page; call finishLoading() when it is done, success or not.
    virtual void loadMoreDidTriggered(WLoadMore *loadMore) = 0;
    // Whether the bottom inset may grow (enlarge) or go back; nothing means both are allowed.
    virtual std::optional<bool> loadMoreShouldChangeContentInset(WLoadMore *, bool)
    {
        return std::nullopt;
    }
};

// Starts the next page when the user scrolls down to within `threshold` points of the end of
// a scroll view's content. While a page loads, a footer shows right below the content and the
// bottom inset grows by the footer's height; afterwards the inset goes back (animated) and the
// footer hides. One approach to the end starts at most one load: the latch set by a trigger
// clears only when the user scrolls up or back beyond the threshold.
class WLoadMore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WLoadMore)
public:
    static constexpr int kInsetAnimationMs = 300;

    explicit WLoadMore(ScrollView *scrollView, QObject *parent = nullptr);
    ~WLoadMore() override;

    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    void clearDelegate() { m_delegate.clear(); }

    // The footer; the scroll view shows it below its content while loading.
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    double threshold() const { return m_threshold; }
    void setThreshold(double threshold) { m_threshold = threshold; }
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    ScrollView *scrollView() const { return m_scrollView; }
    void setScrollView(ScrollView *scrollView);
    double origBottomInset() const { return m_origBottomInset; }
    bool inLoadMore() const { return m_inLoadMore; }

    // Ends the load at the next turn of the event loop.
    void finishLoading();

private:
    void observe(ScrollView *scrollView);
    void contentOffsetChanged(QPointF now, QPointF before);
    void contentSizeChanged(QSizeF size);
    void placeFooter();
    void trigger();
    void endLoading();
    bool mayChangeInset(bool enlarge);

    WeakDelegate<WLoadMoreDelegate> m_delegate;
    QPointer<QWidget> m_contentView;
    QPointer<ScrollView> m_scrollView;
    QVariantAnimation *m_insetAnimation;
    double m_threshold = 0;
    double m_origBottomInset = 0;
    bool m_loading = false;
    bool m_inLoadMore = false;
};
