#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// A repeating timer on the app's Clock (tests move it by hand) that can be paused and resumed,
// as a phone timer is by moving its next fire date: pause() puts it off indefinitely, resume()
// fires it now, resumeAfter() fires it once the delay has passed; after each tick the next one
// follows one interval later. A stopped timer ignores pause and resume.
class RepeatingTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RepeatingTimer)
public:
    // Scheduled at once: the first tick comes one interval from now.
    RepeatingTimer(
        std::chrono::milliseconds interval, std::function<void()> tick, QObject *parent = nullptr);

    std::chrono::milliseconds interval() const { return m_interval; }
    bool isValid() const { return m_valid; }
    bool isPaused() const { return m_valid && m_paused; }

    void pause();
    void resume();
    void resumeAfter(std::chrono::milliseconds delay);
    // Stops the timer for good.
    void invalidate();

private:
    void scheduleIn(std::chrono::milliseconds delay);

    std::chrono::milliseconds m_interval;
    std::function<void()> m_tick;
    quint64 m_generation = 0; // a pending shot of an older generation does nothing
    bool m_valid = true;
    bool m_paused = false;
};
