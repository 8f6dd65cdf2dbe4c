#pragma once

#include <QObject>

#include <chrono>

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

// The phone's lifecycle on a desktop. The phone's "background" is the app out of sight, so:
// - "became active" is the start (the first window shows) and every return from the background;
// - "entered background" (after "will resign active") is every window of the app minimised or
//   hidden, or the platform reporting the application hidden or suspended, for longer than
//   SettleTime (a window hidden and shown again at once is no trip to the background);
// - "will enter foreground" (then "became active") is the way back: a window shows again.
// Moving the focus between windows, ours or another program's, is none of these: it changes
// nothing the app does (a refresh at every click into the window would be noise).
class QtAppLifecycle final : public AppLifecycle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppLifecycle)
public:
    static constexpr std::chrono::milliseconds SettleTime {500};

    // Follows the application's state and its top-level windows, when there is a GUI
    // application.
    explicit QtAppLifecycle(QObject *parent = nullptr);

    // What the platform reports: the application's state, and whether any top-level window of
    // the app shows (visible and not minimised). Public so that the rules can be driven without
    // a windowing system; the settle time runs on the app's Clock.
    void applyState(Qt::ApplicationState state);
    void applyWindowsShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluate();
    void checkWindowsLater();
    static bool anyWindowShown();

    Qt::ApplicationState m_state = Qt::ApplicationInactive;
    bool m_windowsShown = false;
    bool m_started = false; // the start's activation was sent
    bool m_background = false;
    bool m_settling = false; // out of sight, waiting for SettleTime to pass
    quint64 m_round = 0; // advanced by every change of sight, so a stale settle does nothing
    bool m_checkQueued = false;
};
