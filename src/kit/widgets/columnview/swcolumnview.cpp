/*
 * Implements a horizontally scrolling strip that creates widgets only for the columns meeting the
 * load range. reloadData reads the column count and widths from the data source and builds running
 * x positions. layoutVisibleColumns then recycles cells that left the range, repositions the rest
 * and loads the missing neighbours. Every offset change, whether from setContentOffset, a drag or
 * the wheel, passes through applyOffset, which lays out again and notifies. Drags and wheel
 * notches end in settle or settleAt, which animate to a page boundary when paging is on and then
 * report the end of scrolling.
 */
#include "kit/widgets/columnview/swcolumnview.h"

#include "platform/core/clock.h"
#include "platform/ui/animations.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {
constexpr auto kScrollDuration = 250ms;
constexpr auto kWheelRest = 150ms;
// Part of a page that a swipe must cover to turn to the next page.
constexpr double kSwipeFraction = 0.2;
} // namespace

SWColumnView::SWColumnView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

SWColumnView::~SWColumnView()
{
    // The cells die with the widget after this object's members: they must not report back.
    const QList<SWColumnViewCell *> cells
        = findChildren<SWColumnViewCell *>(Qt::FindDirectChildrenOnly);
    // This cuts the destroyed connection made in loadColumn.
    for (SWColumnViewCell *cell : cells)
        disconnect(cell, nullptr, this, nullptr);
}

double SWColumnView::widthForColumnAtIndex(int index)
{
    // A negative width, the default, falls back to the view's width at reload time. That width
    // stays fixed until the next reloadData, even if the view resizes.
    if (SWColumnViewDataSource *source = m_dataSource.get()) {
        const double w = source->columnViewWidthForColumnAtIndex(this, index);
        if (w >= 0)
            return w;
    }
    return width();
}

void SWColumnView::reloadData()
{
    SWColumnViewDataSource *source = m_dataSource.get();
    // A negative count is treated as zero.
    m_cellCount = source ? qMax(0, source->columnViewNumberOfColumns(this)) : 0;
    m_cellsWidth.clear();
    m_cellsX.clear();
    m_cellsWidth.reserve(m_cellCount);
    m_cellsX.reserve(m_cellCount);
    m_cellsWidthCount = 0;
    // Example: widths 100, 200 and 50 give m_cellsX 0, 100 and 300, and a total of 350.
    for (int i = 0; i < m_cellCount; ++i) {
        const double w = widthForColumnAtIndex(i);
        m_cellsX.append(m_cellsWidthCount);
        m_cellsWidth.append(w);
        m_cellsWidthCount += w;
    }
    const QList<SWColumnViewCell *> loaded = std::exchange(m_visibleCells, {});
    for (SWColumnViewCell *cell : loaded)
        recycle(cell);
    // Set before laying out, because layoutVisibleColumns calls reloadData while this flag is
    // false.
    m_dataLoaded = true;
    layoutVisibleColumns();
}

SWColumnViewCell *SWColumnView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    // Only a pooled cell is prepared for reuse. nullptr tells the data source to create a new
    // cell.
    SWColumnViewCell *cell = m_reusableCells.dequeue(identifier);
    if (cell)
        cell->prepareForReuse();
    return cell;
}

SWColumnViewCell *SWColumnView::cellAtIndex(int index) const
{
    for (SWColumnViewCell *cell : m_visibleCells) {
        if (cell->index() == index)
            return cell;
    }
    return nullptr;
}

QList<int> SWColumnView::indexsForVisibleRows() const
{
    QList<int> indexes;
    indexes.reserve(m_visibleCells.size());
    for (const SWColumnViewCell *cell : m_visibleCells)
        indexes.append(cell->index());
    return indexes;
}

double SWColumnView::columnX(int index) const
{
    // An out-of-range index, including the count itself, maps to the end of the content, so loops
    // can ask for the position just past the last column.
    return index >= 0 && index < m_cellsX.size() ? m_cellsX[index] : m_cellsWidthCount;
}

