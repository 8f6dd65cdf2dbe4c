/*
 * Tests the switchable clock. The manual clock moves only on advance; single shots fire on it in
 * deadline order and are dropped with their context object; on the real clock, single shots run
 * through the event loop. cleanup restores the real clock so manual time never carries into the
 * next test.
 */
#include "platform/core/clock.h"
#include "support/waits.h"

#include <QTest>

using namespace std::chrono_literals;

class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Clock::setReal(); }

    void manualClockStandsStillUntilAdvanced()
    {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        Clock::setManual(start);
        QCOMPARE(Clock::nowSecs(), 1'700'000'000);
        Clock::advance(1500ms);
        QCOMPARE(Clock::nowMSecs(), 1'700'000'001'500);
        QCOMPARE(Clock::now(), start.addMSecs(1500));
    }

    void singleShotsFireInDeadlineOrderAndSeeTheirOwnTime()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        QObject context;
        QList<qint64> fired;
        Clock::singleShot(3s, &context, [&] { fired << Clock::nowMSecs(); });
        Clock::singleShot(1s, &context, [&] { fired << Clock::nowMSecs(); });
        Clock::singleShot(1s, &context, [&] { fired << -Clock::nowMSecs(); });
        Clock::advance(2s);
        // Both 1 s shots run in the order they were added. Each sees 1000 ms, not the 2000 ms
        // target, so advance steps time to each deadline before firing it.
        QCOMPARE(fired, (QList<qint64> {1000, -1000}));
        Clock::advance(1s);
        QCOMPARE(fired, (QList<qint64> {1000, -1000, 3000}));
    }

    void singleShotIsDroppedWithItsContext()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        bool fired = false;
        {
            QObject context;
            Clock::singleShot(1s, &context, [&] { fired = true; });
        }
        Clock::advance(5s);
        // The context was destroyed inside the block, so its shot never runs, even though 5 s
        // passes its 1 s deadline.
        QVERIFY(!fired);
    }

    void realSingleShotUsesTheEventLoop()
    {
        QObject context;
        bool fired = false;
        Clock::singleShot(1ms, &context, [&] { fired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(fired, TestWaits::kTryMs);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
