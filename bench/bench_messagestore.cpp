// A page of 10 messages from a conversation of 1,000 and of 100,000 stored messages, newest
// and from deep in the history. Pages are found through the index from a message id, so the
// page at 100,000 should cost at most 1.5 times the page at 1,000 (median under 1 ms). Beside
// them, the longest single write while texts are sent.
#include "benchmain.h"
#include "platform/messaging/messagestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace {

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString idFor(int i)
{
    return QStringLiteral("msg-%1").arg(i, 8, 10, QLatin1Char('0'));
}

std::map<int, std::unique_ptr<MessageStore>> &stores()
{
    static std::map<int, std::unique_ptr<MessageStore>> map;
    static const bool closeWithApp = [] {
        qAddPostRoutine([] { stores().clear(); });
        return true;
    }();
    Q_UNUSED(closeWithApp);
    return map;
}

// One conversation of `count` messages (and a second one beside it), made once per size.
MessageStore &storeWith(int count)
{
    auto &slot = stores()[count];
    if (!slot) {
        slot = std::make_unique<MessageStore>();
        slot->open(QDir(benchDir().path()).filePath(QStringLiteral("m-%1.sqlite").arg(count)));
        QList<ChatMessage> batch;
        for (int i = 0; i < count; ++i) {
            ChatMessage m;
            m.conversationId = i % 10 == 9 ? QStringLiteral("other") : QStringLiteral("zt_kefu");
            m.messageId = idFor(i);
            m.from = m.conversationId;
            m.to = QStringLiteral("zt_amy");
            m.direction = MessageDirection::Receive;
            m.status = MessageStatus::Delivered;
            m.timestamp = 1'700'000'000'000 + i * 1000LL;
            m.isRead = true;
            m.body = MessageBody::textBody(QStringLiteral("您好，第 %1 条消息 [:D]").arg(i));
            batch.append(m);
            if (batch.size() == 10'000 || i == count - 1)
                slot->insertAll(std::exchange(batch, {}));
        }
    }
    return *slot;
}

void BM_StorePageNewest(benchmark::State &state)
{
    MessageStore &store = storeWith(int(state.range(0)));
    for (auto _ : state) {
        const QList<ChatMessage> page = store.page(QStringLiteral("zt_kefu"), QString(), 10);
        if (page.size() != 10)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

void BM_StorePageDeep(benchmark::State &state)
{
    const int count = int(state.range(0));
    MessageStore &store = storeWith(count);
    const QString before = idFor(count / 2); // half way back in the history
    for (auto _ : state) {
        const QList<ChatMessage> page = store.page(QStringLiteral("zt_kefu"), before, 10);
        if (page.size() != 10)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

// The writes of 1,000 texts sent one after another, as the client makes them (stored as
// delivering, then marked delivered): the longest single write is what the main thread stalls
// for. Journal checkpoints, which sync the disk, must not land inside one of them.
void BM_StoreSendWrites(benchmark::State &state)
{
    QTemporaryDir dir;
    MessageStore store;
    store.open(QDir(dir.path()).filePath(QStringLiteral("sends.sqlite")));
    QList<double> writesMs;
    int n = 0;
    for (auto _ : state) {
        writesMs.clear();
        for (int i = 0; i < 1000; ++i, ++n) {
            ChatMessage m;
            m.conversationId = QStringLiteral("zt_kefu");
            m.messageId = idFor(n);
            m.from = QStringLiteral("zt_amy");
            m.to = m.conversationId;
            m.direction = MessageDirection::Send;
            m.status = MessageStatus::Delivering;
            m.isRead = true;
            m.timestamp = 1'700'000'000'000 + n * 1000LL;
            m.body = MessageBody::textBody(QStringLiteral("第 %1 条 [:D]").arg(n));
            QElapsedTimer timer;
            timer.start();
            store.insert(m);
            writesMs.append(timer.nsecsElapsed() / 1e6);
            m.status = MessageStatus::Delivered;
            timer.restart();
            store.update(m);
            writesMs.append(timer.nsecsElapsed() / 1e6);
        }
    }
    std::sort(writesMs.begin(), writesMs.end());
    state.counters["median_ms"] = writesMs.at(writesMs.size() / 2);
    state.counters["p99_ms"] = writesMs.at(writesMs.size() * 99 / 100);
    state.counters["longest_ms"] = writesMs.last();
}

} // namespace

BENCHMARK(BM_StoreSendWrites)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorePageNewest)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorePageDeep)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
