#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <chrono>
#include <functional>

// The one time source of the app. Everything timed (freshness, expiry, delays, exam clocks)
// reads it, so tests can stop time and move it by hand instead of waiting.
class Clock final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Clock)
public:
    static Clock *instance();

    static QDateTime now();
    static qint64 nowSecs(); // seconds since the epoch
    static qint64 nowMSecs();

    // Calls `fn` on `context`'s thread after `delay`; dropped when `context` dies first. Under a
    // manual clock it fires when advance() passes its deadline, never by wall time.
    static void singleShot(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> fn);

    // Test seam: freeze time at `at`; advance() moves it and fires due single shots in order.
    static void setManual(const QDateTime &at);
    static void advance(std::chrono::milliseconds by);
    static void setReal();
    static bool isManual();

    // The zone local times are shown in: the system's, unless a test sets another (an invalid
    // zone goes back to the system's).
    static QTimeZone timeZone();
    static void setTimeZone(const QTimeZone &zone);

signals:
    void advanced();

private:
    Clock() = default;
};
