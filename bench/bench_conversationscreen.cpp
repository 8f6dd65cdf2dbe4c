// The conversation list screen over an account with 1,000 conversations (20 messages each): a
// full refresh (one store statement, models, the table reloaded and laid out) and a scroll step
// of a third of the screen, which brings new rows in and fills them. Aims: the refresh within
// 20 ms, a scroll step within 4 ms.
#include "benchmain.h"
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"
#include "conversationstore.h"
#include "support/fakes/fakemessaging.h"
#include "support/testdatadir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QPainter>

namespace {

constexpr int kConversations = 1'000;
constexpr int kMessagesEach = 20;
constexpr int kWidth = 375;
constexpr int kHeight = 603; // below the navigation bar

// The store the client opens for `user` below `root`, filled beforehand.
void fillStore(const QString &root, const QString &user)
{
    const QByteArray hash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256);
    const QString folder = root + u'/' + QString::fromLatin1(hash.toHex().left(32));
    QDir().mkpath(folder);
    MessageStore store;
    store.open(folder + QStringLiteral("/messages.sqlite"));
    fillConversationStore(store, user, kConversations, kMessagesEach);
}

struct Screen
{
    TestDataDir data;
    FakeMessaging chat = FakeMessaging::install();
    LumoConversationListViewController list {chat.client};

    Screen()
    {
        const QString user = QStringLiteral("zt_amy");
        fillStore(data.path() + QStringLiteral("/chat"), user);
        chat.client->setDataRoot(data.path() + QStringLiteral("/chat"));
        chat.transport->accounts.insert(user, QStringLiteral("pw"));
        bool done = false;
        chat.client->login(
            user, QStringLiteral("pw"), &list, [&](const MessagingError &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        list.resize(kWidth, kHeight);
        list.show();
        list.tableViewDidTriggerHeaderRefresh();
        QCoreApplication::processEvents();
    }

    static Screen &shared()
    {
        static Screen screen;
        return screen;
    }
};

void BM_RefreshConversationScreen(benchmark::State &state)
{
    Screen &screen = Screen::shared();
    for (auto _ : state) {
        screen.list.tableViewDidTriggerHeaderRefresh();
        screen.list.tableView()->setContentOffset(QPointF(0, 1)); // lays the rows out now
        screen.list.tableView()->setContentOffset(QPointF(0, 0));
    }
    if (screen.list.dataArray().size() != kConversations)
        state.SkipWithError("rows missing");
}
BENCHMARK(BM_RefreshConversationScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollConversationScreen(benchmark::State &state)
{
    Screen &screen = Screen::shared();
    TableView *table = screen.list.tableView();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const qreal y = table->contentOffset().y();
        const qreal next = y >= table->maxOffsetY()
            ? table->minOffsetY()
            : std::min(y + kHeight / 3.0, table->maxOffsetY());
        table->setContentOffset(QPointF(0, next));
        QPainter painter(&image);
        table->viewport()->render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells_created"] = table->createdCellCount();
}
BENCHMARK(BM_ScrollConversationScreen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
