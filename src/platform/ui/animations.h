#pragma once

#include <QPoint>
#include <QVariant>

#include <chrono>
#include <functional>

class QObject;
class QWidget;

// Screen transitions and overlays animate through here, so tests (and the offscreen screenshot
// run) can switch every animation off and get each transition done before the call returns.
class Animations final
{
public:
    Animations() = delete;

    static bool enabled();
    static void setEnabled(bool enabled);

    // Moves `widget` from `from` to `to`; `done` runs once when it arrives. Without animation
    // (animated false or animations off) the move and `done` happen before this returns.
    // Returns the running animation's owner, or nullptr when it finished at once.
    static QObject *slide(QWidget *widget, QPoint from, QPoint to, bool animated,
        std::chrono::milliseconds duration, std::function<void()> done);

    // Animates the Qt property `property` of `target` from its value now to `to` (geometry,
    // colours, numbers: whatever QVariantAnimation interpolates); `done` runs once when it gets
    // there. A running animation of the same property is stopped and its `done` dropped, so the
    // newest change wins from where the last one stood. Without animation the value is set and
    // `done` runs before this returns. Returns the running animation, or nullptr.
    static QObject *animate(QObject *target, const char *property, const QVariant &to,
        std::chrono::milliseconds duration, std::function<void()> done = {});

    // Brings a running slide, animation or tween to its end at once (its `done` runs now).
    static void finishNow(QObject *running);

    // Calls `step` with the progress from 0 to 1 (eased) over `duration`, then `done` once;
    // both are dropped when `owner` dies first. Without animation `step(1)` and `done` run
    // before this returns. Returns the running animation (child of `owner`), or nullptr.
    static QObject *tween(QObject *owner, bool animated, std::chrono::milliseconds duration,
        std::function<void(double progress)> step, std::function<void()> done);
};
