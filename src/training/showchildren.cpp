/*
 * Shows only the direct children of a screen. It skips any child whose shown or hidden state was
 * set explicitly, and any child that is a window of its own.
 */
#include "training/showchildren.h"

#include <QWidget>

void showMadeChildren(QWidget *screen)
{
    const auto children = screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide) && !child->isWindow())
            child->show();
}
