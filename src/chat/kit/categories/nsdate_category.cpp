/*
 * Formats, compares and does arithmetic on dates for the chat kit. Dates are converted to
 * Clock::timeZone() through local(), and now comes from Clock::now(). Display texts go through
 * formatIcu(), which writes the 12-hour fields of an ICU pattern in as quoted numbers and then
 * hands the rest to zt::model::qtDatePattern(). The description functions choose a pattern or kit
 * text from the elapsed seconds or the calendar day, and the predicates and component getters read
 * local date fields. The arithmetic adds fixed numbers of seconds, so a day is always 86,400
 * seconds.
 */
#include "chat/kit/categories/nsdate_category.h"

#include "chat/kit/kitresources.h"
#include "kit/model/modelconvert.h"
#include "platform/core/clock.h"

#include <cmath>

namespace DateCategory {
namespace {

constexpr qint64 kDay = 86'400;
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;

// The current instant in the app zone, so its date() is today's local date.
QDateTime now()
{
    return Clock::now().toTimeZone(Clock::timeZone());
}

QDateTime local(const QDateTime &date)
{
    return date.toTimeZone(Clock::timeZone());
}

QDateTime midnight(const QDate &day)
{
    // The start of the given day in the app zone; days are compared by the seconds between two of
    // these.
    return QDateTime(day, QTime(0, 0), Clock::timeZone());
}

// Formats with an ICU pattern. Qt's "h" counts 0 to 23 unless the pattern shows AM/PM, where
// ICU's counts 1 to 12 always: the 12-hour fields become the hour as quoted text first.
QString formatIcu(const QDateTime &date, const QString &icuPattern, const QLocale &locale)
{
    // An empty pattern or an invalid date gives the empty string, so a DateFormatter without a
    // pattern prints nothing.
    if (icuPattern.isEmpty() || !date.isValid())
        return {};
    const QDateTime at = local(date);
    QString pattern;
    qsizetype i = 0;
    while (i < icuPattern.size()) {
        const QChar c = icuPattern[i];
        // Quoted literal text is copied through as it is, quotes included; a quote that is never
        // closed takes the rest of the pattern.
        if (c == u'\'') {
            const qsizetype close = icuPattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? icuPattern.size() : close + 1;
            pattern += icuPattern.mid(i, end - i);
            i = end;
            continue;
        }
        if (c != u'h' && c != u'K') {
            pattern += c;
            ++i;
            continue;
        }
        // Measures the run of h or K: "hh" pads to two digits, a single "h" does not pad, and
        // longer runs still pad only to two.
        qsizetype run = 1;
        while (i + run < icuPattern.size() && icuPattern[i + run] == c)
            ++run;
        // K counts 0 to 11 and h counts 1 to 12: at 00:30 K gives 0 and h gives 12; at 15:05 both
        // give 3, so "hh" becomes '03'.
        int value = at.time().hour() % 12;
        if (c == u'h' && value == 0)
            value = 12;
        pattern += u'\'' + QString::number(value).rightJustified(run >= 2 ? 2 : 1, u'0') + u'\'';
        i += run;
    }
    // The ICU fields that are left are translated to Qt's format and written in the given locale.
    return locale.toString(at, zt::model::qtDatePattern(pattern));
}

QString whole(double value)
{
    // Truncates toward zero before printing, so 2.9 prints as 2 and no decimals appear.
    return QString::number(qint64(std::trunc(value)));
}

qint64 secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // Integer division truncates toward zero: 1,999 ms counts as 1 second and -1,999 ms as -1.
    return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / 1000;
}

} // namespace

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    return formatIcu(date.toTimeZone(zone), pattern, locale);
}

DateFormatter dateFormatter()
{
    return DateFormatter {QString(), QLocale(), Clock::timeZone()};
}

DateFormatter dateFormatterWithFormat(const QString &icuPattern)
{
    return DateFormatter {icuPattern, QLocale(), Clock::timeZone()};
}

DateFormatter defaultDateFormatter()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool usesTwelveHourClock(const QLocale &locale)
{
    // A locale whose short time format contains an AM/PM marker (a or A in Qt's syntax) counts as
    // 12-hour.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return format.contains(u'a') || format.contains(u'A');
}

