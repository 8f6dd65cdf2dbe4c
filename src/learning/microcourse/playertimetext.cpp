/*
 * Formats player times from milliseconds and tests whether a formatted time has passed its first
 * second.
 */
#include "learning/microcourse/playertimetext.h"

#include <QStringList>

QString microCourseTimeText(qint64 ms, bool negative)
{
    if (ms < 0)
        return QStringLiteral("--:--");
    // Fractions of a second are dropped. 3,725,999 ms gives 3725 s, which is 1 h, 2 min and 5 s,
    // shown as "1:02:05".
    const qint64 total = ms / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return sign + QString::number(hours) + u':' + two(minutes) + u':' + two(seconds);
    return sign + two(minutes) + u':' + two(seconds);
}

bool timeTextShowsSeconds(const QString &text)
{
    // Only the last field counts, so "01:00" gives 0 and false even though a minute has passed.
    return text.split(u':').constLast().toInt() > 0;
}
