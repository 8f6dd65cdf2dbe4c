#pragma once

#include "kit/widgets/columnview/swcolumnview.h"

class SWPagingView;

// What an SWPagingView reports: pages loaded, unloaded, coming into and leaving view, taps,
// scrolling, and the page it came to rest on.
class SWPagingViewDelegate
{
public:
    virtual ~SWPagingViewDelegate() = default;
    virtual void pageViewDidSelectIndex(SWPagingView *, int) { }
    virtual void pageViewWillLoadIndex(SWPagingView *, int) { }
    virtual void pageViewDidLoadIndex(SWPagingView *, int) { }
    virtual void pageViewWillUnLoadIndex(SWPagingView *, int) { }
    virtual void pageViewDidUnLoadIndex(SWPagingView *, int) { }
    virtual void pageViewDidScroll(SWPagingView *) { }
    virtual void pageViewDidStopInIndex(SWPagingView *, int) { }
    virtual void pageViewDidAppearIndex(SWPagingView *, int) { }
    virtual void pageViewDidDisAppearIndex(SWPagingView *, int) { }
};

// A column of the paging view: a content view filling it less `contentInsets`. Its reuse
// identifier is the content view's class name unless given.
class SWPagingViewCell : public SWColumnViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWPagingViewCell)
public:
    explicit SWPagingViewCell(
        QWidget *contentView, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QWidget *contentView() const { return m_contentView; }
    QMarginsF contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMarginsF &insets);
    // Whether the cell overlaps the visible bounds (kept while neighbours stay loaded).
    bool isInClipBounds() const { return m_inClipBounds; }
    void setInClipBounds(bool in) { m_inClipBounds = in; }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_contentView;
    QMarginsF m_contentInsets;
    bool m_inClipBounds = false;
};

// A column view whose columns are pages as wide as the view, scrolled page by page.
// `enqueueReusableInset` keeps pages loaded beyond the left and right edges; with it, pages
// entering and leaving the visible bounds are reported as appearing and disappearing.
class SWPagingView : public SWColumnView, public SWColumnViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWPagingView)
public:
    explicit SWPagingView(QWidget *parent = nullptr);

    // While a delegate is set, the paging view is its own column-view delegate and forwards.
    template<class D> void setDelegate(D *delegate)
    {
        m_pagingDelegate.set(delegate);
        if (delegate)
            SWColumnView::setDelegate(this);
        else
            SWColumnView::setDelegate<SWPagingView>(nullptr);
    }
    SWPagingViewDelegate *pagingDelegate() const { return m_pagingDelegate.get(); }

    QMarginsF enqueueReusableInset() const { return m_enqueueReusableInset; }
    void setEnqueueReusableInset(const QMarginsF &inset);

    // The page nearest to the offset; 0 while the view has no width.
    int currentPageIndex() const;
    double widthForColumnAtIndex(int index) override;

    void columnViewDidSelectIndex(SWColumnView *, int index) override;
    void columnViewWillLoadIndex(SWColumnView *, int index) override;
    void columnViewDidLoadIndex(SWColumnView *, int index) override;
    void columnViewWillUnLoadIndex(SWColumnView *, int index) override;
    void columnViewDidUnLoadIndex(SWColumnView *, int index) override;
    void scrollViewDidScroll(SWColumnView *) override;

protected:
    void layoutVisibleColumns() override;
    void loadRange(double &left, double &right) const override;
    void didStopScrolling() override;

private:
    WeakDelegate<SWPagingViewDelegate> m_pagingDelegate;
    QMarginsF m_enqueueReusableInset;
};
