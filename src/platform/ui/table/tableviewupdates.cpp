// Row insertions, deletions and reloads, and sections added at the end, that keep the heights
// of the other rows.
#include "platform/ui/table/tableview.h"

#include <algorithm>

// Yields the sorted, distinct rows of `paths` only when an incremental update fits: the layout is
// current, a data source exists, layout and data source both have one section, and the new row
// count equals the old plus `added` (5 rows and 2 inserted paths must now report 7). Any other
// case gives nullopt, which the caller turns into a full reload.
std::optional<std::vector<int>> TableView::singleSectionRows(
    const QList<IndexPath> &paths, int added)
{
    if (m_needsRebuild || !m_dataSource || m_sections.size() != 1
        || m_dataSource->numberOfSections(this) != 1)
        return std::nullopt;
    const int before = m_rows.count(0);
    const int after = std::max(0, m_dataSource->numberOfRows(this, 0));
    if (after != before + added)
        return std::nullopt;
    std::vector<int> rows;
    rows.reserve(size_t(paths.size()));
    for (const IndexPath &path : paths) {
        if (path.section != 0)
            return std::nullopt;
        rows.push_back(path.row);
    }
    // The callers' single passes and rows->front() rely on this ascending order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() != size_t(paths.size()))
        return std::nullopt; // a row named twice
    return rows;
}

// Shared start of the three row updates. Valid rows lie below the old count plus any added rows:
// with 5 rows and 2 inserts, rows 0 to 6. A failed check reloads everything and returns nullopt,
// as does an empty list, so the caller then does nothing.
std::optional<std::vector<int>> TableView::beginRowUpdate(const QList<IndexPath> &paths, int added)
{
    const auto rows = singleSectionRows(paths, added);
    const int limit = m_rows.count(0) + std::max(0, added);
    if (!rows || (!rows->empty() && (rows->front() < 0 || rows->back() >= limit))) {
        reloadData();
        return std::nullopt;
    }
    if (rows->empty())
        return std::nullopt;
    // The delete button's stored row may no longer name the same row.
    hideDeleteConfirmation();
    enqueueAllCells(); // rows after the first one updated move to new indices
    return rows;
}

// Tops above `row` stay as they are; restacking starts at the previous row's bottom, or at the
// header's bottom when `row` is 0 or past the list. The section bottom, stored row count and
// content size then follow the new heights.
void TableView::restackRowsFrom(int row)
{
    Section &section = m_sections.front();
    qreal y = section.top + section.headerHeight;
    if (row > 0 && size_t(row) <= m_rowTops.size())
        y = m_rowTops[size_t(row - 1)] + m_rowHeights[size_t(row - 1)];
    else
        row = 0;
    for (size_t r = size_t(row); r < m_rowHeights.size(); ++r) {
        m_rowTops[r] = y;
        y += m_rowHeights[r];
    }
    section.bottom = y + section.footerHeight;
    m_rows.clear();
    m_rows.append(int(m_rowHeights.size()));
    setContentSize(QSizeF(viewport()->width(), section.bottom));
}

void TableView::showUpdatedRows()
{
    // The offset is pulled back only when it lies past both limits and no drag or animation is
    // running.
    if (!isDragging() && !isAnimating()) {
        const qreal y = contentOffset().y();
        if (y > maxOffsetY() && y > minOffsetY())
            setContentOffset(QPointF(contentOffset().x(), maxOffsetY()));
    }
    layoutContent();
}

void TableView::insertRows(const QList<IndexPath> &paths)
{
    const auto rows = beginRowUpdate(paths, int(paths.size()));
    if (!rows)
        return;
    // One pass over the heights, so a block of rows at the top of a long list costs one move
    // of the others, not one per row.
    std::vector<qreal> heights;
    heights.reserve(m_rowHeights.size() + rows->size());
    auto kept = m_rowHeights.cbegin();
    // Rows are final indices in ascending order, so `before` counts the old heights to copy first:
    // old [a,b,c] with rows {0,2} gives [n0], then [n0,a,n2], then [n0,a,n2,b,c].
    for (int row : *rows) {
        const auto before = size_t(row) - heights.size();
        heights.insert(heights.end(), kept, kept + qsizetype(before));
        kept += qsizetype(before);
        const qreal h = m_delegate ? m_delegate->heightForRow(this, {0, row}) : m_defaultRowHeight;
        heights.push_back(std::max<qreal>(0, h));
    }
    heights.insert(heights.end(), kept, m_rowHeights.cend());
    m_rowHeights.swap(heights);
    m_rowTops.resize(m_rowHeights.size());
    // A selection at or after the first changed row is cleared rather than shifted.
    if (m_selected && m_selected->row >= rows->front())
        m_selected.reset();
    restackRowsFrom(rows->front());
    showUpdatedRows();
}

void TableView::removeRows(const QList<IndexPath> &paths)
{
    const auto rows = beginRowUpdate(paths, -int(paths.size()));
    if (!rows)
        return;
    // Erasing from the highest row down keeps the lower indices valid.
    for (auto it = rows->rbegin(); it != rows->rend(); ++it) {
        m_rowHeights.erase(m_rowHeights.begin() + *it);
        m_rowTops.erase(m_rowTops.begin() + *it);
    }
    if (m_selected && m_selected->row >= rows->front())
        m_selected.reset();
    restackRowsFrom(rows->front());
    showUpdatedRows();
}

void TableView::reloadRows(const QList<IndexPath> &paths)
{
    const auto rows = beginRowUpdate(paths, 0);
    if (!rows)
        return;
    for (int row : *rows) {
        const qreal h = m_delegate ? m_delegate->heightForRow(this, {0, row}) : m_defaultRowHeight;
        m_rowHeights[size_t(row)] = std::max<qreal>(0, h);
    }
    restackRowsFrom(rows->front());
    showUpdatedRows();
}

void TableView::appendSections(int count)
{
    const int before = int(m_sections.size());
    if (count <= 0)
        return;
    // The fast path needs a current layout at the same width and exactly `count` new sections from
    // the data source; existing sections keep their measurements and each new one is measured from
    // the previous section's bottom.
    if (m_needsRebuild || !m_dataSource || m_layoutWidth != viewport()->width()
        || m_dataSource->numberOfSections(this) != before + count) {
        reloadData();
        return;
    }
    // Rows keep their global indices, so the cells on screen stay where they are.
    m_sections.resize(size_t(before + count));
    qreal y = before > 0 ? m_sections[size_t(before - 1)].bottom : 0;
    for (int s = before; s < before + count; ++s)
        y = measureSection(s, y);
    setContentSize(QSizeF(viewport()->width(), y));
    showUpdatedRows();
}
