#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application as a normal quit does when the process is asked to end: SIGTERM (a
// desktop session's end, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went
// away). Nothing but a write to a pipe happens in the signal handler; the quit itself runs on the
// main thread, in the event loop, so the stores close and the data folder's lock is released as
// after a quit from the window. One object per process; while it lives it owns the three signals
// (their former handling comes back when it goes), except one that the process was started with
// ignored (`nohup`, a background job's SIGINT): that one stays ignored.
//
//   QApplication app(argc, argv);
//   const QuitOnSignals quitOnSignals;
//   return app.exec();
class QuitOnSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitOnSignals)
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // A signal arrived; the quit has been asked for.
    void quitRequested(int signalNumber);

private:
    void onSignalled();

    QSocketNotifier *m_notifier = nullptr;
};