QString formattedTime(const QDateTime &date)
{
    const QDateTime startOfToday = midnight(now().date());
    // Whole hours from today's local midnight to the date, truncated toward zero: today 07:30
    // gives 7, yesterday 22:10 gives -1, and two days ago at 10:00 gives -38.
    const qint64 h = (date.toMSecsSinceEpoch() - startOfToday.toMSecsSinceEpoch()) / 1000 / kHour;
    const QLocale locale;
    QString pattern;
    // More than a day away on either side shows the full date. Otherwise a 24-hour locale shows
    // the clock for h of 0 or more, or a kit pattern before that. A 12-hour locale gets a kit
    // pattern chosen by part of the day, with limits at hours 6, 11 and 17.
    if (h < -24 || h > 24)
        pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    else if (!usesTwelveHourClock(locale))
        pattern = h >= 0 ? QStringLiteral("HH:mm") : kitText("NSDateCategory.text8");
    else if (h < 0)
        pattern = kitText("NSDateCategory.text13");
    else if (h <= 6)
        pattern = kitText("NSDateCategory.text9");
    else if (h <= 11)
        pattern = kitText("NSDateCategory.text10");
    else if (h <= 17)
        pattern = kitText("NSDateCategory.text11");
    else
        pattern = kitText("NSDateCategory.text12");
    return formatIcu(date, pattern, locale);
}

QString formattedTimeFromTimeInterval(qint64 milliseconds)
{
    // The integer goes in as a double, so values above 140,000,000,000 are read as milliseconds
    // and smaller ones as seconds.
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(double(milliseconds)));
}

QString formattedDateDescription(const QDateTime &date)
{
    const QDateTime current = now();
    // Seconds from the date to now; a future date gives a negative count and takes the first
    // branch.
    const qint64 s = secondsBetween(date, current);
    if (s < 60)
        return kitText("NSDateCategory.text1");
    if (s < kHour)
        return kitText("NSDateCategory.text2").arg(s / 60);
    // Up to 21,599 seconds (just under six hours) the text counts whole hours: 7,300 s gives 2.
    if (s <= 21'599)
        return kitText("NSDateCategory.text3").arg(s / kHour);
    const QLocale locale;
    const QString clock = formatIcu(date, QStringLiteral("HH:mm"), locale);
    const QDate day = local(date).date();
    // Past six hours the text depends on the calendar day: the same local day, the day before, or
    // else the full date.
    if (day == current.date())
        return kitText("NSDateCategory.text14").arg(clock);
    // Local midnights exactly 86,400 seconds apart mark the date's day as yesterday.
    if (secondsBetween(midnight(day), midnight(current.date())) == kDay)
        return kitText("NSDateCategory.text7").arg(clock);
    return formatIcu(date, QStringLiteral("yyyy-MM-dd HH:mm"), locale);
}

QString timeIntervalDescription(const QDateTime &date)
{
    // Signed seconds from now to the date, with the fraction kept; past dates are negative, so
    // each branch tests a more negative limit.
    const double t = (date.toMSecsSinceEpoch() - Clock::nowMSecs()) / 1000.0;
    if (t > -60)
        return kitText("NSDateCategory.text1");
    if (t > -3600)
        return kitText("NSDateCategory.text2").arg(whole(-t / 60));
    if (t > -86'400)
        return kitText("NSDateCategory.text3").arg(whole(-t / 3600));
    // Up to 30 days of 86,400 s the text counts whole days; up to 365 days a kit text is used as
    // the date pattern; older dates count whole 365-day years.
    if (t > -2'592'000)
        return kitText("NSDateCategory.text4").arg(whole(-t / 86'400));
    if (t > -31'536'000)
        return formatIcu(date, kitText("NSDateCategory.text5"), QLocale());
    return kitText("NSDateCategory.text6").arg(whole(-t / 31'536'000));
}

QString minuteDescription(const QDateTime &date)
{
    const QLocale locale;
    const QDate today = now().date();
    const QDate day = local(date).date();
    // ICU's "a" puts the AM/PM marker before the 12-hour clock, which formatIcu writes in as text.
    const QString clock = formatIcu(date, QStringLiteral("ah:mm"), locale);
    if (day == today)
        return clock;
    // Seconds between the two local midnights. Exactly one day means yesterday, and less than a
    // week shows the weekday name. A future day gives a negative value, so it also takes the
    // weekday form.
    const qint64 d = secondsBetween(midnight(day), midnight(today));
    if (d == kDay)
        return kitText("NSDateCategory.text7").arg(clock);
    if (d < 604'800)
        return formatIcu(date, QStringLiteral("EEEE ah:mm"), locale);
    return formatIcu(date, QStringLiteral("yyyy-MM-dd ah:mm"), locale);
}

QDateTime dateWithTimeIntervalInMilliSecondSince1970(double value)
{
    // The threshold picks the unit: 1,700,000,000 is read as seconds and scaled, 1,700,000,000,000
    // as milliseconds; the result is rounded to whole milliseconds.
    const double seconds = value > 140'000'000'000.0 ? value / 1000.0 : value;
    return QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround(seconds * 1000.0)), Clock::timeZone());
}

double timeIntervalSince1970InMilliSecond(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch());
}

// --- Predicates ---

bool isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other)
{
    // Compares calendar dates in the app zone and ignores the time of day.
    return local(date).date() == local(other).date();
}

bool isToday(const QDateTime &date)
{
    return isEqualToDateIgnoringTime(date, now());
}

bool isTomorrow(const QDateTime &date)
{
    return isEqualToDateIgnoringTime(date, dateTomorrow());
}

bool isYesterday(const QDateTime &date)
{
    return isEqualToDateIgnoringTime(date, dateYesterday());
}

bool isSameWeekAsDate(const QDateTime &date, const QDateTime &other)
{
    // The same week number repeats every year, so the two instants must also be less than seven
    // days apart.
    if (week(date) != week(other))
        return false;
    return std::abs(secondsBetween(date, other)) < 604'800;
}

bool isThisWeek(const QDateTime &date)
{
    return isSameWeekAsDate(date, now());
}

bool isNextWeek(const QDateTime &date)
{
    // Moves now forward exactly 7 days and tests for the same week as that instant.
    return isSameWeekAsDate(date, dateByAddingDays(now(), 7));
}

bool isLastWeek(const QDateTime &date)
{
    return isSameWeekAsDate(date, dateBySubtractingDays(now(), 7));
}

bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other)
{
    // Month numbers repeat every year, so the year must match as well.
    return month(date) == month(other) && year(date) == year(other);
}

