/*
 * Lays out sections of rows that a data source describes. rebuildMetrics asks once per reload for
 * counts, titles and heights, and stores each row's top and height as running sums. layoutContent
 * then binary-searches those sums so that cells exist only for rows inside the viewport, with
 * headers and footers placed over them. Metrics are rebuilt when m_needsRebuild is set or the
 * viewport width differs from the width at the last build. Presses and taps arrive from ScrollView
 * in viewport coordinates and become content y by adding the offset.
 */
#include "platform/ui/table/tableview.h"

#include "platform/core/softassert.h"

#include <algorithm>

namespace {
// Grouped style fills both the viewport and its title views with this colour; the heights apply
// only when the delegate answers kAutomaticDimension.
const QColor kGroupedBackground(0xef, 0xef, 0xf4);
constexpr qreal kPlainTitleHeight = 22;
constexpr qreal kGroupedHeaderTitleHeight = 38;
constexpr qreal kGroupedFooterTitleHeight = 30;
constexpr qreal kGroupedGap = 10;
} // namespace

qreal TableViewDelegate::heightForRow(TableView *table, const IndexPath &)
{
    // A delegate that does not override this gets the table's setRowHeight value; with no delegate
    // at all, measureSection reads that value directly.
    return table->rowHeight();
}

qreal TableViewDelegate::heightForHeader(TableView *, int)
{
    // A negative answer makes measureSection pick the style's height from the section's title.
    return TableView::kAutomaticDimension;
}

qreal TableViewDelegate::heightForFooter(TableView *, int)
{
    return TableView::kAutomaticDimension;
}

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    QPalette pal = viewport()->palette();
    pal.setColor(
        QPalette::Window, style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    viewport()->setPalette(pal);
    // The start of any drag puts away a shown delete button.
    connect(this, &ScrollView::willBeginDragging, this, &TableView::hideDeleteConfirmation);
}

TableView::~TableView()
{
    // Cells are children of the viewport and go with it; nothing must call out any more.
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_needsRebuild = true;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    m_needsRebuild = true;
}

void TableView::reloadData()
{
    hideDeleteConfirmation();
    // Cells are put away before the rebuild, because their global rows may no longer mean the same
    // rows.
    enqueueAllCells();
    m_needsRebuild = true;
    rebuildMetrics();
    // A drag or animation is left alone so that its spring-back is not cut short; otherwise an
    // offset past the new end, and also past the top, is pulled back to the end.
    if (!isDragging() && !isAnimating()) {
        const qreal y = contentOffset().y();
        if (y > maxOffsetY() && y > minOffsetY())
            setContentOffset(QPointF(contentOffset().x(), maxOffsetY()));
    }
    layoutContent();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    return m_cells.dequeue(identifier);
}

int TableView::numberOfSections() const
{
    return int(m_sections.size());
}

int TableView::numberOfRows(int section) const
{
    return m_rows.count(section);
}

void TableView::rebuildMetrics()
{
    // Storing the width lets layoutContent notice a width change and rebuild.
    m_needsRebuild = false;
    m_layoutWidth = viewport()->width();
    // Title views on screen go back to the pool. Custom header and footer widgets are deleted, and
    // the fresh sections ask the delegate for them again.
    for (auto &[key, view] : m_visibleSupplementary) {
        if (auto *title = qobject_cast<TableViewHeaderFooterView *>(view)) {
            title->hide();
            m_titleViewPool.append(title);
        }
    }
    m_visibleSupplementary.clear();
    for (const Section &section : m_sections) {
        delete section.headerView.data();
        delete section.footerView.data();
    }
    m_sections.clear();
    m_rows.clear();
    m_rowTops.clear();
    m_rowHeights.clear();

    // A negative section count counts as none, and with no data source the content height is 0.
    const int sectionCount = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    m_sections.resize(size_t(sectionCount));
    qreal y = 0;
    for (int s = 0; s < sectionCount; ++s)
        y = measureSection(s, y);
    setContentSize(QSizeF(viewport()->width(), y));
    // A selection whose row no longer exists is dropped, so m_selected always names a real row.
    if (m_selected && m_rows.globalIndex(*m_selected) < 0)
        m_selected.reset();
}

