#pragma once

class QLabel;
class QWidget;

namespace UILabelFactory {

// A new label with a clear background (nothing painted behind its text). It shows its text as
// plain text: labels made here often carry a server's text.
QLabel *defaultLb(QWidget *parent = nullptr);

} // namespace UILabelFactory