bool isThisMonth(const QDateTime &date)
{
    return isSameMonthAsDate(date, now());
}

bool isSameYearAsDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other);
}

bool isThisYear(const QDateTime &date)
{
    return isSameYearAsDate(date, now());
}

bool isNextYear(const QDateTime &date)
{
    return year(date) == year(now()) + 1;
}

bool isLastYear(const QDateTime &date)
{
    return year(date) == year(now()) - 1;
}

bool isEarlierThanDate(const QDateTime &date, const QDateTime &other)
{
    return date < other;
}

bool isLaterThanDate(const QDateTime &date, const QDateTime &other)
{
    return date > other;
}

bool isInFuture(const QDateTime &date)
{
    return isLaterThanDate(date, Clock::now());
}

bool isInPast(const QDateTime &date)
{
    return isEarlierThanDate(date, Clock::now());
}

bool isTypicallyWeekend(const QDateTime &date)
{
    const qint64 w = weekday(date);
    // weekday() numbers Sunday as 1 and Saturday as 7.
    return w == 1 || w == 7;
}

bool isTypicallyWorkday(const QDateTime &date)
{
    return !isTypicallyWeekend(date);
}

// --- Arithmetic ---

QDateTime dateByAddingDays(const QDateTime &date, qint64 days)
{
    // Adds exact seconds, so across a local clock change the wall-clock time moves.
    return date.addSecs(days * kDay);
}

QDateTime dateBySubtractingDays(const QDateTime &date, qint64 days)
{
    return dateByAddingDays(date, -days);
}

QDateTime dateByAddingHours(const QDateTime &date, qint64 hours)
{
    return date.addSecs(hours * kHour);
}

QDateTime dateBySubtractingHours(const QDateTime &date, qint64 hours)
{
    return dateByAddingHours(date, -hours);
}

QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes)
{
    return date.addSecs(minutes * kMinute);
}

QDateTime dateBySubtractingMinutes(const QDateTime &date, qint64 minutes)
{
    return dateByAddingMinutes(date, -minutes);
}

QDateTime dateWithDaysFromNow(qint64 days)
{
    return dateByAddingDays(now(), days);
}

QDateTime dateWithDaysBeforeNow(qint64 days)
{
    return dateBySubtractingDays(now(), days);
}

QDateTime dateTomorrow()
{
    return dateWithDaysFromNow(1);
}

QDateTime dateYesterday()
{
    return dateWithDaysBeforeNow(1);
}

QDateTime dateWithHoursFromNow(qint64 hours)
{
    return dateByAddingHours(now(), hours);
}

QDateTime dateWithHoursBeforeNow(qint64 hours)
{
    return dateBySubtractingHours(now(), hours);
}

QDateTime dateWithMinutesFromNow(qint64 minutes)
{
    return dateByAddingMinutes(now(), minutes);
}

QDateTime dateWithMinutesBeforeNow(qint64 minutes)
{
    return dateBySubtractingMinutes(now(), minutes);
}

QDateTime dateAtStartOfDay(const QDateTime &date)
{
    // Local midnight of the date's day in the app zone.
    return midnight(local(date).date());
}

