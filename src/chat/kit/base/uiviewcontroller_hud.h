#pragma once

#include <QString>

class HintIndicator;
class QWidget;

// Busy indicators and short hints for any screen of the chat kit.

// Shows a busy indicator with `hint` over `view` and keeps it as the screen's HUD (an earlier
// one stays on show until it is hidden by other means).
HintIndicator *showHudInView(QWidget *screen, QWidget *view, const QString &hint);
// The indicator shown last by showHudInView() on `screen` while it is still on show.
HintIndicator *hud(const QWidget *screen);
// Hides the screen's HUD; nothing when there is none.
void hideHud(QWidget *screen);

// A text that shows for 2 seconds 180 points below the middle of the key window (plus
// `yOffset`), letting touches pass; every call shows a hint of its own.
HintIndicator *showHint(const QString &text, float yOffset = 0);