// Callers reach this only with a data source set. For example, a plain section titled "A" with
// automatic header and footer and three 44-high rows starting at top 100 gets header 22, row tops
// 122, 166 and 210, footer 0 and bottom 254.
qreal TableView::measureSection(int s, qreal top)
{
    Section &section = m_sections[size_t(s)];
    const bool grouped = m_style == Style::Grouped;
    qreal y = top;
    section.top = y;
    const int rowCount = std::max(0, m_dataSource->numberOfRows(this, s));
    m_rows.append(rowCount);
    section.headerTitle = m_dataSource->titleForHeader(this, s);
    section.footerTitle = m_dataSource->titleForFooter(this, s);

    qreal header = m_delegate ? m_delegate->heightForHeader(this, s) : kAutomaticDimension;
    if (header < 0) {
        if (grouped)
            header = section.headerTitle.isEmpty() ? kGroupedGap : kGroupedHeaderTitleHeight;
        else
            header = section.headerTitle.isEmpty() ? 0 : kPlainTitleHeight;
    }
    qreal footer = m_delegate ? m_delegate->heightForFooter(this, s) : kAutomaticDimension;
    if (footer < 0) {
        if (grouped)
            footer = section.footerTitle.isEmpty() ? kGroupedGap : kGroupedFooterTitleHeight;
        else
            footer = section.footerTitle.isEmpty() ? 0 : kPlainTitleHeight;
    }
    section.headerHeight = header;
    section.footerHeight = footer;
    y += header;
    // No reserve here: one per section would defeat the vectors' doubling.
    for (int r = 0; r < rowCount; ++r) {
        qreal h = m_delegate ? m_delegate->heightForRow(this, {s, r}) : m_defaultRowHeight;
        // Negative heights become 0; zero-height rows never get a cell in layoutRows.
        h = std::max<qreal>(0, h);
        m_rowTops.push_back(y);
        m_rowHeights.push_back(h);
        y += h;
    }
    y += footer;
    section.bottom = y;
    return y;
}

void TableView::enqueueAllCells()
{
    m_cells.recycleAll();
    // The highlighted cell was just recycled, so its row no longer has a highlight.
    m_highlightedRow.reset();
}

std::optional<int> TableView::globalRowAt(qreal contentY) const
{
    // upper_bound finds the first row starting below contentY, so the row before it is the last
    // one starting at or above it. With tops 22 and 66 and heights 44, y 70 gives row 1, while y
    // 10 gives nothing because it lies in the header.
    auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), contentY);
    if (it == m_rowTops.begin())
        return std::nullopt;
    const int row = int(it - m_rowTops.begin()) - 1;
    if (contentY >= m_rowTops[size_t(row)] + m_rowHeights[size_t(row)])
        return std::nullopt; // in a header or footer
    return row;
}

QRectF TableView::rectForRow(const IndexPath &path) const
{
    const int row = m_rows.globalIndex(path);
    if (row < 0)
        return {};
    // The null rect returned above for a missing row is what scrollToRow checks for.
    return QRectF(0, m_rowTops[size_t(row)], viewport()->width(), m_rowHeights[size_t(row)]);
}

std::optional<IndexPath> TableView::indexPathForRowAt(QPoint viewportPos) const
{
    if (viewportPos.x() < 0 || viewportPos.x() >= viewport()->width())
        return std::nullopt;
    const auto row = globalRowAt(viewportPos.y() + contentOffset().y());
    if (!row)
        return std::nullopt;
    return m_rows.indexPath(*row);
}

TableViewCell *TableView::cellForRow(const IndexPath &path) const
{
    return m_cells.at(m_rows.globalIndex(path));
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    const auto row = m_cells.indexOf(cell);
    if (!row)
        return std::nullopt;
    return m_rows.indexPath(*row);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_cells.cells();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (const int row : m_cells.indices())
        paths.append(m_rows.indexPath(row));
    return paths;
}

