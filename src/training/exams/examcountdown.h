#pragma once

#include <QString>

// The exam's countdown as a deadline on the app's Clock. The seconds left are read from the
// clock at every tick, so a busy main thread, a long drag or a suspended process never gives
// extra time: missed ticks are simply not needed.
class ExamCountdown final
{
public:
    // Seconds left when a paper opens: the allowed minutes less the time the server says the
    // attempt has already run (`currentTimeMs` - `beginAtMs`), truncated toward zero. Values that
    // are no numbers count as 0; the result is kept within a bound, so absurd times never
    // overflow.
    static qint64 initialSecondsLeft(
        qint64 durationMinutes, double beginAtMs, double currentTimeMs);
    // "mm:ss" with whole minutes not capped (7,200 s read "120:00").
    static QString text(qint64 secondsLeft);

    // The deadline is `secondsLeft` from the Clock's now.
    void start(qint64 secondsLeft);
    // Seconds to the deadline at the Clock's now, to the nearest second (ticks come a little
    // early or late); negative once it has passed.
    qint64 secondsLeft() const;

    // The bound of initialSecondsLeft(), either way: ten years.
    static constexpr qint64 kLimitSeconds = 10LL * 366 * 24 * 3600;

private:
    qint64 m_deadlineMs = 0;
};
