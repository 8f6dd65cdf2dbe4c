#pragma once

#include "platform/ui/table/tableview.h"

// The table of the kit's list screens: no scroll indicator and a white background (cells draw
// their own separator lines). Plain unless a style is given.
class SXTableView final : public TableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXTableView)
public:
    explicit SXTableView(Style style = Style::Plain, QWidget *parent = nullptr);
};
