// The chat's screens over a real message store.
//
// The conversation list over an account with 1,000 conversations (20 messages each): a full
// refresh (one store statement, models, the table reloaded and laid out) and a scroll step of a
// third of the screen, which brings new rows in and fills them. Aims: the refresh within 20 ms,
// a scroll step within 4 ms.
//
// The chat screen of one conversation: a pull that loads the next older page (10 messages)
// with 1,000 and 100,000 messages loaded already, and a picture row of a 12-megapixel photo.
// Aims: an older page within 4 ms at 100,000 and at most twice its cost at 1,000; a picture
// row within 2 ms on the main thread, keeping at most 1 MB. A catch-up of 1,000 messages on
// the open chat screen: at most 0.3 ms per message, no step over 50 ms.
#include "benchmain.h"
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/picturethumbnails.h"
#include "conversationstore.h"
#include "platform/ui/animations.h"
#include "support/fakes/fakemessaging.h"
#include "support/testdatadir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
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

// One client over fakes and one data folder for every benchmark here.
struct Chat
{
    TestDataDir data;
    FakeMessaging chat = FakeMessaging::install();

    Chat() { chat.client->setDataRoot(root()); }
    QString root() const { return data.path() + QStringLiteral("/chat"); }

    void logIn(const QString &user)
    {
        chat.transport->accounts.insert(user, QStringLiteral("pw"));
        bool done = false;
        QObject context;
        chat.client->login(
            user, QStringLiteral("pw"), &context, [&](const MessagingError &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    static Chat &shared() { return forTheRun<Chat>(); }
};

struct Screen
{
    LumoConversationListViewController list {Chat::shared().chat.client};

    Screen()
    {
        const QString user = QStringLiteral("zt_amy");
        fillStore(Chat::shared().root(), user);
        Chat::shared().logIn(user);
        list.resize(kWidth, kHeight);
        list.show();
        list.tableViewDidTriggerHeaderRefresh();
        QCoreApplication::processEvents();
    }

    static Screen &shared() { return forTheRun<Screen>(); }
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

// --- The chat screen ---

const QString kReader = QStringLiteral("zt_reader");
const QString kService = QStringLiteral("zt_kefu");
constexpr int kOlderPages = 200; // pulls measured per size
constexpr int kPageSize = 10;

// The conversation `id` of `count` texts from customer service, oldest first, all read.
void fillConversation(MessageStore &store, const QString &id, int count)
{
    QList<ChatMessage> batch;
    batch.reserve(count);
    for (int i = 0; i < count; ++i) {
        ChatMessage m;
        m.conversationId = id;
        m.messageId = id + QStringLiteral("-%1").arg(i);
        m.from = id;
        m.to = kReader;
        m.direction = MessageDirection::Receive;
        m.status = MessageStatus::Delivered;
        m.timestamp = 1'700'000'000'000 + qint64(i) * 61'000;
        m.isRead = true;
        m.body = MessageBody::textBody(
            QStringLiteral("第 %1 条回复：请在设置里清理缓存后重试 [:D]").arg(i));
        batch.append(m);
    }
    store.insertAll(batch);
}

// The reader's store: one conversation per size, each with room for every measured pull.
void fillReaderStore(const QList<int> &sizes)
{
    const QByteArray hash = QCryptographicHash::hash(kReader.toUtf8(), QCryptographicHash::Sha256);
    const QString folder
        = Chat::shared().root() + u'/' + QString::fromLatin1(hash.toHex().left(32));
    QDir().mkpath(folder);
    MessageStore store;
    store.open(folder + QStringLiteral("/messages.sqlite"));
    for (int size : sizes)
        fillConversation(
            store, kService + QString::number(size), size + 2 * kOlderPages * kPageSize);
}

// A chat screen shown with the newest `loaded` messages of its conversation in its list.
std::unique_ptr<LumoMessageViewController> openChat(const QString &conversation, int loaded)
{
    std::unique_ptr<LumoMessageViewController> screen(
        LumoMessageViewController::initWithConversationChatter(conversation, 0));
    screen->resize(kWidth, kHeight);
    screen->setMessageCountOfPage(loaded);
    screen->show(); // loads the first page
    screen->setMessageCountOfPage(kPageSize);
    QCoreApplication::processEvents();
    return screen;
}

struct Reader
{
    Reader()
    {
        fillReaderStore({1'000, 100'000});
        Chat::shared().logIn(kReader);
    }
    static Reader &shared() { return forTheRun<Reader>(); }
};

void BM_LoadOlderPage(benchmark::State &state)
{
    Reader::shared();
    const int loaded = int(state.range(0));
    const QString conversation = kService + QString::number(loaded);
    auto screen = openChat(conversation, loaded);
    if (screen->messsagesSource().size() != loaded) {
        state.SkipWithError("first page missing");
        return;
    }
    // The list grows by a page per pull: it opens afresh (not measured) before it has grown
    // by a tenth, so each size is measured near its own count.
    const int reopenAt = loaded + std::max(loaded / 10, 10 * kPageSize);
    qsizetype most = 0;
    for (auto _ : state) {
        if (screen->messsagesSource().size() >= reopenAt) {
            state.PauseTiming();
            screen.reset();
            screen = openChat(conversation, loaded);
            state.ResumeTiming();
        }
        // Reading back in time: each pull while the top of the list is on view.
        const qsizetype before = screen->messsagesSource().size();
        screen->tableViewDidTriggerHeaderRefresh();
        QCoreApplication::processEvents(); // the header's finishing turn, and any reload
        benchmark::DoNotOptimize(screen->tableView()->contentOffset());
        if (screen->messsagesSource().size() != before + kPageSize) {
            state.SkipWithError("page missing");
            break;
        }
        most = std::max(most, screen->messsagesSource().size());
    }
    state.counters["loaded_at_most"] = double(most);
}
BENCHMARK(BM_LoadOlderPage)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Iterations(kOlderPages)
    ->Unit(benchmark::kMillisecond);

// A photo as a camera makes it: 4032 x 3024, with detail, as JPEG.
QString photoFile()
{
    static const QString path = [] {
        QImage photo(4032, 3024, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (y * 3) & 0xff);
        }
        const QString file = Chat::shared().data.path() + QStringLiteral("/photo.jpg");
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void BM_PictureRow(benchmark::State &state)
{
    Reader::shared();
    const QString path = photoFile();
    auto screen = openChat(kService + QStringLiteral("1000"), 20);
    qint64 kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PictureThumbnails::shared().clear(); // every row a photo not seen before
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = path;
        body.size = QSizeF(4032, 3024);
        MessagePtr message = ChatMessage::create(
            screen->conversationId(), screen->conversationId(), kReader, body);
        message->direction = MessageDirection::Receive;
        state.ResumeTiming();

        // The main thread's part: the row, its model and its cell on screen.
        screen->addMessageToDataSource(message);
        const MessageModelPtr model = MessageRows::modelOf(screen->dataArray().last());

        state.PauseTiming();
        while (model->thumbnailImage().isNull())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        kept = model->image().sizeInBytes() + model->thumbnailImage().sizeInBytes();
        state.ResumeTiming();
    }
    state.counters["kept_bytes_per_row"] = double(kept);
}
BENCHMARK(BM_PictureRow)->Iterations(30)->Unit(benchmark::kMillisecond);

// What a catch-up brings while the chat is open: `range(0)` messages from customer service, in
// pages of 50 as the chat server's archive answers them, each page handled before the next one
// comes (the archive answers a page per round trip). One iteration runs until every message is
// on screen: stored, listed, acknowledged, marked read and painted. Aims: at most 0.3 ms of the
// main thread per message, no step (a page and its painting) over 50 ms.
void BM_CatchUpOnScreen(benchmark::State &state)
{
    Reader::shared();
    constexpr int kArchivePage = 50;
    const int count = int(state.range(0));
    const QString conversation = kService + QStringLiteral("catchup");
    FakeMessagingTransport *transport = Chat::shared().chat.transport;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double longestStepMs = 0;
    double totalMs = 0;
    qsizetype markers = 0;
    // The conversation keeps what earlier iterations and repetitions stored: every message of
    // the run is a new one, newer than those.
    static int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = openChat(conversation, kPageSize);
        screen->setIsViewDidAppear(true); // on view: what arrives is acknowledged and read
        const qsizetype rowsBefore = screen->dataArray().size();
        const qsizetype markersBefore = transport->displayed.size();
        QList<IncomingStanza> batch;
        for (int i = 0; i < count; ++i, ++next) {
            IncomingStanza in;
            in.id = QStringLiteral("catchup-%1").arg(next);
            in.from = conversation;
            in.body = QStringLiteral("第 %1 条补发：请在设置里清理缓存后重试 [:D]").arg(next);
            in.stamp = 1'700'000'000'000 + qint64(next) * 1000;
            in.receiptRequested = true;
            in.archiveId = QStringLiteral("arch-%1").arg(next);
            in.archived = true;
            batch.append(in);
        }
        state.ResumeTiming();

        for (int first = 0; first < count; first += kArchivePage) {
            QElapsedTimer step;
            step.start();
            for (int i = first; i < std::min(count, first + kArchivePage); ++i)
                transport->receiveStanza(batch.at(i));
            if (first + kArchivePage >= count)
                emit transport->catchUpFinished(batch.last().archiveId, true);
            QCoreApplication::processEvents();
            QPainter painter(&image);
            screen->tableView()->viewport()->render(&painter);
            const double ms = step.nsecsElapsed() / 1e6;
            longestStepMs = std::max(longestStepMs, ms);
            totalMs += ms;
        }

        state.PauseTiming();
        const bool listed = screen->dataArray().size() == rowsBefore + count;
        markers += transport->displayed.size() - markersBefore;
        screen.reset();
        if (!listed) {
            state.SkipWithError("rows missing or doubled"); // the library stops at a resume
            break;
        }
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longestStepMs;
    state.counters["read_markers"]
        = benchmark::Counter(double(markers), benchmark::Counter::kAvgIterations);
    state.counters["ms_per_message"] = totalMs / double(state.iterations() * count);
}
BENCHMARK(BM_CatchUpOnScreen)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Animations::setEnabled(false); // every scroll lands at once, inside what is measured
    return runBenchmarks(argc, argv);
}
