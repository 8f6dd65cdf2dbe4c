/*
 * Shake and fade-in animations for widgets. Each running animation is a QPropertyAnimation child
 * of the widget, named by a key, so a new call finds and stops the previous one first. The shake
 * keeps the widget's resting position in a dynamic property and restores it. The fade removes its
 * opacity effect only if that effect is still the widget's. When an animation finishes it puts the
 * widget back, clears its own name so it can no longer be found, and deletes itself later. Both
 * return before starting when animations are disabled or the duration is not positive.
 */
#include "kit/categories/uiview_animates.h"

#include "platform/ui/animations.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace UIViewAnimates {

namespace {

const QString kShakeKey = QStringLiteral("shakeAnimation");
const QString kFadeKey = QStringLiteral("fade");
const char kHomeProperty[] = "zhituShakeHome";

QPropertyAnimation *running(QWidget *view, const QString &key)
{
    return view->findChild<QPropertyAnimation *>(key, Qt::FindDirectChildrenOnly);
}

// Stops the running shake and puts the widget back; answers the widget's true place.
QPoint stopShake(QWidget *view)
{
    QPropertyAnimation *old = running(view, kShakeKey);
    if (!old)
        return view->pos();
    // The stored home is used instead of pos(), which during a swing can be up to 5 pixels away.
    const QPoint home = old->property(kHomeProperty).toPoint();
    delete old; // stops it without the finished() hand-back
    view->move(home);
    return home;
}

void stopFade(QWidget *view)
{
    if (QPropertyAnimation *old = running(view, kFadeKey)) {
        QObject *effect = old->targetObject(); // null once someone replaced our effect
        delete old;
        if (effect && view->graphicsEffect() == effect)
            view->setGraphicsEffect(nullptr); // deletes our opacity effect
    }
}

} // namespace

void sx_animatesShakeDuration(QWidget *view, std::chrono::milliseconds d)
{
    if (!view)
        return;
    // The running shake is stopped before the enabled check, so even with animations disabled the
    // widget returns to its home.
    const QPoint home = stopShake(view);
    if (!Animations::enabled() || d <= std::chrono::milliseconds::zero())
        return;

    auto *animation = new QPropertyAnimation(view, "pos", view);
    animation->setObjectName(kShakeKey);
    animation->setProperty(kHomeProperty, home);
    // One loop is a swing out and back (auto-reverse); two loops as the phone repeats it.
    animation->setDuration(int(2 * d.count()));
    animation->setStartValue(home - QPoint(5, 0));
    animation->setKeyValueAt(0.5, home + QPoint(5, 0));
    animation->setEndValue(home - QPoint(5, 0));
    animation->setLoopCount(2);
    // With `view` as the context, the connection is dropped if the widget is destroyed first.
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, home, animation] {
        view->move(home);
        animation->deleteLater();
        // Deletion is deferred, so until then running() could still find this animation by its
        // name; clearing the name prevents that.
        animation->setObjectName(QString()); // a new shake no longer sees this one
    });
    animation->start();
}

void sx_animatesShake(QWidget *view)
{
    sx_animatesShakeDuration(view, kShakeDuration);
}

void sx_animatesFakeDuration(QWidget *view, std::chrono::milliseconds d)
{
    if (!view)
        return;
    stopFade(view);
    // When the widget already carries another graphics effect, no fade starts, so that effect is
    // not replaced.
    if (!Animations::enabled() || d <= std::chrono::milliseconds::zero() || view->graphicsEffect())
        return;

    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0.0);
    // setGraphicsEffect gives the widget ownership of the effect, and opacity 0 makes the widget
    // start invisible.
    view->setGraphicsEffect(effect);
    // The animation's QObject parent is the view, not the effect, so running() finds it among the
    // view's direct children.
    auto *animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setObjectName(kFadeKey);
    animation->setDuration(int(d.count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The QPointer turns null if the effect is deleted during the fade, so the check in the lambda
    // does not touch a deleted object.
    const QPointer<QGraphicsOpacityEffect> ours(effect);
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, ours, animation] {
        if (ours && view->graphicsEffect() == ours)
            view->setGraphicsEffect(nullptr);
        animation->deleteLater();
        animation->setObjectName(QString());
    });
    animation->start();
}

void sx_animatesFake(QWidget *view)
{
    sx_animatesFakeDuration(view, kFadeDuration);
}

} // namespace UIViewAnimates
