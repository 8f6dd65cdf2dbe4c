#pragma once

#include <QObject>

// The application's lifecycle as the app's code follows it: becoming active, resigning,
// entering the background and coming back to the foreground. Signals arrive on the main thread
// in the platform's order: resign before background, foreground before active.
class AppLifecycle : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLifecycle)
public:
    using QObject::QObject;

signals:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
};

// The lifecycle from QGuiApplication::applicationStateChanged: Active is active, Inactive is
// resigned but visible, Hidden and Suspended are the background.
class QtAppLifecycle final : public AppLifecycle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppLifecycle)
public:
    explicit QtAppLifecycle(QObject *parent = nullptr);

    // Turns a change of the application state into the signals it stands for. Public so the
    // mapping can be driven without a windowing system.
    void applyState(Qt::ApplicationState state);

private:
    Qt::ApplicationState m_state = Qt::ApplicationInactive;
};
