/*
 * Schedules each tick as a Clock single shot stamped with a generation; pause, resume and
 * invalidate bump the generation, so older shots return without effect.
 */
#include "platform/core/repeatingtimer.h"

#include "platform/core/clock.h"

// A zero or negative interval becomes 1 ms, so a tick never reschedules itself at the same instant
// of a manual clock.
RepeatingTimer::RepeatingTimer(
    std::chrono::milliseconds interval, std::function<void()> tick, QObject *parent)
    : QObject(parent)
    , m_interval(std::max(interval, std::chrono::milliseconds(1)))
    , m_tick(std::move(tick))
{
    scheduleIn(m_interval);
}

void RepeatingTimer::pause()
{
    if (!m_valid)
        return;
    m_paused = true;
    // Nothing is rescheduled; the timer waits until resume() or resumeAfter().
    ++m_generation;
}

void RepeatingTimer::resume()
{
    resumeAfter(std::chrono::milliseconds(0));
}

void RepeatingTimer::resumeAfter(std::chrono::milliseconds delay)
{
    // On a running, unpaused timer this also replaces the pending tick.
    if (m_valid)
        scheduleIn(delay);
}

void RepeatingTimer::invalidate()
{
    m_valid = false;
    ++m_generation;
}

void RepeatingTimer::scheduleIn(std::chrono::milliseconds delay)
{
    m_paused = false;
    const quint64 generation = ++m_generation;
    // Owned by this timer as context, so the shot is dropped when the timer is destroyed.
    Clock::singleShot(delay, this, [this, generation] {
        if (generation != m_generation)
            return;
        // The next tick is set before this one runs, so the tick may pause or stop the timer.
        scheduleIn(m_interval);
        if (m_tick)
            m_tick();
    });
}
