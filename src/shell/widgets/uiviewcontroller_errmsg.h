#pragma once

#include <QString>

class QDErrorView;
class QWidget;

// The full-size placeholder of a screen whose list is empty or failed to load. A screen has at
// most one; it is made on the first showError() and kept (hidden) after hideError().

// Shows the placeholder over the whole screen, in front of everything else, with `text`. A
// screen (ViewController) with its placeholder up counts as loaded.
void showError(QWidget *screen, const QString &text);
// Hides the placeholder when there is one; a screen that never showed one is left alone.
void hideError(QWidget *screen);
// The screen's placeholder, or nullptr before the first showError() (tests and screens).
QDErrorView *errorView(const QWidget *screen);
