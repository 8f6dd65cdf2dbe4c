// The reply-to-model path on a 1 MB reply of 2,000 topic-like objects with nested authors:
// parsing the JSON text and filling the models are measured apart (fill should cost no more
// than the parse).
#include "api/model/qdmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

class BenchAuthor final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(qint64 level MEMBER level)
public:
    Q_INVOKABLE BenchAuthor() = default;
    QString id;
    QString name;
    QString avatar_url;
    qint64 level = 0;
};

class BenchTopic final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(qint64 like_count MEMBER like_count)
    Q_PROPERTY(qint64 reply_count MEMBER reply_count)
    Q_PROPERTY(bool is_top MEMBER is_top)
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(QJsonArray image_urls MEMBER image_urls)
    Q_PROPERTY(QSharedPointer<BenchAuthor> author MEMBER author)
public:
    Q_INVOKABLE BenchTopic() = default;
    QString id;
    QString title;
    QString content;
    qint64 like_count = 0;
    qint64 reply_count = 0;
    bool is_top = false;
    QString created_at;
    QJsonArray image_urls;
    QSharedPointer<BenchAuthor> author;
};

QByteArray makeReply()
{
    QJsonArray list;
    const QString body = QStringLiteral("安全生产培训的第%1个话题，欢迎大家讨论交流。").repeated(4);
    for (int i = 0; i < 2000; ++i) {
        list.append(QJsonObject {
            {QStringLiteral("id"), i + 100000},
            {QStringLiteral("title"), QStringLiteral("话题标题 %1").arg(i)},
            {QStringLiteral("content"), body.arg(i)},
            {QStringLiteral("like_count"), i % 97},
            {QStringLiteral("reply_count"), QString::number(i % 13)},
            {QStringLiteral("is_top"), i % 50 == 0},
            {QStringLiteral("created_at"), QStringLiteral("2024-06-01 10:00:00")},
            {QStringLiteral("image_urls"),
                QJsonArray {QStringLiteral("http://img.example.cn/t/%1.jpg").arg(i)}},
            {QStringLiteral("author"),
                QJsonObject {{QStringLiteral("id"), QString::number(i % 300)},
                    {QStringLiteral("name"), QStringLiteral("学员%1").arg(i % 300)},
                    {QStringLiteral("avatar_url"),
                        QStringLiteral("http://img.example.cn/a/%1.png").arg(i % 300)},
                    {QStringLiteral("level"), i % 5}}},
        });
    }
    QJsonObject reply {{QStringLiteral("ret"), 0}, {QStringLiteral("list"), list}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

const QByteArray &reply()
{
    static const QByteArray bytes = makeReply();
    return bytes;
}

void BM_ParseReply(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["reply_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_FillModels(benchmark::State &state)
{
    const QJsonValue list = QJsonDocument::fromJson(reply()).object().value(QStringLiteral("list"));
    for (auto _ : state) {
        auto topics = SXModel::fillObjs<BenchTopic>(list);
        if (topics.size() != 2000 || !topics.back()->author)
            state.SkipWithError("fill lost objects");
        benchmark::DoNotOptimize(topics);
    }
}
BENCHMARK(BM_FillModels)->Unit(benchmark::kMillisecond);

} // namespace

ZT_REGISTER_MODEL(BenchAuthor)
ZT_REGISTER_MODEL(BenchTopic)

BENCHMARK_MAIN();

#include "bench_models.moc"
