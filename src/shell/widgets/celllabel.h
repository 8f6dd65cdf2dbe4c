#pragma once

#include <QColor>

class QLabel;
class QWidget;

// A label of a list cell that shows a server's text: plain text (never read as markup) in the
// system font of `fontSize` points and `color`.
QLabel *makeCellLabel(QWidget *cell, int fontSize, const QColor &color, bool bold = false);