void SWColumnView::scrollToColumn(int index, bool animate)
{
    if (m_cellCount == 0)
        return;
    // Example: a column at x 300 with a left inset of 20 gets offset 280, so the column starts 20
    // points in.
    index = qBound(0, index, m_cellCount - 1);
    setContentOffset(QPointF(columnX(index) - m_inset.left(), -m_inset.top()), animate);
}

void SWColumnView::scrollToStart(bool animate)
{
    setContentOffset(QPointF(-m_inset.left(), -m_inset.top()), animate);
}

void SWColumnView::scrollToEnd(bool animate)
{
    setContentOffset(QPointF(m_cellsWidthCount - width(), m_offset.y()), animate);
}

void SWColumnView::removeColumn(int, bool)
{
    reloadData();
}

void SWColumnView::setContentInset(const QMarginsF &inset)
{
    m_inset = inset;
    layoutVisibleColumns();
}

void SWColumnView::setContentOffset(QPointF offset, bool animated)
{
    // A running scroll or settle is stopped first, so two tweens never drive the offset at once.
    // The tween interpolates linearly from the offset at call time.
    if (m_animation)
        m_animation->stop();
    const QPointF from = m_offset;
    m_animation
        = qobject_cast<QVariantAnimation *>(Animations::tween(this, animated, kScrollDuration,
            [this, from, offset](double t) { applyOffset(from + (offset - from) * t); }, {}));
}

void SWColumnView::applyOffset(QPointF offset)
{
    // An unchanged offset causes no layout and no scroll notifications.
    if (offset == m_offset)
        return;
    m_offset = offset;
    layoutVisibleColumns();
    emit didScroll();
    if (SWColumnViewDelegate *d = m_delegate.get())
        d->scrollViewDidScroll(this);
}

void SWColumnView::loadRange(double &left, double &right) const
{
    // Exactly the visible width from the current offset; an override changes which columns stay
    // loaded.
    left = m_offset.x();
    right = m_offset.x() + width();
}

void SWColumnView::placeCell(SWColumnViewCell *cell)
{
    const int i = cell->index();
    // Cells are placed in view coordinates, with no inset added. An index that has no width gets
    // width 0 through value(). The rectangle is rounded to whole pixels.
    cell->setGeometry(
        QRectF(columnX(i) - m_offset.x(), -m_offset.y(), m_cellsWidth.value(i), m_cellsHeight)
            .toRect());
}

void SWColumnView::recycle(SWColumnViewCell *cell)
{
    // The index is read before prepareForRecycle, so both delegate calls get it even if the cell
    // resets it.
    const int index = cell->index();
    cell->prepareForRecycle();
    SWColumnViewDelegate *d = m_delegate.get();
    if (d)
        d->columnViewWillUnLoadIndex(this, index);
    cell->hide();
    // A cell without an identifier can never be dequeued, so it is deleted once control returns to
    // the event loop.
    if (cell->reuseIdentifier().isEmpty())
        cell->deleteLater();
    else
        m_reusableCells.enqueue(cell);
    // The delegate is fetched again because the first callback may have let it go.
    if ((d = m_delegate.get()))
        d->columnViewDidUnLoadIndex(this, index);
}

void SWColumnView::loadColumn(int index, bool atEnd)
{
    SWColumnViewDataSource *source = m_dataSource.get();
    if (!source)
        return;
    if (SWColumnViewDelegate *d = m_delegate.get())
        d->columnViewWillLoadIndex(this, index);
    // The will-load callback is sent even when no cell comes back. The column then stays unloaded,
    // and a later layout asks for it again.
    SWColumnViewCell *cell = source->columnViewCellForColumnIndex(this, index);
    if (!cell)
        return;
    cell->setIndex(index);
    // A cell not yet parented here is adopted and counted. Its destruction removes it from the
    // pool and from the loaded list.
    if (cell->parentWidget() != this) {
        cell->setParent(this);
        ++m_createdCells;
        connect(cell, &QObject::destroyed, this, [this](QObject *gone) {
            m_reusableCells.forget(gone);
            m_visibleCells.removeIf([gone](const SWColumnViewCell *c) { return c == gone; });
        });
    }
    placeCell(cell);
    cell->show();
    // Appending columns on the right and prepending those on the left keeps m_visibleCells ordered
    // left to right.
    if (atEnd)
        m_visibleCells.append(cell);
    else
        m_visibleCells.prepend(cell);
    if ((source = m_dataSource.get()))
        source->columnViewConfigColumn(this, cell);
    if (SWColumnViewDelegate *d = m_delegate.get())
        d->columnViewDidLoadIndex(this, index);
}

