#pragma once

#include <chrono>

class QWidget;

// Small attention animations of a widget.
//
// A shake moves the widget 5 points either side of its place, reversing, twice, and puts it back
// where it was; a second shake of the same widget replaces the running one (and starts from the
// widget's true place, not from where the first left it). A fade shows the widget's new content
// fading in; a second fade replaces the running one. With animations off (Animations) neither
// moves anything: the widget is left at its place, fully opaque, before the call returns.
// Null widgets are ignored.
namespace UIViewAnimates {

inline constexpr std::chrono::milliseconds kShakeDuration {70};
inline constexpr std::chrono::milliseconds kFadeDuration {300};

// One swing (-5 to +5 points) lasts `d`.
void sx_animatesShakeDuration(QWidget *view, std::chrono::milliseconds d);
void sx_animatesShake(QWidget *view);

// Fades the widget in over `d` through an opacity effect that is removed at the end. A widget
// that already carries a graphics effect of its own is left alone.
void sx_animatesFakeDuration(QWidget *view, std::chrono::milliseconds d);
void sx_animatesFake(QWidget *view);

} // namespace UIViewAnimates
