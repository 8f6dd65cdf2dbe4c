/*
 * Measures how far a date lies from the app's Clock in milliseconds, then turns that into days,
 * either by truncating integer division or by printing the rounded real quotient.
 */
#include "training/plans/nsdate_helper.h"

#include "platform/core/clock.h"
#include "training/text/numbertext.h"

#include <QtNumeric>

#include <limits>

namespace {
constexpr qint64 kMSecsPerDay = 86'400'000;

qint64 msecsFromNow(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    qint64 diff = 0;
    // An overflowing difference saturates toward the date's side of the epoch instead of wrapping
    // around.
    if (qSubOverflow(date.toMSecsSinceEpoch(), Clock::nowMSecs(), &diff))
        return date.toMSecsSinceEpoch() < 0 ? std::numeric_limits<qint64>::min()
                                            : std::numeric_limits<qint64>::max();
    return diff;
}
} // namespace

qint64 NSDateHelper::intervalDaySinceNow(const QDateTime &date)
{
    return msecsFromNow(date) / kMSecsPerDay; // integer division truncates toward zero
}

QString NSDateHelper::roundedDaysSinceNow(const QDateTime &date)
{
    return NumberText::noDecimals(double(msecsFromNow(date)) / double(kMSecsPerDay));
}
