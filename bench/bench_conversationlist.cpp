// Loading the conversation list of an account with 1,000 conversations: every conversation with
// its latest message and unread count read in one store statement, put newest first, one row
// model each. Aim: at most 20 ms.
#include "benchmain.h"
#include "chat/kit/conversation/conversationtexts.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "conversationstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int kConversations = 1'000;
constexpr int kMessagesEach = 20;

struct Account
{
    QTemporaryDir dir;
    MessageStore store;

    Account()
    {
        store.open(QDir(dir.path()).filePath(QStringLiteral("list.sqlite")));
        fillConversationStore(store, QStringLiteral("zt_amy"), kConversations, kMessagesEach);
    }
};

void BM_LoadConversationList(benchmark::State &state)
{
    MessageStore &messages = forTheRun<Account>().store;
    for (auto _ : state) {
        const QList<MessageStore::ConversationSummary> summaries = messages.conversationSummaries();
        QList<ConversationInfo> conversations;
        conversations.reserve(summaries.size());
        for (const MessageStore::ConversationSummary &s : summaries) {
            ConversationInfo info;
            info.conversationId = s.conversation.id;
            info.type = s.conversation.type;
            if (s.latest)
                info.latestMessage = MessagePtr::create(*s.latest);
            info.unreadCount = s.unreadCount;
            conversations.append(std::move(info));
        }
        sortNewestFirst(conversations);
        QList<ConversationModelPtr> rows;
        rows.reserve(conversations.size());
        for (const ConversationInfo &c : conversations)
            rows.append(std::make_shared<LumoConversationModel>(c));
        if (rows.size() != kConversations)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kConversations);
}

} // namespace

BENCHMARK(BM_LoadConversationList)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The row models' pictures need a GUI application.
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
