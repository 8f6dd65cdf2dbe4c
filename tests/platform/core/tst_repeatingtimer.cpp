#include "platform/core/clock.h"
#include "platform/core/repeatingtimer.h"

#include <QTest>

using namespace std::chrono_literals;

// The timer ticks on the manual clock; pausing and resuming move its next tick as a phone
// timer's fire date does, and a stopped timer stays silent whatever is asked of it.
class TestRepeatingTimer final : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000'000)); }
    void cleanup() { Clock::setReal(); }

    void ticksPausesAndResumes()
    {
        QList<qint64> ticks; // seconds since the start
        const qint64 start = Clock::nowMSecs();
        RepeatingTimer timer(4s, [&] { ticks << (Clock::nowMSecs() - start) / 1000; });

        Clock::advance(9s);
        QCOMPARE(ticks, (QList<qint64> {4, 8}));

        timer.pause();
        QVERIFY(timer.isPaused());
        Clock::advance(20s); // t = 29
        QCOMPARE(ticks.size(), 2);

        timer.resumeAfter(4s); // next at 33, then 37
        Clock::advance(3s);
        QCOMPARE(ticks.size(), 2);
        Clock::advance(5s); // t = 37
        QCOMPARE(ticks, (QList<qint64> {4, 8, 33, 37}));

        timer.resume(); // at once
        Clock::advance(0s);
        QCOMPARE(ticks.last(), 37);
        QCOMPARE(ticks.size(), 5);
        Clock::advance(4s); // one interval after the resumed tick
        QCOMPARE(ticks.size(), 6);

        timer.invalidate();
        timer.resume();
        Clock::advance(60s);
        QCOMPARE(ticks.size(), 6);
        QVERIFY(!timer.isValid());
    }

    // A tick may pause its own timer: nothing follows until it is resumed.
    void tickCanPauseItself()
    {
        int count = 0;
        RepeatingTimer *self = nullptr;
        RepeatingTimer timer(1s, [&] {
            ++count;
            self->pause();
        });
        self = &timer;
        Clock::advance(5s);
        QCOMPARE(count, 1);
    }
};

QTEST_MAIN(TestRepeatingTimer)
#include "tst_repeatingtimer.moc"
