#pragma once

#include "kit/list/sxcellobj.h"

class TableView;

// A queued cell of the identifier from `table`, else a new cell of `clazz` with it.
SXTableViewCell *dequeueReusableCell(
    TableView *table, const SXCellClass &clazz, const QString &identifier);

// The same with the class's name as the identifier.
template<class Cell> Cell *dequeueReusableCellWithClass(TableView *table)
{
    const SXCellClass clazz = SXCellClass::of<Cell>();
    return static_cast<Cell *>(dequeueReusableCell(table, clazz, clazz.name));
}
