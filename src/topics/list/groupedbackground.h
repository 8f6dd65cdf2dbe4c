#pragma once

class TableView;

// Gives a board table the grouped-table background between its sections. A palette, not a
// style sheet: a sheet would reach every label of every row.
void setGroupedBackground(TableView *table);