void TableView::scrollToRow(const IndexPath &path, ScrollPosition position, bool animated)
{
    // Rebuilding here lets a scroll that directly follows a data change find the new row.
    if (m_needsRebuild)
        rebuildMetrics();
    const QRectF r = rectForRow(path);
    if (r.isNull())
        return;
    // The visible band excludes both insets. With bounds 600 and top inset 64, a row at 200
    // scrolled to Top gives offset 136, and Middle for a row centred at 500 gives 500 - 64 - 268 =
    // 168.
    const qreal visibleTop = contentOffset().y() + contentInset().top();
    const qreal visibleHeight = boundsHeight() - contentInset().top() - contentInset().bottom();
    qreal y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - contentInset().top();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - contentInset().top() - visibleHeight / 2;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - contentInset().top() - visibleHeight;
        break;
    // None scrolls only when the row is partly hidden, by the least distance that shows its nearer
    // edge.
    case ScrollPosition::None:
        if (r.top() < visibleTop)
            y = r.top() - contentInset().top();
        else if (r.bottom() > visibleTop + visibleHeight)
            y = r.bottom() - contentInset().top() - visibleHeight;
        break;
    }
    // Clamping keeps the target inside the rest range, never in the rubber band.
    y = std::clamp(y, minOffsetY(), maxOffsetY());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRow(const IndexPath &path, ScrollPosition position)
{
    if (m_rows.globalIndex(path) < 0)
        return;
    // At most one row is selected. A cell off screen gets its selected state later, in
    // requestCell.
    if (m_selected && *m_selected != path)
        deselectRow(*m_selected);
    m_selected = path;
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(true);
    if (position != ScrollPosition::None)
        scrollToRow(path, position);
}

void TableView::deselectRow(const IndexPath &path)
{
    // Only the currently selected path can be deselected; any other path is ignored.
    if (m_selected != path)
        return;
    m_selected.reset();
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(false);
}

void TableView::handlePress(QPoint viewportPos)
{
    // An old highlight goes first, so a new press never leaves two rows lit.
    clearHighlight();
    // While a delete button is shown, a press lights nothing, because the following tap only hides
    // the button.
    if (!m_allowsSelection || m_deleteRow)
        return;
    const auto row = globalRowAt(viewportPos.y() + contentOffset().y());
    if (!row)
        return;
    TableViewCell *cell = m_cells.at(*row);
    if (!cell)
        return;
    m_highlightedRow = *row;
    cell->setHighlighted(true);
}

void TableView::handlePressCancelled()
{
    clearHighlight();
}

void TableView::clearHighlight()
{
    if (!m_highlightedRow)
        return;
    if (TableViewCell *cell = m_cells.at(*m_highlightedRow))
        cell->setHighlighted(false);
    m_highlightedRow.reset();
}

void TableView::handleTap(QPoint viewportPos)
{
    clearHighlight();
    // A tap beside a shown delete button only puts it away.
    if (m_deleteRow) {
        hideDeleteConfirmation();
        return;
    }
    if (!m_allowsSelection)
        return;
    const auto path = indexPathForRowAt(viewportPos);
    if (!path)
        return;
    // The table selects first, then tells the delegate, then emits the signal, so both observers
    // see the new selection.
    selectRow(*path);
    if (m_delegate)
        m_delegate->didSelectRow(this, *path);
    emit didSelectRow(*path);
}

void TableView::layoutContent()
{
    // A width change rebuilds everything, since the content size and row rects are taken from the
    // viewport width.
    if (m_needsRebuild || m_layoutWidth != viewport()->width()) {
        enqueueAllCells();
        rebuildMetrics();
    }
    const qreal top = contentOffset().y();
    // The band [top, bottom) is the viewport in content coordinates.
    const qreal bottom = top + boundsHeight();
    layoutRows(top, bottom);
    layoutSupplementary(top, bottom);
}

void TableView::layoutRows(qreal top, qreal bottom)
{
    // Rows on screen: from the last row starting at or above `top` while rows start above
    // `bottom`. Zero-height rows are skipped.
    int first = int(std::upper_bound(m_rowTops.begin(), m_rowTops.end(), top) - m_rowTops.begin());
    // With tops 0, 60 and 120 (row 0 is 44 high, then a footer and a header) and top 50, first
    // becomes 0. onScreen then drops row 0 because it ends at 44, at or above the band.
    first = std::max(0, first - 1);
    int last
        = int(std::lower_bound(m_rowTops.begin(), m_rowTops.end(), bottom) - m_rowTops.begin());
    auto onScreen = [&](int row) {
        return row >= first && row < last && m_rowHeights[size_t(row)] > 0
            && m_rowTops[size_t(row)] + m_rowHeights[size_t(row)] > top;
    };

    // A highlighted row that scrolls away loses its highlight with its cell.
    if (m_highlightedRow && !onScreen(*m_highlightedRow))
        m_highlightedRow.reset();
    const int width = viewport()->width();
    m_cells.layout(
        first, last, onScreen, [this](int row) { return requestCell(row); },
        [&](int row) {
            // Rows are placed by converting their content top to viewport coordinates and
            // rounding; cells span the full viewport width.
            const QPointF pos = viewportPoint(QPointF(0, m_rowTops[size_t(row)]));
            return QRect(0, qRound(pos.y()), width, qRound(m_rowHeights[size_t(row)]));
        });
}

