// A page of 10 messages from a conversation of 1,000 and of 100,000 stored messages, newest
// and from deep in the history. Pages are found through the index from a message id, so the
// page at 100,000 should cost at most 1.5 times the page at 1,000 (median under 1 ms). Beside
// them, the longest single write while texts are sent, and the open of an account's store with
// 1,000 and with 1,000,000 messages in 100 conversations: the open finds the sends cut short
// through their own index, so at 1,000,000 it should cost at most twice the open at 1,000.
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

// An account's store of `count` messages in 100 conversations, a fifth of them the learner's
// own sends; made once per size and closed.
QString accountStoreWith(int count)
{
    static std::map<int, QString> made;
    QString &path = made[count];
    if (path.isEmpty()) {
        path = QDir(benchDir().path()).filePath(QStringLiteral("account-%1.sqlite").arg(count));
        MessageStore store;
        store.open(path);
        QList<ChatMessage> batch;
        for (int i = 0; i < count; ++i) {
            ChatMessage m;
            m.conversationId = QStringLiteral("zt_user%1").arg(i % 100);
            m.messageId = idFor(i);
            const bool sent = i % 5 == 0;
            m.direction = sent ? MessageDirection::Send : MessageDirection::Receive;
            m.from = sent ? QStringLiteral("zt_amy") : m.conversationId;
            m.to = sent ? m.conversationId : QStringLiteral("zt_amy");
            m.status = MessageStatus::Delivered;
            m.timestamp = 1'700'000'000'000 + i * 1000LL;
            m.isRead = true;
            m.body = MessageBody::textBody(QStringLiteral("您好，第 %1 条消息 [:D]").arg(i));
            batch.append(m);
            if (batch.size() == 10'000 || i == count - 1)
                store.insertAll(std::exchange(batch, {}));
        }
    }
    return path;
}

// The open that a login makes on the main thread (the store exists and has this version), with
// one send that the app's last run left unfinished.
void BM_MessageStoreOpen(benchmark::State &state)
{
    const QString path = accountStoreWith(int(state.range(0)));
    MessageStore store;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.open(path);
        ChatMessage cut;
        cut.conversationId = QStringLiteral("zt_user7");
        cut.messageId = QStringLiteral("cut-%1").arg(n++);
        cut.from = QStringLiteral("zt_amy");
        cut.to = cut.conversationId;
        cut.status = MessageStatus::Delivering;
        cut.body = MessageBody::textBody(QStringLiteral("断在半路"));
        store.insert(cut);
        store.close();
        state.ResumeTiming();

        const bool opened = store.open(path);

        // Time goes on only while no error was reported: the library stops at a resume after
        // one.
        state.PauseTiming();
        const auto after = store.message(cut.conversationId, cut.messageId);
        store.close();
        if (!opened || !after || after->status != MessageStatus::Failed) {
            state.SkipWithError(opened ? "the unfinished send was not failed" : "open failed");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MessageStoreOpen)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSendWrites)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorePageNewest)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorePageDeep)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
