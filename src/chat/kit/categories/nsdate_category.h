#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates as the chat kit shows and compares them. "Now" is the app's Clock; local times are in
// Clock::timeZone() (the device's zone unless a test sets one) and the Gregorian calendar; texts
// use the default QLocale. Weekdays count 1 = Sunday to 7 = Saturday.
namespace DateCategory {

// A date formatter: an ICU date pattern ("yyyy-MM-dd HH:mm") in a locale and a zone. Each call
// of the three makers below answers a new one.
struct DateFormatter
{
    QString pattern; // empty: formats every date as the empty text
    QLocale locale;
    QTimeZone zone;

    QString stringFromDate(const QDateTime &date) const;
};
DateFormatter dateFormatter();
DateFormatter dateFormatterWithFormat(const QString &icuPattern);
DateFormatter defaultDateFormatter(); // "yyyy-MM-dd HH:mm:ss"

// --- The chat's time rows ---
// Today's clock time, yesterday's form, a part-of-day form on a 12-hour locale, else the full
// date. The hour count from the start of today is truncated toward zero, so yesterday 23:40 is
// still hour 0 and reads as a clock time.
QString formattedTime(const QDateTime &date);
QString formattedTimeFromTimeInterval(qint64 milliseconds);
// Whether the locale writes times on a 12-hour clock.
bool usesTwelveHourClock(const QLocale &locale);

// --- Other descriptions ---
QString formattedDateDescription(const QDateTime &date); // "刚刚", "5分钟前", "今天 09:30" ...
QString timeIntervalDescription(const QDateTime &date); // "3天前", "1年前" ...
QString minuteDescription(const QDateTime &date); // "下午3:05", "昨天 下午3:05" ...

// --- Milliseconds ---
// A value above 140,000,000,000 is milliseconds, anything else seconds since 1970.
QDateTime dateWithTimeIntervalInMilliSecondSince1970(double value);
double timeIntervalSince1970InMilliSecond(const QDateTime &date);

// --- Predicates (in local time, against now where the name says so) ---
bool isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other);
bool isToday(const QDateTime &date);
bool isTomorrow(const QDateTime &date);
bool isYesterday(const QDateTime &date);
bool isSameWeekAsDate(const QDateTime &date, const QDateTime &other);
bool isThisWeek(const QDateTime &date);
bool isNextWeek(const QDateTime &date);
bool isLastWeek(const QDateTime &date);
bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other);
bool isThisMonth(const QDateTime &date);
bool isSameYearAsDate(const QDateTime &date, const QDateTime &other);
bool isThisYear(const QDateTime &date);
bool isNextYear(const QDateTime &date);
bool isLastYear(const QDateTime &date);
bool isEarlierThanDate(const QDateTime &date, const QDateTime &other);
bool isLaterThanDate(const QDateTime &date, const QDateTime &other);
bool isInFuture(const QDateTime &date);
bool isInPast(const QDateTime &date);
bool isTypicallyWeekend(const QDateTime &date);
bool isTypicallyWorkday(const QDateTime &date);

// --- Arithmetic: fixed lengths of 86,400, 3600 and 60 seconds ---
QDateTime dateWithDaysFromNow(qint64 days);
QDateTime dateWithDaysBeforeNow(qint64 days);
QDateTime dateTomorrow();
QDateTime dateYesterday();
QDateTime dateWithHoursFromNow(qint64 hours);
QDateTime dateWithHoursBeforeNow(qint64 hours);
QDateTime dateWithMinutesFromNow(qint64 minutes);
QDateTime dateWithMinutesBeforeNow(qint64 minutes);
QDateTime dateByAddingDays(const QDateTime &date, qint64 days);
QDateTime dateBySubtractingDays(const QDateTime &date, qint64 days);
QDateTime dateByAddingHours(const QDateTime &date, qint64 hours);
QDateTime dateBySubtractingHours(const QDateTime &date, qint64 hours);
QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes);
QDateTime dateBySubtractingMinutes(const QDateTime &date, qint64 minutes);
QDateTime dateAtStartOfDay(const QDateTime &date);

// The calendar difference from `other` to `date`, largest units first.
struct DateComponents
{
    qint64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint64 weekday = 0, weekdayOrdinal = 0, weekOfYear = 0;
};
DateComponents componentsWithOffsetFromDate(const QDateTime &date, const QDateTime &other);

// Differences truncated toward zero.
qint64 minutesAfterDate(const QDateTime &date, const QDateTime &other);
qint64 minutesBeforeDate(const QDateTime &date, const QDateTime &other);
qint64 hoursAfterDate(const QDateTime &date, const QDateTime &other);
qint64 hoursBeforeDate(const QDateTime &date, const QDateTime &other);
qint64 daysAfterDate(const QDateTime &date, const QDateTime &other);
qint64 daysBeforeDate(const QDateTime &date, const QDateTime &other);
qint64 distanceInDaysToDate(const QDateTime &date, const QDateTime &other);

// --- Components in local time ---
qint64 nearestHour(); // the hour of now + 30 minutes
qint64 hour(const QDateTime &date);
qint64 minute(const QDateTime &date);
qint64 seconds(const QDateTime &date);
qint64 day(const QDateTime &date);
qint64 month(const QDateTime &date);
qint64 week(const QDateTime &date); // week of the year
qint64 weekday(const QDateTime &date); // 1 Sunday ... 7 Saturday
qint64 nthWeekday(const QDateTime &date); // the how-many-th such weekday of its month
qint64 year(const QDateTime &date);

} // namespace DateCategory
