// The reply-to-model path on a 1 MB reply of 2,000 topic-like objects with nested authors:
// parsing the JSON text and filling the models are measured apart (fill should cost no more
// than the parse); the run ends with the ratio of their median times.
#include "api/model/qdmodel.h"
#include "benchmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <map>
#include <vector>

namespace {

// Nested model for a topic's "author" object. Each property name matches a key of that object in
// the reply, and MEMBER properties let code working from the meta-object read and write the fields
// directly, with no accessors.
class BenchAuthor final : public SXModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(qint64 level MEMBER level)
public:
    // A Q_INVOKABLE default constructor lets QMetaObject::newInstance create the model from its
    // meta-object alone; without it, newInstance returns null.
    Q_INVOKABLE BenchAuthor() = default;
    QString id;
    QString name;
    QString avatar_url;
    qint64 level = 0;
};

// For id and reply_count, the reply's JSON type differs from the property type: id arrives as a
// number (i + 100000) and reply_count as a string. Filling these fields therefore means crossing
// types, not copying a value of the same kind.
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
    // BM_FillModels checks that this pointer is non-null on the last topic, as proof that the
    // nested object was filled.
    QSharedPointer<BenchAuthor> author;
};

QByteArray makeReply()
{
    QJsonArray list;
    // QString::arg replaces every occurrence of the lowest-numbered marker, so all four copies of
    // %1 in the repeated text receive the same topic number.
    const QString body = QStringLiteral("安全生产培训的第%1个话题，欢迎大家讨论交流。").repeated(4);
    // Authors cycle through 300 ids, so each author recurs across many topics. is_top is true for
    // every 50th topic: 40 of the 2,000.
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
    // The function-local static is built once, on the first call, so both benchmarks read
    // identical bytes and the build cost stays outside every timed loop.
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
    // Reporting iterations times reply size lets the library print parse throughput in bytes per
    // second.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["reply_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_FillModels(benchmark::State &state)
{
    // The text is parsed once, before the loop, so this benchmark times only the model fill,
    // keeping it apart from BM_ParseReply.
    const QJsonValue list = QJsonDocument::fromJson(reply()).object().value(QStringLiteral("list"));
    for (auto _ : state) {
        auto topics = SXModel::fillObjs<BenchTopic>(list);
        // A lost object or an unfilled author marks the run as an error. ReportRuns skips runs
        // with errors, so a broken fill never yields a ratio.
        if (topics.size() != 2000 || !topics.back()->author)
            state.SkipWithError("fill lost objects");
        benchmark::DoNotOptimize(topics);
    }
}
BENCHMARK(BM_FillModels)->Unit(benchmark::kMillisecond);

// Shows the results as the command line asks and then the fill/parse ratio of the median
// wall-clock times per iteration (over --benchmark_repetitions, one run without it).
class RatioReporter final : public benchmark::BenchmarkReporter
{
public:
    explicit RatioReporter(benchmark::BenchmarkReporter *shown)
        : m_shown(shown)
    { }

    bool ReportContext(const Context &context) override
    {
        // The wrapped reporter is pointed at the streams the library gave this one before the
        // context is forwarded, so its output lands where the command line asked.
        m_shown->SetOutputStream(&GetOutputStream());
        m_shown->SetErrorStream(&GetErrorStream());
        return m_shown->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            // Single iterations are collected per function. With repetitions, the library's
            // "median" aggregate row is kept directly instead.
            if (run.run_type == Run::RT_Iteration)
                m_times[name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
        }
        m_shown->ReportRuns(runs);
    }

    void Finalize() override
    {
        // The wrapped reporter finishes first, so the ratio line comes after all of its output.
        m_shown->Finalize();
        const double parse = median("BM_ParseReply");
        const double fill = median("BM_FillModels");
        // A zero median means that benchmark did not run or had only failed runs, so no ratio is
        // printed.
        if (parse > 0 && fill > 0) {
            // On the error stream, so a JSON or CSV report on the output stays well-formed.
            GetErrorStream() << "fill/parse ratio (median wall-clock time): " << std::fixed
                             << std::setprecision(3) << fill / parse << '\n';
        }
    }

private:
    double median(const std::string &name) const
    {
        // The library's own median takes precedence. Otherwise the median is computed from the
        // collected times: {4, 2, 3} sorts to {2, 3, 4} and gives 3, while {2, 3, 4, 5} gives (3 +
        // 4) / 2 = 3.5.
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        const auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty())
            return 0;
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    benchmark::BenchmarkReporter *m_shown; // owned by the benchmark library
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace

ZT_REGISTER_MODEL(BenchAuthor)
ZT_DEFINE_MODEL(BenchAuthor)
ZT_REGISTER_MODEL(BenchTopic)
ZT_DEFINE_MODEL(BenchTopic)

int main(int argc, char **argv)
{
    // The factory receives the reporter chosen from the command line and returns the one the run
    // uses, so the ratio is added without changing the output format.
    return runBenchmarks(argc, argv, [](benchmark::BenchmarkReporter *flagsReporter) {
        return std::make_unique<RatioReporter>(flagsReporter);
    });
}

#include "bench_models.moc"
