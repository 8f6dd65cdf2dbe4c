/*
 * Lays items out as a flow, section by section, in lines that wrap at the viewport width, and
 * keeps cells only for items in view. rebuildMetrics() turns the data source counts and delegate
 * sizes into one flat list of item frames and a list of lines sorted by top. layoutContent()
 * rebuilds these when flagged or when the width changes, then binary-searches the lines for the
 * visible range and has the cell pool place or request cells. Items use a global index across
 * sections, mapped to and from IndexPath by m_items. Selection and highlight are kept as paths and
 * applied to whichever cell holds them.
 */
#include "platform/ui/table/collectionview.h"

#include "platform/core/softassert.h"

#include <algorithm>

QSizeF CollectionViewDelegate::sizeForItem(CollectionView *view, const IndexPath &)
{
    // The default size for every item is the layout's fixed item size.
    return view->layout().itemSize;
}

CollectionView::CollectionView(const CollectionFlowLayout &layout, QWidget *parent)
    : ScrollView(parent)
    , m_layout(layout)
{ }

CollectionView::~CollectionView()
{
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void CollectionView::setLayout(const CollectionFlowLayout &layout)
{
    m_layout = layout;
    m_needsRebuild = true;
    // A new layout is applied at once, unlike the data source and delegate setters.
    layoutContent();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // Only flags the rebuild; it happens in the next layoutContent().
    m_needsRebuild = true;
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_delegate = delegate;
    m_needsRebuild = true;
}

void CollectionView::reloadData()
{
    // Cells return to the pool before the metrics are rebuilt, so the data source's dequeue calls
    // can reuse them.
    m_cells.recycleAll();
    m_needsRebuild = true;
    layoutContent();
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier)
{
    return m_cells.dequeue(identifier);
}

int CollectionView::numberOfItems(int section) const
{
    return m_items.count(section);
}

void CollectionView::rebuildMetrics()
{
    m_needsRebuild = false;
    // The width is remembered so layoutContent() can tell when a resize needs new lines.
    m_layoutWidth = viewport()->width();
    m_items.clear();
    m_itemFrames.clear();
    m_lines.clear();

    // Negative counts from the data source are treated as zero.
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    const qreal left = m_layout.sectionInset.left();
    const qreal right = m_layoutWidth - m_layout.sectionInset.right();
    qreal y = 0;
    int item = 0;
    for (int s = 0; s < sections; ++s) {
        const int count = std::max(0, m_dataSource->numberOfItems(this, s));
        m_items.append(count);
        y += m_layout.sectionInset.top();
        // A line starts with height 0 and an empty item range at the current global index.
        Line line {y, 0, item, item};
        qreal x = left;
        for (int i = 0; i < count; ++i, ++item) {
            const QSizeF size
                = m_delegate ? m_delegate->sizeForItem(this, {s, i}) : m_layout.itemSize;
            // A new line when this item does not fit after the previous one (a line always
            // takes at least one item, however wide).
            if (line.endItem > line.firstItem && x + size.width() > right) {
                m_lines.push_back(line);
                // The next line starts below this line's tallest item, plus the line spacing.
                y = line.top + line.height + m_layout.minimumLineSpacing;
                line = Line {y, 0, item, item};
                x = left;
            }
            // Items in a line share its top; a shorter item is not centred vertically.
            m_itemFrames.emplace_back(x, y, size.width(), size.height());
            line.height = std::max(line.height, size.height());
            line.endItem = item + 1;
            // Example: width 320, side insets 10, item width 90, spacing 10. Items start at x 10,
            // 110 and 210; the fourth would end at 310 + 90 = 400, past 310, so it wraps.
            x += size.width() + m_layout.minimumInteritemSpacing;
        }
        // An empty section adds no line, only its insets; the bottom inset follows the last line
        // without line spacing.
        if (line.endItem > line.firstItem) {
            m_lines.push_back(line);
            y = line.top + line.height;
        }
        y += m_layout.sectionInset.bottom();
    }
    setContentSize(QSizeF(m_layoutWidth, y));
}

QRectF CollectionView::rectForItem(const IndexPath &path) const
{
    const int item = m_items.globalIndex(path);
    // An invalid path gives a null rect.
    return item < 0 ? QRectF() : m_itemFrames[size_t(item)];
}

std::optional<IndexPath> CollectionView::indexPathForItemAt(QPoint viewportPos) const
{
    const QPointF p = QPointF(viewportPos) + contentOffset();
    // Finds the last line whose top is at or above the point. A point in a gap between lines lands
    // on the line above and matches no frame.
    auto it = std::upper_bound(
        m_lines.begin(), m_lines.end(), p.y(), [](qreal y, const Line &l) { return y < l.top; });
    if (it == m_lines.begin())
        return std::nullopt;
    --it;
    for (int i = it->firstItem; i < it->endItem; ++i)
        if (m_itemFrames[size_t(i)].contains(p))
            return m_items.indexPath(i);
    return std::nullopt;
}

CollectionViewCell *CollectionView::cellForItem(const IndexPath &path) const
{
    return m_cells.at(m_items.globalIndex(path));
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    return m_cells.cells();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> paths;
    for (const int item : m_cells.indices())
        paths.append(m_items.indexPath(item));
    return paths;
}

void CollectionView::selectItem(const IndexPath &path)
{
    if (m_items.globalIndex(path) < 0)
        return;
    // Selection is single: choosing another path first deselects the old one.
    if (m_selected && *m_selected != path)
        deselectItem(*m_selected);
    m_selected = path;
    // An item with no cell in view keeps only the path; requestCell() applies it when a cell
    // arrives.
    if (auto *cell = cellForItem(path))
        cell->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath &path)
{
    // Only the selected path can be deselected; any other call does nothing.
    if (m_selected != path)
        return;
    m_selected.reset();
    if (auto *cell = cellForItem(path))
        cell->setSelected(false);
}

void CollectionView::handlePress(QPoint viewportPos)
{
    // A new press first ends any earlier highlight, including its unhighlight callback.
    clearHighlight();
    const auto path = indexPathForItemAt(viewportPos);
    if (!path)
        return;
    m_highlighted = path;
    if (CollectionViewCell *cell = cellForItem(*path))
        cell->setHighlighted(true);
    if (m_delegate)
        m_delegate->didHighlightItem(this, *path);
}

void CollectionView::handlePressCancelled()
{
    clearHighlight();
}

void CollectionView::clearHighlight()
{
    if (!m_highlighted)
        return;
    // The highlight is cleared before the cell and the delegate are told.
    const IndexPath path = *m_highlighted;
    m_highlighted.reset();
    if (CollectionViewCell *cell = cellForItem(path))
        cell->setHighlighted(false);
    if (m_delegate)
        m_delegate->didUnhighlightItem(this, path);
}

void CollectionView::handleTap(QPoint viewportPos)
{
    // A tap ends the highlight, selects the item, then tells the delegate and emits the signal, in
    // that order.
    clearHighlight();
    const auto path = indexPathForItemAt(viewportPos);
    if (!path)
        return;
    selectItem(*path);
    if (m_delegate)
        m_delegate->didSelectItem(this, *path);
    emit didSelectItem(*path);
}

CollectionViewCell *CollectionView::requestCell(int item)
{
    ZT_ASSERT(m_dataSource, return nullptr);
    const IndexPath path = m_items.indexPath(item);
    CollectionViewCell *cell = m_dataSource->cellForItem(this, path);
    ZT_ASSERT(cell, return nullptr);
    m_cells.adopt(item, cell, viewport());
    // Set every time, because a reused cell may carry the selection state of the item it last
    // showed.
    cell->setSelected(m_selected == path);
    return cell;
}

void CollectionView::layoutContent()
{
    // A resize changes where lines wrap, so it forces the same full rebuild as reloadData().
    if (m_needsRebuild || m_layoutWidth != viewport()->width()) {
        m_cells.recycleAll();
        rebuildMetrics();
    }
    const qreal top = contentOffset().y();
    const qreal bottom = top + boundsHeight();
    // Lines that reach into [top, bottom).
    auto firstLine = std::upper_bound(m_lines.begin(), m_lines.end(), top,
        [](qreal y, const Line &l) { return y < l.top + l.height; });
    // endLine is the first line whose top is at or below the visible bottom.
    auto endLine = std::lower_bound(
        m_lines.begin(), m_lines.end(), bottom, [](const Line &l, qreal y) { return l.top < y; });
    const int first = firstLine == m_lines.end() ? 0 : firstLine->firstItem;
    // Example: with lines holding items 0-3, 4-7 and 8-11, a view showing only the middle line
    // gives first 4 and end 8. When no line is in view, end equals first and no cell is requested.
    const int end = firstLine >= endLine ? first : (endLine - 1)->endItem;
    auto onScreen = [&](int item) {
        if (item < first || item >= end)
            return false;
        const QRectF &r = m_itemFrames[size_t(item)];
        // Within the visible lines, an item counts only if its own frame overlaps the band, since
        // short items in a tall line may not.
        return r.bottom() > top && r.top() < bottom;
    };
    m_cells.layout(
        first, end, onScreen, [this](int item) { return requestCell(item); },
        [this](int item) {
            const QRectF &r = m_itemFrames[size_t(item)];
            // Each frame is moved into the viewport by viewportPoint() and rounded to whole
            // pixels.
            return QRectF(viewportPoint(r.topLeft()), r.size()).toRect();
        });
}
