/*
 * Lays out paging cells and the paging view. Each column is as wide as the view, and each cell
 * places its content widget over its rect less the content insets. The view widens the load range
 * by enqueueReusableInset. After each layout it compares every visible paging cell with the
 * visible bounds and reports appearing and disappearing pages to the weakly held paging delegate.
 * The cell's in-clip flag carries state between layouts, so a page is reported once on entry and
 * once on exit. Column-view delegate callbacks are forwarded with the paging view as sender.
 */
#include "kit/widgets/columnview/swpagingview.h"

SWPagingViewCell::SWPagingViewCell(
    QWidget *contentView, const QString &reuseIdentifier, QWidget *parent)
    : SWColumnViewCell(reuseIdentifier.isEmpty() && contentView
            ? QString::fromLatin1(contentView->metaObject()->className())
            : reuseIdentifier,
        parent)
    , m_contentView(contentView)
{
    // As a Qt child, the content view is deleted together with the cell.
    if (m_contentView)
        m_contentView->setParent(this);
}

void SWPagingViewCell::setContentInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
    if (m_contentView)
        m_contentView->setGeometry(QRectF(rect()).marginsRemoved(insets).toRect());
}

void SWPagingViewCell::prepareForReuse()
{
    // Without this a reused cell would keep its old flag, and its new page would not be reported
    // as appearing.
    m_inClipBounds = false;
}

void SWPagingViewCell::resizeEvent(QResizeEvent *event)
{
    SWColumnViewCell::resizeEvent(event);
    if (m_contentView)
        m_contentView->setGeometry(QRectF(rect()).marginsRemoved(m_contentInsets).toRect());
}

SWPagingView::SWPagingView(QWidget *parent)
    : SWColumnView(parent)
{
    setPagingEnabled(true);
}

void SWPagingView::setEnqueueReusableInset(const QMarginsF &inset)
{
    m_enqueueReusableInset = inset;
    layoutVisibleColumns();
}

// With width 400 and offset x 620, 1.55 rounds to page 2.
int SWPagingView::currentPageIndex() const
{
    // A view without width has no pages to divide by.
    return width() > 0 ? qRound(contentOffset().x() / width()) : 0;
}

double SWPagingView::widthForColumnAtIndex(int)
{
    return width();
}

void SWPagingView::loadRange(double &left, double &right) const
{
    SWColumnView::loadRange(left, right);
    left -= m_enqueueReusableInset.left();
    right += m_enqueueReusableInset.right();
}

void SWPagingView::layoutVisibleColumns()
{
    SWColumnView::layoutVisibleColumns();
    // With neither inset side positive, no appear or disappear reports are made.
    if (m_enqueueReusableInset.left() <= 0 && m_enqueueReusableInset.right() <= 0)
        return;
    const double left = contentOffset().x();
    const double right = left + width();
    const QList<SWColumnViewCell *> cells = visibleCells();
    for (SWColumnViewCell *column : cells) {
        auto *cell = qobject_cast<SWPagingViewCell *>(column);
        if (!cell)
            continue;
        // Adding the offset makes the cell's x comparable with left and right. At offset 800 with
        // width 400, a 400-wide cell at widget x -300 sits at 500 and overlaps, since 900 > 800.
        const double x = cell->geometry().x() + left;
        const bool overlaps = x < right && x + cell->width() > left;
        if (overlaps && !cell->isInClipBounds()) {
            cell->setInClipBounds(true);
            if (SWPagingViewDelegate *d = m_pagingDelegate.get())
                d->pageViewDidAppearIndex(this, cell->index());
        } else if (!overlaps && cell->isInClipBounds()) {
            cell->setInClipBounds(false);
            if (SWPagingViewDelegate *d = m_pagingDelegate.get())
                d->pageViewDidDisAppearIndex(this, cell->index());
        }
    }
}

void SWPagingView::didStopScrolling()
{
    SWPagingViewDelegate *d = m_pagingDelegate.get();
    if (!d)
        return;
    // A view without width stops on page 0 instead of dividing by its width.
    const int page = width() > 0 ? int((contentOffset().x() - contentInset().left()) / width()) : 0;
    // Unlike currentPageIndex, this subtracts the left inset and truncates: at width 400, inset 0
    // and offset 790 it reports page 1 where currentPageIndex gives 2.
    d->pageViewDidStopInIndex(this, page);
}

void SWPagingView::columnViewDidSelectIndex(SWColumnView *, int index)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewDidSelectIndex(this, index);
}

void SWPagingView::columnViewWillLoadIndex(SWColumnView *, int index)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewWillLoadIndex(this, index);
}

void SWPagingView::columnViewDidLoadIndex(SWColumnView *, int index)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewDidLoadIndex(this, index);
}

void SWPagingView::columnViewWillUnLoadIndex(SWColumnView *, int index)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewWillUnLoadIndex(this, index);
}

void SWPagingView::columnViewDidUnLoadIndex(SWColumnView *, int index)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewDidUnLoadIndex(this, index);
}

void SWPagingView::scrollViewDidScroll(SWColumnView *)
{
    if (SWPagingViewDelegate *d = m_pagingDelegate.get())
        d->pageViewDidScroll(this);
}
