#pragma once

#include "platform/core/clocktimer.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>

// Writes again what the shared disk cache refused (a full disk, a store that could not be
// opened) until the store takes it, however long that lasts: what waits is the learner's, so
// the tries never stop while something waits. A try follows right after any write the store
// takes (the disk has room again), and otherwise comes on the app's clock after 2 s, then
// after twice the pause each time, up to a minute. Right before the shared store closes (the
// app's end), an armed retry tries once more, whatever its pause.
//
// Main thread only, as the disk cache.
class StoreRetry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreRetry)
public:
    static constexpr std::chrono::milliseconds kFirstPause {2'000};
    static constexpr std::chrono::milliseconds kLongestPause {60'000};

    // `attempt` writes what waits and answers whether nothing waits any more.
    explicit StoreRetry(std::function<bool()> attempt, QObject *parent = nullptr);

    // Something waits: tries follow until an attempt answers that nothing does. The first comes
    // after the current pause (the caller has just tried). Nothing changes while armed already.
    void arm();
    // The next pause is the first one again (the learner is at work: a save, a sign-in).
    void startOver() { m_pause = kFirstPause; }
    // Nothing waits any more (it was written some other way).
    void disarm();
    bool isArmed() const { return m_armed; }
    std::chrono::milliseconds nextPause() const { return m_pause; }

private:
    void tryNow();
    void storeWrote();
    void storeClosing();

    std::function<bool()> m_attempt;
    ClockTimer m_timer;
    QMetaObject::Connection m_writes;
    QMetaObject::Connection m_closing;
    std::chrono::milliseconds m_pause = kFirstPause;
    bool m_armed = false;
    bool m_trying = false; // a write of the attempt itself does not call for another try
    bool m_tryQueued = false; // one try after a burst of writes, not one per write
};
