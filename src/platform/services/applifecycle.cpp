#include "platform/services/applifecycle.h"

#include <QGuiApplication>

namespace {
bool inBackground(Qt::ApplicationState state)
{
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}
} // namespace

QtAppLifecycle::QtAppLifecycle(QObject *parent)
    : AppLifecycle(parent)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_state = QGuiApplication::applicationState();
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &QtAppLifecycle::applyState);
    }
}

void QtAppLifecycle::applyState(Qt::ApplicationState state)
{
    const Qt::ApplicationState was = m_state;
    if (state == was)
        return;
    m_state = state;
    if (was == Qt::ApplicationActive)
        emit willResignActive();
    if (inBackground(state)) {
        if (!inBackground(was))
            emit didEnterBackground();
        return;
    }
    if (inBackground(was))
        emit willEnterForeground();
    if (state == Qt::ApplicationActive)
        emit didBecomeActive();
}
