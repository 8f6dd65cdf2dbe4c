#pragma once

#include <QThreadPool>

// Work that start-up needs soon and that can run beside it, on threads of its own: made right
// after the command line is read, while the main thread wires the layers and builds the first
// screen, which then find it done (or wait for the rest of it) instead of doing it themselves.
// Destroying it waits for that work, which uses the application object: make it after the
// QApplication, in the same scope, and only once nothing can end the process with exit().
class StartupWarmUp final
{
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

private:
    QThreadPool m_threads;
};
