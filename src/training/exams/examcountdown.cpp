/*
 * Turns the server's attempt times into a starting count, then fixes a deadline on the Clock, so
 * each secondsLeft() reading is worked out afresh from now and not counted down tick by tick.
 */
#include "training/exams/examcountdown.h"

#include "platform/core/clock.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}
} // namespace

qint64 ExamCountdown::initialSecondsLeft(
    qint64 durationMinutes, double beginAtMs, double currentTimeMs)
{
    const double limit = double(kLimitSeconds);
    const double allowed = std::clamp(double(durationMinutes) * 60.0, -limit, limit);
    // This is minus the elapsed seconds, so adding it subtracts: 30 minutes with 600000 ms elapsed
    // gives 1800 + (-600) = 1200.
    const double spent = (finiteOrZero(currentTimeMs) - finiteOrZero(beginAtMs)) / -1000.0;
    const double left = std::clamp(allowed + finiteOrZero(spent), -limit, limit);
    return qint64(std::trunc(left));
}

QString ExamCountdown::text(qint64 secondsLeft)
{
    return u"%1:%2"_s.arg(qlonglong(secondsLeft / 60), 2, 10, QLatin1Char('0'))
        .arg(qlonglong(secondsLeft % 60), 2, 10, QLatin1Char('0'));
}

void ExamCountdown::start(qint64 secondsLeft)
{
    m_deadlineMs
        = Clock::nowMSecs() + std::clamp(secondsLeft, -kLimitSeconds, kLimitSeconds) * 1000;
}

qint64 ExamCountdown::secondsLeft() const
{
    // Example: a 1499 ms gap reads 1 s, and a 1500 ms gap reads 2 s.
    const qint64 ms = m_deadlineMs - Clock::nowMSecs();
    // Rounded half away from zero, in whole milliseconds.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 499) / 1000);
}
