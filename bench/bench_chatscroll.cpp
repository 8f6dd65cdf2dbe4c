// Scrolling a conversation: one step moves the message list down by one screen, lays the rows
// out and paints the viewport offscreen. The rows mix texts of every length, pictures, voices,
// locations, videos and files both ways, with a time row every few messages. Aims: a step
// through 10,000 messages at most 4 ms and at most 1.5 times the step through 100; message
// cells are reused, not made per row; scrolling from top to bottom measures no text again
// (each height is measured once, when the list first asks for it) and lays each text's lines
// out once (a text cell made during the run may lay out its first text once more when its
// style arrives).
#include "benchmain.h"
#include "chat/kit/cells/lumobasemessagecell.h"
#include "chat/kit/cells/lumomessagetimecell.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/views/messagetextview.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <variant>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 557; // below the navigation bar, above the input bar
constexpr qreal kTimeRowHeight = 30;
constexpr int kMessagesPerTimeRow = 6;

const QStringList &sampleTexts()
{
    static const QStringList texts {
        QStringLiteral("好的"),
        QStringLiteral("课程视频打不开，一直在缓冲，换了网络也一样。"),
        QStringLiteral("您好，请问是哪一门课程？方便的话请告诉我们课程名称和您使用的手机型号，"
                       "我们会尽快为您排查。也可以先试试清除缓存后重新进入课程。"),
        QStringLiteral("Thanks! 已经可以播放了 [:D]"),
    };
    return texts;
}

MessageModelPtr makeMessage(int i)
{
    MessageBody body;
    static const BodyKind kinds[]
        = {BodyKind::Text, BodyKind::Text, BodyKind::Image, BodyKind::Text, BodyKind::Voice,
            BodyKind::Location, BodyKind::Text, BodyKind::Video, BodyKind::File};
    body.kind = kinds[i % std::size(kinds)];
    // Distinct texts, so no two rows share a measurement.
    body.text = sampleTexts().at(i % sampleTexts().size()) + QString::number(i);
    body.duration = 3 + i % 50;
    body.size = QSizeF(300 + i % 200, 200 + i % 300);
    body.thumbnailSize = body.size;
    body.address = QStringLiteral("北京市海淀区中关村大街 %1 号").arg(i);
    body.displayName = QStringLiteral("学习资料%1.pdf").arg(i);
    body.fileLength = 1024 * (i + 1);
    const bool sent = i % 3 != 0;
    auto message = ChatMessage::create(QStringLiteral("zt_kefu"),
        sent ? QStringLiteral("zt_amy") : QStringLiteral("zt_kefu"),
        sent ? QStringLiteral("zt_kefu") : QStringLiteral("zt_amy"), body);
    message->direction = sent ? MessageDirection::Send : MessageDirection::Receive;
    message->status = MessageStatus::Delivered;
    return MessageModelPtr(new LumoMessageModel(message));
}

using Row = std::variant<QString, MessageModelPtr>; // a time row's title, or a message

struct Conversation final : TableViewDataSource, TableViewDelegate
{
    QList<Row> rows;
    int heightsMeasured = 0;

    explicit Conversation(int messages)
    {
        for (int i = 0; i < messages; ++i) {
            if (i % kMessagesPerTimeRow == 0)
                rows.append(
                    QStringLiteral("昨天 %1:%2").arg(9 + i % 12).arg(i % 60, 2, 10, QChar(u'0')));
            rows.append(makeMessage(i));
        }
    }

