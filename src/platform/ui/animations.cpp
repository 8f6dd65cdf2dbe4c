/*
 * Runs property and progress animations behind one process-wide switch that tests can turn off, so
 * each change and its `done` happen before the call returns. slide(), animate() and tween() each
 * take an instant path when there is nothing to animate or animation is off. Otherwise they build
 * a Qt animation that startOnce() starts and deletes at its end. animate() first stops any running
 * animation of the same property on the same target, dropping its callback. finishNow() jumps a
 * running animation to its end, which runs its `done` at once.
 */
#include "platform/ui/animations.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// Read by each call below when it starts, so switching it off affects only animations started
// afterwards; ones already running go on.
bool s_enabled = true;

// Starts `animation`, which deletes itself at its end. `done` is kept by the finished handler
// alone, so it runs at most once however the animation ends (normally, or brought to its end
// by finishNow()), and not at all once `context` is gone.
void startOnce(QVariantAnimation *animation, QObject *context, std::function<void()> done)
{
    // `context` is the connection's receiver: once it is destroyed Qt drops the connection, and
    // `done` with it.
    QObject::connect(animation, &QVariantAnimation::finished, context,
        [animation, done = std::move(done)]() mutable {
            // Moving the callback out before calling it leaves the lambda empty, so a second
            // finished() cannot run it again.
            auto fn = std::move(done);
            done = nullptr;
            // deleteLater rather than delete, because the animation is still inside its finished()
            // emission here.
            animation->deleteLater();
            if (fn)
                fn();
        });
    animation->start();
}

} // namespace

bool Animations::enabled()
{
    return s_enabled;
}

void Animations::setEnabled(bool enabled)
{
    s_enabled = enabled;
}

QObject *Animations::slide(QWidget *widget, QPoint from, QPoint to, bool animated,
    std::chrono::milliseconds duration, std::function<void()> done)
{
    // A null widget still reports completion, so a caller waiting on `done` carries on.
    if (!widget) {
        if (done)
            done();
        return nullptr;
    }
    if (!animated || !s_enabled) {
        widget->move(to);
        if (done)
            done();
        return nullptr;
    }
    // Puts the widget at the start point at once, before the animation's first update.
    widget->move(from);
    // Parented to the widget, so a widget destroyed mid-slide takes the animation, and with it the
    // connection holding `done`.
    auto *animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    startOnce(animation, animation, std::move(done));
    return animation;
}

QObject *Animations::animate(QObject *target, const char *property, const QVariant &to,
    std::chrono::milliseconds duration, std::function<void()> done)
{
    if (!target) {
        if (done)
            done();
        return nullptr;
    }
    const QByteArray name(property);
    // Only animations parented to the target are found, which is how this function and slide()
    // create them; so animate(widget, "pos") also stops a slide of that widget.
    for (auto *running : target->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        if (running->targetObject() == target && running->propertyName() == name) {
            running->disconnect(); // drops its `done`
            // stop() does not emit finished(), and the handler is already disconnected, so the old
            // `done` never runs.
            running->stop();
            running->deleteLater();
        }
    }
    // Unlike slide() there is no `animated` flag: a zero or negative duration takes the instant
    // path.
    if (!s_enabled || duration.count() <= 0) {
        target->setProperty(property, to);
        if (done)
            done();
        return nullptr;
    }
    // No start value is set, so the animation starts from the property's current value, which
    // after the stop above is where the old one left it.
    auto *animation = new QPropertyAnimation(target, name, target);
    animation->setDuration(int(duration.count()));
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    startOnce(animation, animation, std::move(done));
    return animation;
}

void Animations::finishNow(QObject *running)
{
    // Anything that is not a running QVariantAnimation, including the nullptr these functions
    // return for instant changes, is ignored.
    auto *animation = qobject_cast<QVariantAnimation *>(running);
    if (!animation || animation->state() != QAbstractAnimation::Running)
        return;
    // Jumping to the end makes the animation emit finished() synchronously.
    animation->setCurrentTime(animation->totalDuration());
}

QObject *Animations::tween(QObject *owner, bool animated, std::chrono::milliseconds duration,
    std::function<void(double)> step, std::function<void()> done)
{
    // On the instant path a live owner gets `step(1.0)` and then `done`; a null owner gets
    // neither.
    if (!owner || !animated || !s_enabled || duration.count() <= 0) {
        if (owner && step)
            step(1.0);
        if (owner && done)
            done();
        return nullptr;
    }
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    if (step) {
        // `owner` is the context, so steps stop as soon as the owner is destroyed.
        QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
            [step](const QVariant &value) { step(value.toDouble()); });
    }
    // Here the context is `owner`, not the animation, so `done` is dropped when the owner goes,
    // matching the step connection.
    startOnce(animation, owner, std::move(done));
    return animation;
}
