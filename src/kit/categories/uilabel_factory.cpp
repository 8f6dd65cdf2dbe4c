/*
 * Builds QLabel widgets with a transparent background and plain-text format.
 */
#include "kit/categories/uilabel_factory.h"

#include <QLabel>

namespace UILabelFactory {

QLabel *defaultLb(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_NoSystemBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    label->setPalette(palette);
    // Plain text keeps markup in the text from being rendered, which Qt's default automatic format
    // detection would do.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace UILabelFactory
