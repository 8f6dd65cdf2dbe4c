/*
 * Answers the time from the system or from a manual state that tests set, and runs single shots by
 * QTimer or, under the manual clock, from an ordered map that advance() drains. The manual state
 * and the zone override are process-wide statics shared by every static method. setManual() must
 * come first for advance() to do anything, and both setManual() and setReal() drop pending manual
 * shots without running them.
 */
#include "platform/core/clock.h"

#include <QPointer>
#include <QTimer>

#include <map>

namespace {
struct ManualState
{
    bool active = false;
    qint64 msecs = 0;
    quint64 nextId = 0;
    struct Shot
    {
        // A QPointer, so advance() can skip shots whose context was destroyed while waiting.
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    // (deadline, sequence) keeps shots with the same deadline in the order they were made.
    std::map<std::pair<qint64, quint64>, Shot> shots;
};

ManualState &manual()
{
    static ManualState s;
    return s;
}
} // namespace

Clock *Clock::instance()
{
    // Created on first use and never deleted, so connections to advanced() last for the whole
    // process.
    static Clock *c = new Clock;
    return c;
}

QDateTime Clock::now()
{
    if (manual().active)
        return QDateTime::fromMSecsSinceEpoch(manual().msecs);
    return QDateTime::currentDateTime();
}

qint64 Clock::nowSecs()
{
    return nowMSecs() / 1000;
}

qint64 Clock::nowMSecs()
{
    return manual().active ? manual().msecs : QDateTime::currentMSecsSinceEpoch();
}

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    auto &m = manual();
    if (m.active) {
        // At msecs 1000, two 500 ms shots get keys (1500,0) and (1500,1) and fire in that order.
        m.shots.emplace(std::make_pair(m.msecs + delay.count(), m.nextId++),
            ManualState::Shot {context, std::move(fn)});
        return;
    }
    QTimer::singleShot(delay, context, std::move(fn));
}

void Clock::setManual(const QDateTime &at)
{
    auto &m = manual();
    m.active = true;
    m.msecs = at.toMSecsSinceEpoch();
    m.shots.clear();
}

void Clock::advance(std::chrono::milliseconds by)
{
    auto &m = manual();
    if (!m.active)
        return;
    const qint64 target = m.msecs + by.count();
    // The first shot is taken afresh each turn: a shot made by a firing call with a deadline up to
    // target also runs in this advance, e.g. at 0 advancing 300, a shot at 100 that asks for 150
    // more runs at 250.
    while (!m.shots.empty() && m.shots.begin()->first.first <= target) {
        auto node = m.shots.extract(m.shots.begin());
        // The clock stands at each shot's deadline while it runs, so now() inside it reads that
        // deadline.
        m.msecs = node.key().first;
        if (node.mapped().context)
            node.mapped().fn();
    }
    m.msecs = target;
    emit instance()->advanced();
}

void Clock::setReal()
{
    manual() = ManualState {};
}

bool Clock::isManual()
{
    return manual().active;
}

namespace {
QTimeZone &zoneOverride()
{
    static QTimeZone zone;
    return zone;
}
} // namespace

QTimeZone Clock::timeZone()
{
    // A default QTimeZone is invalid, so the system zone is used until a test sets one.
    return zoneOverride().isValid() ? zoneOverride() : QTimeZone::systemTimeZone();
}

void Clock::setTimeZone(const QTimeZone &zone)
{
    zoneOverride() = zone;
}