DateComponents componentsWithOffsetFromDate(const QDateTime &date, const QDateTime &other)
{
    DateComponents c;
    QDateTime from = local(other);
    QDateTime to = local(date);
    if (!from.isValid() || !to.isValid())
        return c;
    // Works from the earlier instant to the later one and multiplies each field by sign, so a
    // negative difference gives negative fields.
    const int sign = from <= to ? 1 : -1;
    if (sign < 0)
        std::swap(from, to);
    // Whole units from the largest down, each step staying at or before the target.
    auto take = [&](auto add) {
        qint64 n = 0;
        // Steps one unit at a time while the next step does not pass the target. From 31 Jan to 1
        // Apr, addMonths(2) gives 31 Mar and addMonths(3) goes past, so month is 2.
        while (add(from, n + 1) <= to)
            ++n;
        from = add(from, n);
        return n * sign;
    };
    c.year = take([](const QDateTime &d, qint64 n) { return d.addYears(int(n)); });
    c.month = take([](const QDateTime &d, qint64 n) { return d.addMonths(int(n)); });
    // daysTo counts calendar dates, so 23:00 to 01:00 the next day gives 1; it steps back one when
    // that time of day has not yet come round.
    qint64 days = from.daysTo(to);
    if (days > 0 && from.addDays(days) > to)
        --days;
    from = from.addDays(days);
    // Days are split into weeks and the days left: 17 days gives weekOfYear 2 and day 3. weekday
    // and weekdayOrdinal stay 0.
    c.weekOfYear = days / 7 * sign;
    c.day = days % 7 * sign;
    // The seconds left split into hours, minutes and seconds: 3,725 gives hour 1, minute 2, second
    // 5.
    const qint64 rest = secondsBetween(from, to);
    c.hour = rest / kHour * sign;
    c.minute = rest % kHour / kMinute * sign;
    c.second = rest % kMinute * sign;
    return c;
}

qint64 minutesAfterDate(const QDateTime &date, const QDateTime &other)
{
    // Seconds from other to date in whole minutes, truncated toward zero: 119 s gives 1 and -119 s
    // gives -1.
    return secondsBetween(other, date) / kMinute;
}

qint64 minutesBeforeDate(const QDateTime &date, const QDateTime &other)
{
    // Before is after with the arguments swapped.
    return minutesAfterDate(other, date);
}

qint64 hoursAfterDate(const QDateTime &date, const QDateTime &other)
{
    return secondsBetween(other, date) / kHour;
}

qint64 hoursBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return hoursAfterDate(other, date);
}

qint64 daysAfterDate(const QDateTime &date, const QDateTime &other)
{
    return secondsBetween(other, date) / kDay;
}

qint64 daysBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return daysAfterDate(other, date);
}

qint64 distanceInDaysToDate(const QDateTime &date, const QDateTime &other)
{
    const QDateTime from = local(date);
    const QDateTime to = local(other);
    // From Monday 22:00 to Wednesday 21:00, daysTo gives 2, but Wednesday 22:00 is past the
    // target, so the result is 1; the negative branch works the same way in the other direction.
    qint64 days = from.daysTo(to);
    // Whole days only: a day counts once its time of day has come round.
    if (days > 0 && from.addDays(days) > to)
        --days;
    else if (days < 0 && from.addDays(days) < to)
        ++days;
    return days;
}

// --- Components ---

qint64 nearestHour()
{
    // Adding half an hour rounds to the nearest hour: 14:29 gives 14, 14:30 gives 15, and 23:45
    // wraps to 0.
    return hour(now().addSecs(1800));
}

qint64 hour(const QDateTime &date)
{
    return local(date).time().hour();
}

qint64 minute(const QDateTime &date)
{
    return local(date).time().minute();
}

qint64 seconds(const QDateTime &date)
{
    return local(date).time().second();
}

qint64 day(const QDateTime &date)
{
    return local(date).date().day();
}

qint64 month(const QDateTime &date)
{
    return local(date).date().month();
}

qint64 week(const QDateTime &date)
{
    // QDate gives the ISO week number, so the first days of January can fall in the previous
    // year's last week.
    return local(date).date().weekNumber();
}

qint64 weekday(const QDateTime &date)
{
    return local(date).date().dayOfWeek() % 7 + 1; // Qt counts Monday 1 ... Sunday 7
}

qint64 nthWeekday(const QDateTime &date)
{
    // Days 1 to 7 give 1 and days 8 to 14 give 2, so the 15th is the third such weekday of its
    // month.
    return (local(date).date().day() - 1) / 7 + 1;
}

qint64 year(const QDateTime &date)
{
    return local(date).date().year();
}

} // namespace DateCategory