    int numberOfRows(TableView *, int) override { return int(rows.size()); }

    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        const Row &row = rows.at(path.row);
        if (const auto *title = std::get_if<QString>(&row)) {
            auto *cell = static_cast<LumoMessageTimeCell *>(
                table->dequeueReusableCell(LumoMessageTimeCell::cellIdentifier()));
            if (!cell)
                cell = new LumoMessageTimeCell;
            cell->setTitle(*title);
            return cell;
        }
        const MessageModelPtr &model = std::get<MessageModelPtr>(row);
        const QString identifier = LumoMessageCell::cellIdentifierWithModel(*model);
        auto *cell = static_cast<LumoBaseMessageCell *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new LumoBaseMessageCell(identifier, model);
        cell->setModel(model);
        return cell;
    }

    qreal heightForRow(TableView *, const IndexPath &path) override
    {
        const Row &row = rows.at(path.row);
        if (std::holds_alternative<QString>(row))
            return kTimeRowHeight;
        IMessageModel &model = *std::get<MessageModelPtr>(row);
        if (model.cellHeight() <= 0)
            ++heightsMeasured;
        return LumoBaseMessageCell::cellHeightWithModel(
            model, &LumoBaseMessageCell::staticMetaObject);
    }
};

struct ChatList
{
    TableView table;
    Conversation conversation;

    explicit ChatList(int messages)
        : conversation(messages)
    {
        table.setDataSource(&conversation);
        table.setDelegate(&conversation);
        table.resize(kWidth, kHeight);
        table.show();
        table.reloadData();
    }

    // One screen down (back to the top from the end), then paint what shows.
    void step(QImage &image)
    {
        const qreal y = table.contentOffset().y();
        const qreal next = y >= table.maxOffsetY() ? table.minOffsetY()
                                                   : std::min(y + kHeight, table.maxOffsetY());
        table.setContentOffset(QPointF(0, next));
        QPainter painter(&image);
        table.viewport()->render(&painter);
    }
};

void BM_ChatScrollStep(benchmark::State &state)
{
    ChatList list(int(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // One lap first, so every kind of cell exists and the step measures reuse.
    while (list.table.contentOffset().y() < list.table.maxOffsetY() && state.range(0) <= 100)
        list.step(image);
    for (auto _ : state) {
        list.step(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells_created"] = list.table.createdCellCount();
}
BENCHMARK(BM_ChatScrollStep)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// The same screen painted again (a caret blink, a spinner, a read mark): the bubbles draw from
// what they already laid out.
void BM_ChatRepaintScreen(benchmark::State &state)
{
    ChatList list(int(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    list.step(image);
    const int layoutsBefore = MessageTextView::layoutsMade();
    for (auto _ : state) {
        QPainter painter(&image);
        list.table.viewport()->render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["text_layouts"] = MessageTextView::layoutsMade() - layoutsBefore;
}
BENCHMARK(BM_ChatRepaintScreen)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// From the top to the bottom of 10,000 messages: the cells made stay near what one screen
// shows, and no row's height is measured again.
void BM_ChatScrollTopToBottom(benchmark::State &state)
{
    const int messages = int(state.range(0));
    int created = 0;
    int measuredWhileScrolling = 0;
    int textLayouts = 0;
    int texts = 0;
    for (auto _ : state) {
        const int layoutsBefore = MessageTextView::layoutsMade();
        ChatList list(messages);
        texts = int(std::count_if(
            list.conversation.rows.cbegin(), list.conversation.rows.cend(), [](const Row &row) {
                const auto *model = std::get_if<MessageModelPtr>(&row);
                return model && (*model)->bodyType() == BodyKind::Text;
            }));
        const int measuredAtLoad = list.conversation.heightsMeasured;
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        while (list.table.contentOffset().y() < list.table.maxOffsetY())
            list.step(image);
        created = list.table.createdCellCount();
        textLayouts = MessageTextView::layoutsMade() - layoutsBefore;
        measuredWhileScrolling = list.conversation.heightsMeasured - measuredAtLoad;
        if (measuredAtLoad != messages)
            state.SkipWithError("a height was not measured at load");
    }
    state.counters["cells_created"] = created;
    state.counters["heights_measured_while_scrolling"] = measuredWhileScrolling;
    state.counters["text_messages"] = texts;
    state.counters["text_layouts"] = textLayouts;
    if (measuredWhileScrolling != 0)
        state.SkipWithError("scrolling measured a text again");
    else if (textLayouts < texts || textLayouts > texts + created)
        state.SkipWithError("a text was laid out more than once");
}
BENCHMARK(BM_ChatScrollTopToBottom)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
