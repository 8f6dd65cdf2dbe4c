// DiskCache get and put of 1 KB entries with 100 and 100,000 entries stored. A get at 100,000
// entries should cost at most twice a get at 100 (the key is the table's primary key and the
// statements stay prepared). Opening a store of 100,000 entries should cost at most twice opening
// one of 1,000: the start-up purge of expired entries must not read every row.
#include "benchmain.h"
#include "platform/storage/diskcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString keyFor(int i)
{
    return QStringLiteral("bench/entry/%1").arg(i);
}

QByteArray kilobyte(int seed)
{
    QByteArray b(1024, Qt::Uninitialized);
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((seed * 31 + i) & 0xff);
    return b;
}

std::map<int, std::unique_ptr<DiskCache>> &stores()
{
    static std::map<int, std::unique_ptr<DiskCache>> map;
    // Closed with the application: Qt's SQL layer is gone by the time statics are destroyed.
    static const bool closeWithApp = [] {
        qAddPostRoutine([] { stores().clear(); });
        return true;
    }();
    Q_UNUSED(closeWithApp);
    return map;
}

// One filled store per entry count, made once and shared by the get and put runs.
DiskCache &storeWith(int entries)
{
    auto &slot = stores()[entries];
    if (!slot) {
        slot = std::make_unique<DiskCache>(
            QDir(benchDir().path()).filePath(QStringLiteral("cache-%1.sqlite").arg(entries)));
        for (int i = 0; i < entries; ++i)
            slot->set(keyFor(i), kilobyte(i));
    }
    return *slot;
}

void BM_DiskCacheGet(benchmark::State &state)
{
    const int entries = int(state.range(0));
    DiskCache &cache = storeWith(entries);
    QRandomGenerator rng(42);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto v = cache.value(keyFor(int(rng.bounded(entries))));
        benchmark::DoNotOptimize(v);
        bytes += v ? v->size() : 0;
    }
    if (bytes != qint64(state.iterations()) * 1024)
        state.SkipWithError("an entry was missing");
    state.SetBytesProcessed(bytes);
}

void BM_DiskCachePut(benchmark::State &state)
{
    const int entries = int(state.range(0));
    DiskCache &cache = storeWith(entries);
    QRandomGenerator rng(7);
    const QByteArray value = kilobyte(99);
    for (auto _ : state) {
        // Replaces an existing entry, so the store keeps its size.
        if (!cache.set(keyFor(int(rng.bounded(entries))), value))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * value.size());
}

// A closed store file holding `entries` entries, made once per count; empty when the store was
// refused on opening again right after it was filled.
QString closedStoreWith(int entries)
{
    const QString path
        = QDir(benchDir().path()).filePath(QStringLiteral("closed-%1.sqlite").arg(entries));
    if (!QFileInfo::exists(path)) {
        {
            DiskCache cache(path);
            for (int i = 0; i < entries; ++i)
                cache.set(keyFor(i), kilobyte(i));
        }
        // The filling store's checkpoint may still be folding the journal in on its own thread.
        // This open waits for it: the setup's cost, which the timed starts do not pay.
        if (!DiskCache(path).isAvailable())
            return {};
    }
    return path;
}

// What each start of the app pays: open the file, purge what expired, read one entry. Closing
// is left out: the app leaves without closing the store.
void BM_DiskCacheOpen(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const QString path = closedStoreWith(entries);
    if (path.isEmpty()) {
        state.SkipWithError("the store was refused right after its own use");
        return;
    }
    for (auto _ : state) {
        auto cache = std::make_unique<DiskCache>(path);
        const bool found = cache->contains(keyFor(entries / 2));
        state.PauseTiming();
        cache.reset();
        if (!found) {
            state.SkipWithError("an entry was missing"); // no resume after it: the library stops
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_DiskCacheOpen)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiskCacheGet)->Arg(100)->Arg(100'000);
BENCHMARK(BM_DiskCachePut)->Arg(100)->Arg(100'000);

int main(int argc, char **argv)
{
    // The SQL driver is a plugin, which needs an application object to be found.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
