/*
 * Tests the date text helpers against a manual clock set to 2024-05-06 10:00 Shanghai time, with
 * Chinese (China) as the default locale. init sets this up and cleanup restores the real clock,
 * the default zone and the C locale. The data-driven rows fix how a time is labelled by its
 * distance from now: time only, a "yesterday" prefix, or the full date. They also fix how relative
 * descriptions change units as the gap grows. The twelve-hour rows switch to the Chinese (Hong
 * Kong) locale, whose time format puts a day period before the hour.
 */
#include "chat/kit/categories/nsdate_category.h"
#include "platform/core/clock.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DateCategory;

namespace {
// Every date is built in this zone, so day boundaries fall at Shanghai midnight.
const QTimeZone kShanghai("Asia/Shanghai");

QDateTime at(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), kShanghai);
}
} // namespace

class TestDateTexts : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Clock::setTimeZone(kShanghai);
        Clock::setManual(at(2024, 5, 6, 10, 0));
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }
    void cleanup()
    {
        Clock::setReal();
        Clock::setTimeZone(QTimeZone());
        QLocale::setDefault(QLocale::c());
    }

    void timeRowsOnATwentyFourHourClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");
        const QDateTime now = at(2024, 5, 6, 10, 0);
        QTest::newRow("today") << now << at(2024, 5, 6, 9, 30) << u"09:30"_s;
        // Hours are counted from the start of today: 23:40 yesterday is -0.33 hours, which
        // truncates to 0, so only the time is shown; 22:10 is -1.83, which truncates to -1, and
        // gets the yesterday prefix.
        QTest::newRow("yesterday 23:40 is still hour 0")
            << now << at(2024, 5, 5, 23, 40) << u"23:40"_s;
        QTest::newRow("yesterday 22:10") << now << at(2024, 5, 5, 22, 10) << u"昨天 22:10"_s;
        QTest::newRow("two days ago") << now << at(2024, 5, 4, 8, 0) << u"2024-05-04 08:00"_s;
        // 00:30 tomorrow is 24.5 hours, which truncates to 24 and still shows the time alone;
        // 01:30 tomorrow is 25 and shows the full date.
        QTest::newRow("tomorrow 00:30 is hour 24") << now << at(2024, 5, 7, 0, 30) << u"00:30"_s;
        QTest::newRow("tomorrow after 01:00")
            << now << at(2024, 5, 7, 1, 30) << u"2024-05-07 01:30"_s;
        const QDateTime newYear = at(2025, 1, 1, 0, 30);
        // The same rule holds across a year boundary.
        QTest::newRow("new year's eve, late") << newYear << at(2024, 12, 31, 23, 40) << u"23:40"_s;
        QTest::newRow("new year's eve") << newYear << at(2024, 12, 31, 22, 0) << u"昨天 22:00"_s;
        QTest::newRow("christmas") << newYear << at(2024, 12, 25, 9, 0) << u"2024-12-25 09:00"_s;
    }

    void timeRowsOnATwentyFourHourClock()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        Clock::setManual(now);
        QVERIFY(!usesTwelveHourClock(QLocale()));
        QCOMPARE(formattedTime(date), expected);
    }

    void timeRowsOnATwelveHourClock_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("06:59") << at(2024, 5, 6, 6, 59) << u"凌晨 6:59"_s;
        QTest::newRow("07:00") << at(2024, 5, 6, 7, 0) << u"上午 7:00"_s;
        QTest::newRow("noon") << at(2024, 5, 6, 12, 5) << u"下午 12:05"_s;
        QTest::newRow("evening") << at(2024, 5, 6, 19, 0) << u"晚上 7:00"_s;
        QTest::newRow("yesterday") << at(2024, 5, 5, 22, 10) << u"昨天 下午10:10"_s;
    }

    void timeRowsOnATwelveHourClock()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::HongKong)); // "APh:mm"
        QVERIFY(usesTwelveHourClock(QLocale()));
        QCOMPARE(formattedTime(date), expected);
    }

    void millisecondsAndSecondsGiveTheSameMoment()
    {
        // The large value is taken as milliseconds and the small one as seconds, and both land in
        // the same second.
        const QDateTime fromMs = dateWithTimeIntervalInMilliSecondSince1970(1'500'000'000'123.0);
        const QDateTime fromS = dateWithTimeIntervalInMilliSecondSince1970(1'500'000'000.0);
        QCOMPARE(fromMs.toSecsSinceEpoch(), fromS.toSecsSinceEpoch());
        QCOMPARE(timeIntervalSince1970InMilliSecond(fromS), 1'500'000'000'000.0);
        QCOMPARE(
            formattedTimeFromTimeInterval(at(2024, 5, 6, 8, 15).toMSecsSinceEpoch()), u"08:15"_s);
    }

    void descriptionsRelativeToNow_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("dateDescription");
        QTest::addColumn<QString>("intervalDescription");
        QTest::newRow("half a minute") << qint64(30) << u"刚刚"_s << u"刚刚"_s;
        QTest::newRow("five minutes") << qint64(300) << u"5分钟前"_s << u"5分钟前"_s;
        // 21,599 seconds is 5 h 59 min 59 s, which truncates to 5 hours; at 21,600 the date text
        // becomes today at 10:00 − 6 h = 04:00.
        QTest::newRow("just under six hours") << qint64(21'599) << u"5小时前"_s << u"5小时前"_s;
        QTest::newRow("six hours, the same day")
            << qint64(21'600) << u"今天 04:00"_s << u"6小时前"_s;
        QTest::newRow("yesterday") << qint64(86'400) << u"昨天 10:00"_s << u"1天前"_s;
        QTest::newRow("three days") << qint64(3 * 86'400) << u"2024-05-03 10:00"_s << u"3天前"_s;
        // Counting back 100 days through 2024's 29-day February: April 6, then March 6, then
        // February 6, then January 27.
        QTest::newRow("a hundred days")
            << qint64(100 * 86'400) << u"2024-01-27 10:00"_s << u"1月27日"_s;
        // 2024 is a leap year, so 731 days = 366 + 365 goes back exactly to 2022-05-06.
        QTest::newRow("two years") << qint64(731 * 86'400) << u"2022-05-06 10:00"_s << u"2年前"_s;
    }

    void descriptionsRelativeToNow()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, dateDescription);
        QFETCH(QString, intervalDescription);
        const QDateTime date = Clock::now().addSecs(-secondsAgo);
        QCOMPARE(formattedDateDescription(date), dateDescription);
        QCOMPARE(timeIntervalDescription(date), intervalDescription);
    }

    void minuteDescriptions()
    {
        QCOMPARE(minuteDescription(at(2024, 5, 6, 15, 5)), u"下午3:05"_s);
        QCOMPARE(minuteDescription(at(2024, 5, 5, 9, 5)), u"昨天 上午9:05"_s);
        // 2024-05-02 was a Thursday within the past week, so the weekday name stands in for the
        // date.
        QCOMPARE(minuteDescription(at(2024, 5, 2, 9, 5)), u"星期四 上午9:05"_s);
        QCOMPARE(minuteDescription(at(2024, 4, 1, 9, 5)), u"2024-04-01 上午9:05"_s);
    }

    void calendarFactsCountSundayAsOne()
    {
        const QDateTime sunday = at(2024, 5, 5, 12, 0);
        // Sunday counts as 1 and Saturday as 7.
        QCOMPARE(weekday(sunday), 1);
        QCOMPARE(weekday(at(2024, 5, 4, 12, 0)), 7);
        QVERIFY(isTypicallyWeekend(sunday));
        QVERIFY(isTypicallyWorkday(at(2024, 5, 6, 12, 0)));
        QVERIFY(isYesterday(sunday));
        QVERIFY(isToday(at(2024, 5, 6, 0, 0)));
        QVERIFY(isTomorrow(at(2024, 5, 7, 23, 59)));
        // The 13th is the second Monday of May 2024: (13 − 1) / 7 + 1 = 2.
        QCOMPARE(nthWeekday(at(2024, 5, 13, 9, 0)), 2);
        // Hours are truncated toward zero: -1.5 becomes -1 and -0.5 becomes 0.
        QCOMPARE(hoursAfterDate(at(2024, 5, 5, 22, 30), at(2024, 5, 6, 0, 0)), -1);
        QCOMPARE(hoursAfterDate(at(2024, 5, 5, 23, 30), at(2024, 5, 6, 0, 0)), 0);
        // May 1 12:00 to May 6 11:00 is 4 days 23 hours, and only whole days count.
        QCOMPARE(distanceInDaysToDate(at(2024, 5, 1, 12, 0), at(2024, 5, 6, 11, 0)), 4);
        QCOMPARE(dateAtStartOfDay(at(2024, 5, 6, 15, 0)), at(2024, 5, 6, 0, 0));
        QCOMPARE(nearestHour(), 10); // 10:00 + 30 minutes
        const DateComponents c
            = componentsWithOffsetFromDate(at(2025, 7, 16, 13, 4), at(2024, 5, 6, 10, 0));
        QCOMPARE(c.year, 1);
        QCOMPARE(c.month, 2);
        QCOMPARE(c.weekOfYear * 7 + c.day, 10);
        QCOMPARE(c.hour, 3);
        QCOMPARE(c.minute, 4);
        QCOMPARE(
            defaultDateFormatter().stringFromDate(at(2024, 5, 6, 8, 1)), u"2024-05-06 08:01:00"_s);
        QCOMPARE(dateFormatter().stringFromDate(at(2024, 5, 6, 8, 1)), QString());
    }
};

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
