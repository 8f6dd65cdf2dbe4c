// One received message added to a chat of 10,000 rows: its row formatted and measured, the
// table updated and scrolled to the end, the new last rows laid out and painted offscreen.
// Aim: at most 4 ms. Row heights are cached in the models, so no earlier row is measured
// again ("remeasured" counts models without a cached height before each addition).
#include "benchmain.h"
#include "chat/feedback/chatviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 10'000;
const QString kService = QStringLiteral("zt_kefu");

MessagePtr message(int i)
{
    const bool mine = i % 3 == 0;
    MessageBody body = MessageBody::textBody(i % 7 == 0
            ? QStringLiteral("第 %1 条：视频打不开，请问怎么办？我已经重启过应用了，还是不行。")
                  .arg(i)
            : QStringLiteral("第 %1 条消息 [:D]").arg(i));
    if (i % 11 == 0) {
        body.kind = BodyKind::Image;
        body.thumbnailSize = QSizeF(160, 90);
    } else if (i % 13 == 0) {
        body.kind = BodyKind::Voice;
        body.duration = 5;
    }
    MessagePtr m = ChatMessage::create(kService, mine ? QStringLiteral("zt_amy") : kService,
        mine ? kService : QStringLiteral("zt_amy"), body);
    m->direction = mine ? MessageDirection::Send : MessageDirection::Receive;
    m->status = MessageStatus::Delivered;
    m->timestamp = 1'700'000'000'000 + qint64(i) * 1000;
    return m;
}

// The chat with customer service shown in a phone window, on a data folder of its own.
struct ChatOnPhone
{
    QTemporaryDir home;
    ChatViewController *screen = nullptr;
    PhoneWindow window;

    ChatOnPhone()
    {
        AppDirs::setRoot(home.path());
        Animations::setEnabled(false);
        screen = ChatViewController::create(kService, 0);
        window.setRootViewController(new NavigationController(screen));
        window.makeKeyAndVisible();
        QApplication::processEvents();
    }
};

int uncachedRows(LumoMessageViewController *screen)
{
    int count = 0;
    for (const QVariant &row : screen->dataArray()) {
        if (!MessageRows::isTimeRow(row) && MessageRows::modelOf(row)->cellHeight() <= 0)
            ++count;
    }
    return count;
}

void BM_AddReceivedMessageTo10000Rows(benchmark::State &state)
{
    ChatOnPhone phone;
    ChatViewController *screen = phone.screen;

    QVariantList rows;
    for (int i = 0; i < kRows; ++i)
        rows << MessageRows::messageRow(MessageModelPtr(new LumoMessageModel(message(i))));
    screen->dataArray() = rows;
    screen->tableView()->reloadData();
    screen->scrollViewToBottom(false);

    int i = kRows;
    int remeasured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const MessagePtr next = message(i++);
        next->direction = MessageDirection::Receive;
        remeasured += uncachedRows(screen);
        state.ResumeTiming();
        screen->addMessageToDataSource(next);
        screen->grab(); // the rows on screen, painted
    }
    state.counters["remeasured"] = remeasured;
    state.counters["rows"] = double(screen->dataArray().size());
}

// A caught-up received message older than the last rows, on a chat of `range(0)` rows: it goes
// to its place `range(1)` rows above the bottom, found by halving and inserted (measured and
// painted like the one above); nothing else is measured again. Aim: the same cost at 1,000 and
// 10,000 rows near the bottom.
void BM_InsertCaughtUpMessage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int above = int(state.range(1));
    ChatOnPhone phone;
    ChatViewController *screen = phone.screen;

    // Ten seconds apart: the caught-up ones go between two rows.
    QList<MessagePtr> history;
    for (int i = 0; i < rows; ++i) {
        history << message(i);
        history.last()->timestamp = 1'700'000'000'000 + qint64(i) * 10'000;
    }
    screen->addMessagesToDataSource(history);
    screen->scrollViewToBottom(false);
    const qint64 at = history.at(rows - above - 1)->timestamp + 5'000;

    int i = rows;
    int remeasured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const MessagePtr next = message(i++);
        next->direction = MessageDirection::Receive;
        next->timestamp = at;
        remeasured += uncachedRows(screen);
        state.ResumeTiming();
        screen->addMessageToDataSource(next);
        screen->grab();
    }
    state.counters["remeasured"] = remeasured;
    state.counters["rows"] = double(screen->dataArray().size());
    if (screen->dataArray().size() != rows + state.iterations()
        || MessageRows::modelOf(screen->dataArray().at(rows - above))->message()->timestamp != at)
        state.SkipWithError("not inserted at its place");
}

} // namespace

BENCHMARK(BM_AddReceivedMessageTo10000Rows)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_InsertCaughtUpMessage)
    ->Args({1000, 5})
    ->Args({10'000, 5})
    ->Args({10'000, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
