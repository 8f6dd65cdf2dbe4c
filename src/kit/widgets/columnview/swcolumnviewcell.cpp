/*
 * The reuse identifier is fixed at construction; the column index stays −1 until a view sets it.
 */
#include "kit/widgets/columnview/swcolumnviewcell.h"

SWColumnViewCell::SWColumnViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{ }