TableViewCell *TableView::requestCell(int row)
{
    ZT_ASSERT(m_dataSource, return nullptr);
    const IndexPath path = m_rows.indexPath(row);
    TableViewCell *cell = m_dataSource->cellForRow(this, path);
    ZT_ASSERT(cell, return nullptr);
    m_cells.adopt(row, cell, viewport());
    // A dequeued cell may still hold another row's state, so selection is set from m_selected and
    // any highlight is cleared before the delegate sees the cell.
    cell->setSelected(m_selected == path);
    cell->setHighlighted(false);
    if (m_delegate)
        m_delegate->willDisplayCell(this, cell, path);
    return cell;
}

QWidget *TableView::supplementaryView(int s, bool header)
{
    Section &section = m_sections[size_t(s)];
    QPointer<QWidget> &custom = header ? section.headerView : section.footerView;
    bool &asked = header ? section.askedHeaderView : section.askedFooterView;
    // The delegate is asked once per section per rebuild, even when it returns no widget, so
    // scrolling never asks again.
    if (!asked) {
        asked = true;
        if (m_delegate)
            custom
                = header ? m_delegate->viewForHeader(this, s) : m_delegate->viewForFooter(this, s);
        if (custom)
            custom->setParent(viewport());
    }
    if (custom)
        return custom;
    const QString &title = header ? section.headerTitle : section.footerTitle;
    // Without a custom widget, plain style shows nothing for an empty title, while grouped style
    // still shows an empty title view as the gap.
    if (title.isEmpty() && m_style == Style::Plain)
        return nullptr;
    TableViewHeaderFooterView *view
        = m_titleViewPool.isEmpty() ? nullptr : m_titleViewPool.takeLast();
    if (!view)
        view = new TableViewHeaderFooterView(viewport());
    view->setText(title);
    if (m_style == Style::Grouped)
        view->setBackgroundColor(kGroupedBackground);
    return view;
}

void TableView::layoutSupplementary(qreal top, qreal bottom)
{
    // Sections that reach into the visible band.
    auto firstIt = std::upper_bound(m_sections.begin(), m_sections.end(), top,
        [](qreal y, const Section &s) { return y < s.bottom; });
    const int first = int(firstIt - m_sections.begin());
    std::map<int, QWidget *> shown;
    const int width = viewport()->width();
    const qreal stickTop = top + contentInset().top();
    for (int s = first; s < numberOfSections() && m_sections[size_t(s)].top < bottom; ++s) {
        const Section &section = m_sections[size_t(s)];
        for (const bool header : {true, false}) {
            const qreal height = header ? section.headerHeight : section.footerHeight;
            if (height <= 0)
                continue;
            qreal y = header ? section.top : section.bottom - height;
            // Plain tables keep the header of the section at the top pinned there until the
            // next section pushes it away.
            if (header && m_style == Style::Plain)
                y = std::min(std::max(y, stickTop), section.bottom - section.footerHeight - height);
            if (y + height <= top || y >= bottom)
                continue;
            const int key = s * 2 + (header ? 0 : 1);
            QWidget *view = nullptr;
            // A view already on screen under this key is reused. Taking it out of the old map
            // leaves only the views that went off screen.
            if (auto it = m_visibleSupplementary.find(key); it != m_visibleSupplementary.end()) {
                view = it->second;
                m_visibleSupplementary.erase(it);
            } else {
                view = supplementaryView(s, header);
            }
            if (!view)
                continue;
            shown.emplace(key, view);
            view->setGeometry(0, qRound(y - top), width, qRound(height));
            view->show();
            // Raising keeps headers and footers above the cells they overlap.
            view->raise();
        }
    }
    // Views no longer shown are hidden; title views return to the pool, while custom ones stay
    // with their section.
    for (auto &[key, view] : m_visibleSupplementary) {
        view->hide();
        if (auto *title = qobject_cast<TableViewHeaderFooterView *>(view))
            m_titleViewPool.append(title);
    }
    m_visibleSupplementary = std::move(shown);
}
