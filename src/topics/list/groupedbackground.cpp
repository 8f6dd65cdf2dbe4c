#include "topics/list/groupedbackground.h"

#include "platform/ui/style.h"
#include "platform/ui/table/tableview.h"

void setGroupedBackground(TableView *table)
{
    QWidget *viewport = table->viewport();
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, Style::groupedBackgroundColor());
    viewport->setPalette(palette);
    viewport->setAutoFillBackground(true);
}
