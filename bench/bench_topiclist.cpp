// A board of 1,000 topics, most with pictures, scrolled down and up in steps of a screen. One
// step (recycling the rows, laying them out and drawing the screen) must stay within 4 ms; the
// list may make no more cells of each class than show at once plus 4, and measures each
// topic's row height once per width.
//
// BM_TopicLoadMore: one load-more page of 20 topics on a board that holds 1,000 and 20,000; a
// page must cost about the same whatever the board holds (the two times within a factor of 2).
#include "benchmain.h"
#include "platform/core/appdirs.h"
#include "platform/image/webimageloader.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "topics/list/qdtopiccell.h"
#include "topics/list/qdtopicfootercell.h"
#include "topics/list/qdtopicviewcontroler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

constexpr int kTopics = 1000;

struct Server
{
    QHttpServer http;
    quint16 port = 0;

    Server()
    {
        http.route(QStringLiteral("/api/topic_list"), [this] {
            QJsonArray list;
            for (int i = 0; i < kTopics; ++i) {
                QJsonArray pictures;
                for (int p = 0; p < i % 4; ++p)
                    pictures.append(QStringLiteral("http://127.0.0.1:%1/pic/%2.jpg")
                                        .arg(port)
                                        .arg((i * 3 + p) % 40));
                list.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("t%1").arg(i)},
                    {QStringLiteral("title"), i % 3 ? QStringLiteral("话题 %1").arg(i) : QString()},
                    {QStringLiteral("content"),
                        QStringLiteral("今天学习了第%1章，关于安全生产的要点，大家一起来讨论。")
                            .arg(i)
                            .repeated(1 + i % 3)},
                    {QStringLiteral("timestamp"), QString::number(100000 - i)},
                    {QStringLiteral("created_at"), QStringLiteral("3分钟前")},
                    {QStringLiteral("reads"), i}, {QStringLiteral("comments"), i % 5},
                    {QStringLiteral("votes"), i % 7}, {QStringLiteral("image_urls"), pictures},
                    {QStringLiteral("author"),
                        QJsonObject {{QStringLiteral("name"), QStringLiteral("学员%1").arg(i)},
                            {QStringLiteral("level"), i % 9}}}});
            }
            return QHttpServerResponse(
                QJsonObject {{QStringLiteral("ret"), 0}, {QStringLiteral("list"), list}});
        });
        http.route(QStringLiteral("/pic/<arg>"), [](const QString &name) {
            QImage image(240, 240, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(int(qHash(name) % 360), 160, 200));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG", 80);
            return QHttpServerResponse("image/jpeg", bytes);
        });
        port = http.listen(QHostAddress::LocalHost, 0);
    }
};

struct Fixture
{
    QTemporaryDir data;
    Server server;
    PhoneWindow window;
    QDTopicViewControler *list = nullptr;

    Fixture()
    {
        AppDirs::setRoot(data.path());
        AppDirs::settings()->setValue(QStringLiteral("servers/main"),
            QStringLiteral("http://127.0.0.1:%1/api/").arg(server.port));
        list = new QDTopicViewControler;
        auto channel = QSharedPointer<QDCommonChannel>::create();
        channel->id = QStringLiteral("42");
        channel->name = QStringLiteral("安全生产");
        list->setCommonChannel(channel);
        QSignalSpy loaded(list, &QDTopicViewControler::topicsLoaded);
        window.setRootViewController(new QDNavigationController(list));
        window.makeKeyAndVisible();
        loaded.wait(20000);
    }

