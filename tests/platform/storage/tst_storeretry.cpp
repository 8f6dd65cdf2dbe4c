#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "platform/storage/storeretry.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs everything already queued on the event loop: a try a write has queued runs before it.
void drainQueuedCalls()
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(reached, TestWaits::kTryMs);
}

} // namespace

class TestStoreRetry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_dir;
    qint64 m_start = 0;
    QList<qint64> m_triedAt; // seconds after the start of each try
    int m_failuresLeft = 0; // tries that answer "still waiting"; -1: every try
    std::function<void()> m_duringTry;

    // A retry whose tries are recorded and answer as the test says.
    std::unique_ptr<StoreRetry> makeRetry()
    {
        return std::make_unique<StoreRetry>([this] {
            m_triedAt.append((Clock::nowMSecs() - m_start) / 1000);
            if (m_duringTry)
                m_duringTry();
            if (m_failuresLeft < 0)
                return false;
            return m_failuresLeft-- == 0;
        });
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        DiskCache::resetShared();
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_start = Clock::nowMSecs();
        m_triedAt.clear();
        m_failuresLeft = 0;
        m_duringTry = {};
    }
    void cleanup()
    {
        DiskCache::resetShared();
        Clock::setReal();
        m_dir.reset();
    }

    // The pause doubles from 2 s up to a minute and stays there: the tries never stop while
    // something waits (here three hours), and stop at the first that finds nothing waiting.
    void triesOnTheClockUntilNothingWaits()
    {
        const auto retry = makeRetry();
        m_failuresLeft = -1;
        retry->arm();
        QVERIFY(retry->isArmed());
        Clock::advance(3h);
        QVERIFY(m_triedAt.size() > 170);
        QCOMPARE(m_triedAt.mid(0, 8), (QList<qint64> {2, 6, 14, 30, 62, 122, 182, 242}));
        QCOMPARE(m_triedAt.last(), 10'742);

        m_failuresLeft = 0;
        Clock::advance(1min);
        QVERIFY(!retry->isArmed());
        const qsizetype tries = m_triedAt.size();
        Clock::advance(1h);
        QCOMPARE(m_triedAt.size(), tries);

        // Armed again, it starts from the first pause.
        m_failuresLeft = -1;
        retry->arm();
        Clock::advance(2s);
        QCOMPARE(m_triedAt.size(), tries + 1);
    }

    // Any write or removal the store takes brings a try right after it, without the clock; a
    // burst of them brings one; a refused write brings none, nor does a retry with nothing
    // waiting hear of writes.
    void aWriteTheStoreTakesBringsATry_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("tries");
        QTest::newRow("set") << u"set"_s << 1;
        QTest::newRow("remove") << u"remove"_s << 1;
        QTest::newRow("several changes together") << u"apply"_s << 1;
        QTest::newRow("a burst of five") << u"burst"_s << 1;
        QTest::newRow("refused (no key)") << u"refused"_s << 0;
        QTest::newRow("nothing waits") << u"unarmed"_s << 0;
    }
    void aWriteTheStoreTakesBringsATry()
    {
        QFETCH(QString, write);
        QFETCH(int, tries);
        DiskCache &store = DiskCache::shared();
        const auto retry = makeRetry();
        m_failuresLeft = -1;
        if (write != u"unarmed"_s)
            retry->arm();
        if (write == u"set"_s || write == u"unarmed"_s) {
            QVERIFY(store.set(u"k"_s, "1"));
        } else if (write == u"remove"_s) {
            QVERIFY(store.remove(u"k"_s));
        } else if (write == u"apply"_s) {
            QVERIFY(store.apply({{u"a"_s, QByteArray("1")}, {u"b"_s, std::nullopt}}));
        } else if (write == u"burst"_s) {
            for (int i = 0; i < 5; ++i)
                QVERIFY(store.set(u"k%1"_s.arg(i), "1"));
        } else {
            QVERIFY(!store.set(QString(), "1"));
        }
        QCOMPARE(m_triedAt.size(), 0); // not inside the write
        drainQueuedCalls();
        QCOMPARE(m_triedAt.size(), tries);
        for (const qint64 at : std::as_const(m_triedAt))
            QCOMPARE(at, 0);
    }

    // A try that writes and still finds something waiting does not call itself again through
    // its own write; the clock's next try keeps its time.
    void aTrysOwnWriteBringsNoOtherTry()
    {
        const auto retry = makeRetry();
        m_failuresLeft = -1;
        m_duringTry = [] { DiskCache::shared().set(u"own"_s, "1"); };
        retry->arm();
        QVERIFY(DiskCache::shared().set(u"k"_s, "1"));
        drainQueuedCalls();
        drainQueuedCalls();
        QCOMPARE(m_triedAt, QList<qint64> {0});
        Clock::advance(2s);
        drainQueuedCalls();
        QCOMPARE(m_triedAt, (QList<qint64> {0, 2}));
    }

    // Right before the shared store closes (the app's end), an armed retry tries once more, at
    // once and within its pause, and what that try writes is in the store afterwards. A try
    // that still finds something waiting keeps the clock's next try; one with nothing waiting
    // ends the tries. A retry with nothing waiting is not called.
    void theStoresClosingBringsOneLastTry_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("stillWaits");
        QTest::addColumn<int>("tries");
        QTest::newRow("armed, written") << true << false << 1;
        QTest::newRow("armed, still waiting") << true << true << 1;
        QTest::newRow("nothing waits") << false << false << 0;
    }
    void theStoresClosingBringsOneLastTry()
    {
        QFETCH(bool, armed);
        QFETCH(bool, stillWaits);
        QFETCH(int, tries);
        const auto retry = makeRetry();
        m_failuresLeft = stillWaits ? -1 : 0;
        m_duringTry = [] { QVERIFY(DiskCache::shared().set(u"last"_s, "1")); };
        if (armed)
            retry->arm();
        Clock::advance(1s); // within the first pause: no try of the clock's yet
        QCOMPARE(m_triedAt.size(), 0);

        DiskCache::resetShared();
        QCOMPARE(m_triedAt.size(), tries); // during the close itself
        drainQueuedCalls();
        QCOMPARE(m_triedAt.size(), tries); // and once only
        QCOMPARE(DiskCache::shared().contains(u"last"_s), tries > 0);
        QCOMPARE(retry->isArmed(), stillWaits);

        Clock::advance(1s); // the clock's first try comes as it would have
        QCOMPARE(m_triedAt.size(), tries + (stillWaits ? 1 : 0));
    }
};

QTEST_GUILESS_MAIN(TestStoreRetry)
#include "tst_storeretry.moc"
