#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

// A control's touch area moved in or out from its bounds by edge insets (top, left, bottom,
// right, in points): positive insets shrink the area, negative ones widen it. The insets apply
// only while they are not all zero and the control is enabled and not hidden; otherwise the
// control's own bounds count.
//
// Qt widgets have no per-widget hit test to override, so setting insets installs a mouse filter:
// - presses on the control outside the shrunk area are passed on to the widget underneath (the
//   parent), as if they had missed the control;
// - presses on the parent in the widened band around the control are handed to the control
//   (with the point moved onto its edge), so a button clicks there. Widening therefore works
//   within the parent's area, and only where no sibling widget takes the press first.
namespace UIControlExtendHitArea {

// Zero insets (the default) remove the filter.
void setHitTestEdgeInsets(QWidget *control, const QMargins &insets);
QMargins hitTestEdgeInsets(const QWidget *control); // zero when never set

// Whether `point` (in the control's coordinates) counts as inside the control.
bool pointInsideWithInsets(const QWidget *control, QPoint point);

} // namespace UIControlExtendHitArea
