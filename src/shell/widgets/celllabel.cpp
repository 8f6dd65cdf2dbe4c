#include "shell/widgets/celllabel.h"

#include "platform/ui/style.h"

#include <QLabel>

QLabel *makeCellLabel(QWidget *cell, int fontSize, const QColor &color, bool bold)
{
    auto *label = new QLabel(cell);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Style::font(fontSize, bold));
    // A style sheet, because the cell hands its own palette to its children.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}
