/*
 * Creates a QLabel owned by parent that always shows plain text, in the style font of the given
 * size. The WindowText palette colour is set only for a valid colour; otherwise the label keeps
 * its inherited palette.
 */
#include "training/text/plainlabel.h"

#include "platform/ui/style.h"

#include <QLabel>

QLabel *plainLabel(QWidget *parent, int fontSize, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(::Style::font(fontSize));
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}
