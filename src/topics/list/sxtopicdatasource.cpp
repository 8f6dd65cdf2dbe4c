#include "topics/list/sxtopicdatasource.h"

#include "topics/list/qdtopiccell.h"

// Only QDTopicCell rows get a bottom line, with its inset cleared; every other row, such as the
// footer, gets none.
void SXTopicDataSource::onCreateCell(
    SXTableView *table, SXTableViewCell *cell, const IndexPath &path)
{
    SXTableViewDataSource::onCreateCell(table, cell, path);
    const bool content = qobject_cast<QDTopicCell *>(cell) != nullptr;
    cell->setShowBottomLine(content);
    if (content)
        cell->setBottomLineInset({});
}
