#pragma once

#include <QColor>

class QLabel;
class QWidget;

// A label for texts that come from the server: plain text only, in the app's font of that size
// and, where given, that colour.
QLabel *plainLabel(QWidget *parent, int fontSize, const QColor &color = {});