void SWColumnView::layoutVisibleColumns()
{
    // Nothing happens while hidden; showEvent lays out once the view appears.
    if (!isVisible())
        return;
    if (!m_dataLoaded) {
        reloadData();
        return;
    }
    // The top inset shows only through the vertical offset, which scrollToStart sets to minus that
    // inset.
    const double columnHeight = height() - m_inset.top() - m_inset.bottom();
    const QSizeF size(m_cellsWidthCount, columnHeight);
    // Loaded cells are resized only when the content size changed, as after a resize, an inset
    // change or a reload.
    if (size != m_contentSize) {
        m_contentSize = size;
        m_cellsHeight = columnHeight;
        for (SWColumnViewCell *cell : std::as_const(m_visibleCells))
            placeCell(cell);
    }
    double left = 0;
    double right = 0;
    loadRange(left, right);

    // Touching an edge counts as outside. Example: with range 0 to 320, a column starting at 320
    // is outside.
    const auto outside = [this, left, right](const SWColumnViewCell *cell) {
        const double x = columnX(cell->index());
        return x >= right || x + m_cellsWidth.value(cell->index()) <= left;
    };
    // Trimming only at the two ends works because loaded columns are contiguous and ordered.
    while (!m_visibleCells.isEmpty() && outside(m_visibleCells.first()))
        recycle(m_visibleCells.takeFirst());
    while (!m_visibleCells.isEmpty() && outside(m_visibleCells.last()))
        recycle(m_visibleCells.takeLast());

    for (SWColumnViewCell *cell : std::as_const(m_visibleCells))
        placeCell(cell);

    if (!m_visibleCells.isEmpty()) {
        // Loads rightward from the last loaded column, then leftward from the first, until each
        // reaches the range edge.
        for (int next = m_visibleCells.last()->index() + 1;
             next < m_cellCount && columnX(next) < right; ++next)
            loadColumn(next, true);
        for (int previous = m_visibleCells.first()->index() - 1;
             previous >= 0 && columnX(previous) + m_cellsWidth[previous] > left; --previous)
            loadColumn(previous, false);
        return;
    }
    // Nothing loaded: the first column that meets the range, then its neighbours to the right.
    const auto first = std::upper_bound(m_cellsX.cbegin(), m_cellsX.cend(), left);
    // upper_bound finds the first column starting after left, and the one before it contains left.
    // Example: with x 0, 100, 300 and left 150, upper_bound gives 2, so index 1.
    int index = qMax(0, int(first - m_cellsX.cbegin()) - 1);
    for (; index < m_cellCount; ++index) {
        const double x = columnX(index);
        if (x >= right)
            break;
        // Skips columns that end at or before left, such as zero-width ones at that position.
        if (x + m_cellsWidth[index] > left)
            loadColumn(index, true);
    }
}

SWColumnViewCell *SWColumnView::cellAtPoint(QPointF point) const
{
    // Compares against the cells' integer geometry in view coordinates; the first match wins.
    for (SWColumnViewCell *cell : m_visibleCells) {
        if (QRectF(cell->geometry()).contains(point))
            return cell;
    }
    return nullptr;
}

void SWColumnView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutVisibleColumns();
}

void SWColumnView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Layout is skipped while hidden, so showing is the first chance to load columns.
    layoutVisibleColumns();
}

double SWColumnView::clampX(double x) const
{
    // When the content is narrower than the view, max equals min and the offset is pinned.
    // Example: content 1000, view 300 and insets of 20 give a range from −20 to 720.
    const double min = -m_inset.left();
    const double max = qMax(min, m_cellsWidthCount - width() + m_inset.right());
    return qBound(min, x, max);
}

