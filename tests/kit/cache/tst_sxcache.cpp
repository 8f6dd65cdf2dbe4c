/*
 * Checks the SXCache key to shared-pointer cache and the shared image cache. It covers replace and
 * null handling, the release on a memory warning of entries that only the cache holds, the switch
 * that turns this release off, and delivery to the main thread of warnings raised on other
 * threads. It also checks that concurrent readers, writers and removers leave consistent entries.
 * Warnings come either from the global MemoryWarning source or from calling the cache's handler
 * directly.
 */
#include "kit/cache/sxcache.h"
#include "kit/cache/sximagecache.h"
#include "platform/system/memorywarning.h"
#include "support/waits.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

class TestSXCache : public QObject
{
    Q_OBJECT
    using Cache = SXCache<QString, QString>;
    // Wraps a Latin-1 literal in a new shared string, so each call gives a distinct object the
    // cache can be checked to hold by pointer.
    static QSharedPointer<QString> text(const char *s)
    {
        return QSharedPointer<QString>::create(QString::fromLatin1(s));
    }

private slots:
    void storesReplacesAndIgnoresNull()
    {
        Cache cache;
        const auto a = text("a");
        cache.setObject(a, QStringLiteral("k"));
        QCOMPARE(cache.objectForKey(QStringLiteral("k")), a); // the same object
        // A null object is ignored, and the key keeps its earlier value.
        cache.setObject({}, QStringLiteral("k"));
        QCOMPARE(cache.objectForKey(QStringLiteral("k")), a);
        const auto b = text("b");
        cache.setObject(b, QStringLiteral("k"));
        QCOMPARE(cache.objectForKey(QStringLiteral("k")), b);
        cache.setObject(text("c"), QStringLiteral("j"));
        // allKeys has no set order, so the keys are sorted before comparing.
        auto keys = cache.allKeys();
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, (QList<QString> {QStringLiteral("j"), QStringLiteral("k")}));
        cache.removeObjectForKey(QStringLiteral("k"));
        QVERIFY(!cache.objectForKey(QStringLiteral("k")));
        cache.removeAllObjects();
        QCOMPARE(cache.count(), 0);
    }

    void lowMemoryDropsOnlyWhatNobodyElseHolds()
    {
        Cache cache;
        auto held = text("held");
        QWeakPointer<QString> orphanWatch;
        {
            // The only outside reference ends with this scope, leaving the cache as the sole
            // holder.
            auto orphan = text("orphan");
            orphanWatch = orphan;
            cache.setObject(orphan, QStringLiteral("orphan"));
        }
        cache.setObject(held, QStringLiteral("held"));
        // held is still owned here, so only the orphan is dropped.
        MemoryWarning::raise();
        QCOMPARE(cache.objectForKey(QStringLiteral("held")), held);
        QVERIFY(!cache.objectForKey(QStringLiteral("orphan")));
        QVERIFY(orphanWatch.isNull()); // the memory really went back
        // Once the caller lets go, the next warning drops it too.
        held.reset();
        MemoryWarning::raise();
        QCOMPARE(cache.count(), 0);
    }

    void autoReleaseOffKeepsEverything()
    {
        Cache cache;
        cache.setAutoRelease(false);
        cache.setObject(text("x"), QStringLiteral("x"));
        MemoryWarning::raise();
        QCOMPARE(cache.count(), 1);
        cache.setAutoRelease(true);
        cache.setAutoRelease(true); // no double subscription, no harm
        MemoryWarning::raise();
        QCOMPARE(cache.count(), 0);
    }

    void warningFromAnotherThreadArrivesOnTheMainThread()
    {
        Cache cache;
        cache.setObject(text("x"), QStringLiteral("x"));
        QThread *t = QThread::create([] { MemoryWarning::raise(); });
        t->start();
        QVERIFY(t->wait(10'000));
        delete t;
        QCOMPARE(cache.count(), 1); // queued, not run on the raising thread
        // The queued warning runs once the test spins the event loop while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(cache.count(), 0, TestWaits::kTryMs);
    }

    void concurrentReadersAndWritersWithWarnings()
    {
        SXCache<int, int> cache;
        // Six threads share 64 keys through key = (i × 7 + t) % 64; every write stores key × 10,
        // so reading any other value means an entry got mixed up between keys.
        constexpr int kThreads = 6, kRounds = 4000;
        std::atomic<int> wrongValues = 0;
        std::vector<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(QThread::create([&cache, &wrongValues, t] {
                for (int i = 0; i < kRounds; ++i) {
                    const int key = (i * 7 + t) % 64;
                    // Every third round writes; of the other rounds, those divisible by 17 remove
                    // and the rest read.
                    if (i % 3 == 0) {
                        cache.setObject(QSharedPointer<int>::create(key * 10), key);
                    } else if (i % 17 == 0) {
                        cache.removeObjectForKey(key);
                    } else if (auto v = cache.objectForKey(key); v && *v != key * 10) {
                        ++wrongValues;
                    }
                    // Warnings every 500 rounds and key listings every 97 rounds run alongside the
                    // other operations.
                    if (i % 500 == 0)
                        cache.didReceiveMemeoryWarning();
                    if (i % 97 == 0)
                        (void)cache.allKeys();
                }
            }));
            threads.back()->start();
        }
        for (QThread *t : threads) {
            QVERIFY(t->wait(60'000));
            delete t;
        }
        // Counts wrong reads from all threads together; the atomic keeps concurrent increments
        // from being lost.
        QCOMPARE(wrongValues.load(), 0);
        // What is left is whole: as many entries as keys, each holding the value of its key.
        const QList<int> keys = cache.allKeys();
        // Round 3999 is divisible by 3, so every thread's last round writes and the cache cannot
        // end empty.
        QCOMPARE(cache.count(), keys.size());
        QVERIFY(!keys.isEmpty()); // the last rounds of every thread wrote
        for (const int key : keys) {
            const auto value = cache.objectForKey(key);
            QVERIFY(value);
            QCOMPARE(*value, key * 10);
        }
        // Nobody holds an entry any more: a warning empties the cache.
        cache.didReceiveMemeoryWarning();
        QCOMPARE(cache.count(), 0);
    }

    void imageCacheAnswersTheSameImageForTheSameColour()
    {
        // Removed first, so the lookup below must create the image rather than find one left by an
        // earlier test.
        SXImageCache::sharedImageCache().removeImageWithKey(0x3ec3d5);
        const auto first = SXImageCache::imageColorWithHex(0x3ec3d5);
        QVERIFY(first);
        QCOMPARE(first->size(), QSize(1, 1));
        QCOMPARE(first->pixelColor(0, 0), QColor(0x3e, 0xc3, 0xd5));
        // A second lookup returns the cached pointer, not a new image.
        QCOMPARE(SXImageCache::imageColorWithHex(0x3ec3d5), first);
        QVERIFY(SXImageCache::sharedImageCache().hasImageWithKey(0x3ec3d5));
        SXImageCache::sharedImageCache().removeImageWithKey(0x3ec3d5);
        QVERIFY(!SXImageCache::sharedImageCache().hasImageWithKey(0x3ec3d5));
        // An empty name and a path that climbs out with .. both give a null image.
        QVERIFY(SXImageCache::imageNamed(QString()).isNull());
        QVERIFY(SXImageCache::imageNamed(QStringLiteral("../../etc/passwd")).isNull());
    }
};

QTEST_GUILESS_MAIN(TestSXCache)
#include "tst_sxcache.moc"
