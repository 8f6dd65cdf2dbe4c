/*
 * Adds a horizontal clip inset to SWPagingView that also widens how far pages stay loaded. After
 * each layout it tells every loaded page's content view where it stands. It can also retry a tap
 * that misses every page at points shifted by the left inset.
 */
#include "kit/widgets/columnview/swclipview.h"

#include "kit/widgets/columnview/swpagingcontentview.h"

#include <cmath>

SWClipView::SWClipView(QWidget *parent)
    : SWPagingView(parent)
{ }

void SWClipView::setClipInset(const QMarginsF &inset)
{
    m_clipInset = inset;
    setEnqueueReusableInset(inset);
}

void SWClipView::setClipPadding(double padding)
{
    m_clipPadding = padding;
    // Any top or bottom clip inset is replaced by zero.
    setClipInset(QMarginsF(padding, 0, padding, 0));
}

void SWClipView::layoutVisibleColumns()
{
    SWPagingView::layoutVisibleColumns();
    const QList<SWColumnViewCell *> cells = visibleCells();
    for (SWColumnViewCell *column : cells) {
        auto *cell = qobject_cast<SWPagingViewCell *>(column);
        auto *content
            = cell ? dynamic_cast<SWPagingContentViewProtocol *>(cell->contentView()) : nullptr;
        if (!content)
            continue;
        // The cell's geometry is already relative to the offset.
        const double offset = double(cell->geometry().x()) / cell->width();
        content->setOffset(std::isfinite(offset) ? offset : 0);
    }
}

SWColumnViewCell *SWClipView::cellAtPoint(QPointF point) const
{
    SWColumnViewCell *cell = SWPagingView::cellAtPoint(point);
    if (cell || !m_extendClipTouch)
        return cell;
    const double shift = m_clipInset.left();
    if ((cell = SWPagingView::cellAtPoint(point + QPointF(shift, 0))))
        return cell;
    return SWPagingView::cellAtPoint(point - QPointF(shift, 0));
}