void SWColumnView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The drag starts from wherever a running animation had moved the content.
    if (m_animation)
        m_animation->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    m_pressOffsetX = m_offset.x();
}

void SWColumnView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const double dx = event->position().x() - m_pressPos.x();
    // Below the platform drag distance a movement is still a tap. Once past it, the drag continues
    // even if the pointer returns.
    if (!m_dragging && qAbs(dx) < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Dragging right (dx > 0) lowers the offset and shows earlier columns.
    applyOffset(QPointF(clampX(m_pressOffsetX - dx), m_offset.y()));
}

void SWColumnView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        // A tap: the column under it is selected.
        if (SWColumnViewCell *cell = cellAtPoint(event->position())) {
            if (SWColumnViewDelegate *d = m_delegate.get())
                d->columnViewDidSelectIndex(this, cell->index());
        }
        return;
    }
    m_dragging = false;
    settle(m_pressOffsetX - m_offset.x());
}

void SWColumnView::settle(double movedBack)
{
    // movedBack > 0: the content moved right (towards earlier columns).
    if (!m_paging || width() <= 0) {
        // Without paging, or with zero width, there are no pages, so the scroll ends at once with
        // willDecelerate false.
        if (SWColumnViewDelegate *d = m_delegate.get())
            d->scrollViewDidEndDragging(this, false);
        didStopScrolling();
        return;
    }
    if (SWColumnViewDelegate *d = m_delegate.get())
        d->scrollViewDidEndDragging(this, true);
    const double page = width();
    const double start = m_pressOffsetX;
    // Takes the nearest page first. A swipe of at least a fifth of a page that would land back on
    // the start page turns one page instead. Example: page 300, start 600, dragged right by 80 to
    // 520. The nearest page is 600, which is the start, and 80 ≥ 60, so the target becomes 300.
    double target = qRound(m_offset.x() / page) * page;
    if (qAbs(movedBack) >= page * kSwipeFraction && qRound(start / page) * page == target)
        target += movedBack > 0 ? -page : page;
    target = clampX(target);
    settleAt(QPointF(target, m_offset.y()));
}

void SWColumnView::settleAt(QPointF to)
{
    const QPointF from = m_offset;
    // Always animated. On completion it reports the end of deceleration to the delegate and calls
    // didStopScrolling.
    m_animation = qobject_cast<QVariantAnimation *>(Animations::tween(
        this, true, kScrollDuration,
        [this, from, to](double t) { applyOffset(from + (to - from) * t); },
        [this] {
            if (SWColumnViewDelegate *d = m_delegate.get())
                d->scrollViewDidEndDecelerating(this);
            didStopScrolling();
        }));
}

void SWColumnView::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // Horizontal wheel movement wins; vertical movement is used only when there is none.
    const int delta = angle.x() != 0 ? angle.x() : angle.y();
    event->accept();
    if (!m_paging) {
        const QPoint pixels = event->pixelDelta();
        // Pixel deltas are used as they are. Otherwise half the angle delta is used, so a notch of
        // 120 moves 60 points.
        const double step = pixels.isNull() ? delta / 2.0 : (pixels.x() ? pixels.x() : pixels.y());
        applyOffset(QPointF(clampX(m_offset.x() - step), m_offset.y()));
        // Only the timer of the last event, firing 150 ms after it with nothing newer, reports
        // that scrolling stopped.
        const qint64 generation = ++m_wheelGeneration;
        Clock::singleShot(kWheelRest, this, [this, generation] {
            if (generation == m_wheelGeneration)
                didStopScrolling();
        });
        return;
    }
    // Paged: a notch of the wheel turns one page.
    m_wheelDelta += delta;
    if (qAbs(m_wheelDelta) < 120)
        return;
    const int pages = m_wheelDelta > 0 ? -1 : 1;
    m_wheelDelta = 0;
    // qMax keeps the page at least 1 wide, so an unsized view never divides by zero.
    const double page = qMax(1, width());
    settleAt(QPointF(clampX(qRound(m_offset.x() / page) * page + pages * page), m_offset.y()));
}
