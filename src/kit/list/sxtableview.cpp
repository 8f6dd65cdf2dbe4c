/*
 * Sets up the kit's table with its scroll indicator hidden and the viewport's window colour white.
 */
#include "kit/list/sxtableview.h"

SXTableView::SXTableView(Style style, QWidget *parent)
    : TableView(style, parent)
{
    setShowsVerticalScrollIndicator(false);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
}
