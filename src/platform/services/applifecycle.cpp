/*
 * Turns the application's state and the visibility of its top-level windows into phone-style
 * lifecycle signals. The constructor records the state, follows its changes and filters window
 * show, hide and state-change events, each of which queues one check of all windows. applyState
 * and applyWindowsShown store a change and call evaluate, which sends the first activation once
 * something shows, and after that starts or cancels a settle timer.
 */
#include "platform/services/applifecycle.h"

#include "platform/core/clock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {
bool inBackground(Qt::ApplicationState state)
{
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}
} // namespace

QtAppLifecycle::QtAppLifecycle(QObject *parent)
    : AppLifecycle(parent)
{
    // Without a GUI application there are no windows or states to follow, and the object changes
    // only through applyState and applyWindowsShown.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_state = QGuiApplication::applicationState();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &QtAppLifecycle::applyState);
    // Windows showing, hiding and being minimised reach the application's event filters.
    qApp->installEventFilter(this);
    checkWindowsLater();
}

void QtAppLifecycle::applyState(Qt::ApplicationState state)
{
    if (state == m_state)
        return;
    m_state = state;
    evaluate();
}

void QtAppLifecycle::applyWindowsShown(bool shown)
{
    if (shown == m_windowsShown)
        return;
    m_windowsShown = shown;
    evaluate();
}

bool QtAppLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (watched->isWindowType())
            checkWindowsLater();
        break;
    default:
        break;
    }
    return false;
}

void QtAppLifecycle::checkWindowsLater()
{
    // Once the event has been handled: a window's visibility is final only then.
    if (std::exchange(m_checkQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            applyWindowsShown(anyWindowShown());
        },
        Qt::QueuedConnection);
}

bool QtAppLifecycle::anyWindowShown()
{
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        const Qt::WindowType type = window->type();
        if ((type == Qt::Window || type == Qt::Dialog) && window->isVisible()
            && !(window->windowStates() & Qt::WindowMinimized))
            return true;
    }
    return false;
}

void QtAppLifecycle::evaluate()
{
    const bool away = !m_windowsShown || inBackground(m_state);
    if (!m_started) {
        if (!away) {
            m_started = true;
            emit didBecomeActive();
        }
        return;
    }
    if (!away) {
        ++m_round; // cancels a settle under way
        m_settling = false;
        if (std::exchange(m_background, false)) {
            emit willEnterForeground();
            emit didBecomeActive();
        }
        return;
    }
    // Already in the background, or a settle already under way: a further hide does not restart
    // the wait.
    if (m_background || m_settling)
        return;
    m_settling = true;
    // Example: hidden at round 4, the timer captures 5; a window showing before SettleTime makes
    // the round 6, so the timer returns without a signal.
    const quint64 round = ++m_round;
    Clock::singleShot(SettleTime, this, [this, round] {
        if (round != m_round)
            return;
        m_settling = false;
        m_background = true;
        emit willResignActive();
        emit didEnterBackground();
    });
}
