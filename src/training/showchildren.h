#pragma once

class QWidget;

// Shows the direct children of `screen` that nobody hid on purpose. A screen that loads while it
// is already on screen (the first screen of a stack loads when the window appears) must show the
// widgets it made then; Qt shows new children only with a parent that is not yet visible.
void showMadeChildren(QWidget *screen);
