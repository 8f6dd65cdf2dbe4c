/*
 * Serves a table from sections of cell objects: counts from the sections, a height from the row's
 * cell class at the viewport's width, and cells dequeued by identifier or made fresh. Cell actions
 * go from each cell to this data source, then on to its own delegate with the table added.
 */
#include "kit/list/sxtableviewdatasource.h"

#include "kit/list/sxtableview.h"
#include "platform/core/softassert.h"

SXTableViewDataSource::SXTableViewDataSource(SXTableView *table, QObject *parent)
    : QObject(parent)
    , m_table(table)
{
    if (table)
        table->setDataSource(this);
}

SXTableViewDataSource::~SXTableViewDataSource()
{
    m_delegate.clear();
    if (m_table && m_table->dataSource() == this)
        m_table->setDataSource(nullptr);
}

const SXCellObj *SXTableViewDataSource::objectAtIndexPath(const IndexPath &path) const
{
    // Both levels are bounds-checked, so an index path outside the current sections answers
    // nullptr instead of reading past the lists.
    if (path.section < 0 || path.section >= m_objs.size())
        return nullptr;
    const auto &rows = m_objs[path.section];
    if (path.row < 0 || path.row >= rows.size())
        return nullptr;
    return &rows[path.row];
}

QVariant SXTableViewDataSource::extForCellAtIndexPath(const IndexPath &) const
{
    return {};
}

qreal SXTableViewDataSource::heightForCellAtIndexPath(const IndexPath &path) const
{
    const SXCellObj *obj = objectAtIndexPath(path);
    // A missing row, or a class lacking make or heightForContent, gives height 0.
    ZT_ASSERT(obj && obj->clazz.isValid(), return 0);
    // Without a table the height is asked for with width 0.
    const qreal width = m_table ? m_table->viewport()->width() : 0;
    return obj->clazz.heightForContent(obj->content, width, extForCellAtIndexPath(path));
}

int SXTableViewDataSource::numberOfRows(TableView *, int section)
{
    return section >= 0 && section < m_objs.size() ? int(m_objs[section].size()) : 0;
}

TableViewCell *SXTableViewDataSource::cellForRow(TableView *, const IndexPath &path)
{
    const SXCellObj *obj = objectAtIndexPath(path);
    ZT_ASSERT(obj && obj->clazz.isValid() && m_table, return nullptr);
    auto *cell = static_cast<SXTableViewCell *>(m_table->dequeueReusableCell(obj->identifier));
    if (!cell) {
        cell = obj->clazz.make(obj->identifier);
        // onCreateCell runs only for new cells and onConfigCell for every row; setContent comes
        // last so it sees the configured cell.
        onCreateCell(m_table, cell, path);
    }
    cell->setIndexPath(path);
    onConfigCell(m_table, cell, path);
    cell->setContent(obj->content, extForCellAtIndexPath(path));
    return cell;
}

void SXTableViewDataSource::onCreateCell(SXTableView *, SXTableViewCell *cell, const IndexPath &)
{
    cell->setShowBottomLine(true);
    cell->setBottomLinePadding(8);
}

void SXTableViewDataSource::onConfigCell(SXTableView *, SXTableViewCell *cell, const IndexPath &)
{
    cell->setDelegate(this);
}

void SXTableViewDataSource::sxCell(
    SXTableViewCell *cell, const QByteArray &action, const QVariantList &objs)
{
    if (auto *delegate = m_delegate.get())
        delegate->sxtableView(m_table, cell, action, objs);
}
