#include "kit/list/uitableview_makecell.h"

#include "platform/ui/table/tableview.h"

SXTableViewCell *dequeueReusableCell(
    TableView *table, const SXCellClass &clazz, const QString &identifier)
{
    if (table) {
        if (auto *cell = qobject_cast<SXTableViewCell *>(table->dequeueReusableCell(identifier)))
            return cell;
    }
    return clazz.isValid() ? clazz.make(identifier) : nullptr;
}