    void settle() const
    {
        QElapsedTimer waited;
        waited.start();
        while (WebImageLoader::shared()->pendingCount() > 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

template<class Cell> int countOf(const QList<TableViewCell *> &cells)
{
    return int(std::count_if(
        cells.cbegin(), cells.cend(), [](TableViewCell *c) { return qobject_cast<Cell *>(c); }));
}

void BM_ScrollTopicList(benchmark::State &state)
{
    Fixture &fixture = forTheRun<Fixture>();
    TableView *table = fixture.list->tableView();
    const qreal step = table->viewport()->height();
    bool down = true;
    int passes = 0;
    int mostContentRows = 0;
    int mostFooterRows = 0;
    QImage frame(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const qreal y = table->contentOffset().y();
        const qreal next = down ? std::min(y + step, table->maxOffsetY())
                                : std::max(y - step, table->minOffsetY());
        table->setContentOffset(QPointF(0, next));
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        table->viewport()->render(&painter);
        painter.end();
        state.PauseTiming();
        const QList<TableViewCell *> visible = table->visibleCells();
        mostContentRows = std::max(mostContentRows, countOf<QDTopicCell>(visible));
        mostFooterRows = std::max(mostFooterRows, countOf<QDTopicFooterCell>(visible));
        fixture.settle();
        if (next == (down ? table->maxOffsetY() : table->minOffsetY())) {
            down = !down;
            passes += down ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["topics"] = kTopics;
    state.counters["full_passes"] = passes;
    state.counters["content_cells_made"] = double(table->findChildren<QDTopicCell *>().size());
    state.counters["content_rows_on_screen"] = mostContentRows;
    state.counters["footer_cells_made"] = double(table->findChildren<QDTopicFooterCell *>().size());
    state.counters["footer_rows_on_screen"] = mostFooterRows;
    state.counters["heights_measured"] = fixture.list->measuredHeights();
}
BENCHMARK(BM_ScrollTopicList)->Iterations(600)->Unit(benchmark::kMillisecond);

constexpr int kPageSize = 20;

QSharedPointer<QDTopic> makeTopic(int i)
{
    auto topic = QSharedPointer<QDTopic>::create();
    topic->id = QStringLiteral("t%1").arg(i);
    topic->title = i % 3 ? QStringLiteral("话题 %1").arg(i) : QString();
    topic->content
        = QStringLiteral("今天学习了第%1章，关于安全生产的要点。").arg(i).repeated(1 + i % 3);
    topic->timestamp = QString::number(1'000'000 - i);
    topic->created_at = QStringLiteral("3分钟前");
    topic->comments = i % 5;
    topic->votes = i % 7;
    auto author = QDAuthorPtr::create();
    author->name = QStringLiteral("学员%1").arg(i);
    topic->author = author;
    return topic;
}

// Pages from memory, at once: the first page holds `first` topics, each later one 20. No disk
// snapshot, so only the list's own work is measured.
class MemoryPages final : public QDTopicViewModel
{
public:
    MemoryPages(int first, QObject *parent)
        : QDTopicViewModel(parent)
        , m_first(first)
    { }

    void loadPageByOffset(const QString &cursor, PageComplete complete) override
    {
        const int from = cursor.isEmpty() ? 0 : 1'000'000 - cursor.toInt() + 1;
        const int count = cursor.isEmpty() ? m_first : kPageSize;
        TopicList page;
        page.reserve(count);
        for (int i = from; i < from + count; ++i)
            page.append(makeTopic(i));
        complete(page, std::nullopt);
    }
    QString keyForDiskCache() const override { return {}; }

private:
    int m_first;
};

class MemoryBoard final : public QDTopicViewControler
{
public:
    explicit MemoryBoard(int first)
        : m_first(first)
    { }

protected:
    QDTopicViewModel *makeViewModel() override { return new MemoryPages(m_first, this); }

private:
    int m_first;
};

// A board shown with `topics` topics, scrolled to its end.
struct LoadedBoard
{
    PhoneWindow window;
    MemoryBoard *board;

    explicit LoadedBoard(int topics)
        : board(new MemoryBoard(topics))
    {
        auto channel = QSharedPointer<QDCommonChannel>::create();
        channel->id = QStringLiteral("7");
        channel->name = QStringLiteral("安全生产");
        board->setCommonChannel(channel);
        window.setRootViewController(new QDNavigationController(board));
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }

    int held() { return int(board->topicViewModel()->objs().size()); }

    void scrollToEnd()
    {
        TableView *table = board->tableView();
        table->setContentOffset(QPointF(0, table->maxOffsetY()));
        QCoreApplication::processEvents();
    }
};

void BM_TopicLoadMore(benchmark::State &state)
{
    const int topics = int(state.range(0));
    auto board = std::make_unique<LoadedBoard>(topics);
    if (board->held() != topics) {
        state.SkipWithError("first page missing");
        return;
    }
    // The board grows by a page each time: it opens afresh (not measured) before it has grown
    // by a tenth, so each size is measured near its own count.
    const int reopenAt = topics + std::max(topics / 10, 10 * kPageSize);
    for (auto _ : state) {
        state.PauseTiming();
        if (board->held() >= reopenAt) {
            board.reset();
            board = std::make_unique<LoadedBoard>(topics);
        }
        board->scrollToEnd();
        const int before = board->held();
        state.ResumeTiming();

        board->board->loadMoreDidTriggered(board->board->loadMoreControl());
        QCoreApplication::processEvents();

        if (board->held() != before + kPageSize
            || board->board->tableView()->numberOfSections() != before + kPageSize) {
            state.SkipWithError("page missing");
            break;
        }
    }
    state.counters["topics"] = topics;
}
BENCHMARK(BM_TopicLoadMore)
    ->Arg(1'000)
    ->Arg(20'000)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animations::setEnabled(false);
    return runBenchmarks(argc, argv);
}
