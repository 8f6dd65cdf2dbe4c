// What a POST costs on the connection PostConnections gives it, against a local server: on a
// connection used a moment ago (a burst of POSTs), on a new one (a POST after an idle spell: a
// network manager, its thread and a TCP connection of its own), and on the kept-alive connection
// of one shared manager, the way every POST went before. Closing an idle connection's manager
// is measured apart: it happens later, off the POST's way. Over a mobile network the new
// connection also costs the round trips of its handshakes, which loopback does not show.
//
// A burst of 600 and of 1,000 POSTs made at once (a sign-in's run of pending uploads, as
// background work), to the end of the last, on PostConnections and on one shared manager in
// alternate runs: the drain times, their ratio, and the most threads and open descriptors of the
// process during the burst. On PostConnections the threads and descriptors should stay within a
// few of the shared manager's, not grow with the number of POSTs, and the burst should drain no
// slower. The in-process server shares the main thread with the lanes; bench/postburst-nginx runs
// the same burst against nginx on loopback and counts the connections it saw.

#include "benchmain.h"
#include "platform/network/postconnections.h"
#include "platform/network/postonce.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Fixture
{
    QHttpServer server;
    QNetworkRequest request;

    Fixture()
    {
        server.route(QStringLiteral("/p"), [] {
            return QHttpServerResponse(QByteArrayLiteral("application/json"), "{\"ret\":0}");
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        request.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/p").arg(port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            QByteArrayLiteral("application/x-www-form-urlencoded"));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

const QByteArray kBody
    = QByteArrayLiteral("login_name=amy&course_id=17&chapter_id=4&study_location=312");

// Waits for `reply`, checks it and lets it go, as the app's own event loop would.
void finish(benchmark::State &state, QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError)
        state.SkipWithError("the POST failed");
    reply->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PostOnSharedManager(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    for (auto _ : state)
        finish(state, PostOnce::post(&manager, f.request, kBody));
}

void BM_PostInBurst(benchmark::State &state)
{
    Fixture &f = fixture();
    PostConnections posts;
    for (auto _ : state)
        finish(state, posts.post(f.request, kBody));
    state.counters["managers"] = posts.managerCount();
}

void BM_PostOnNewConnection(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto posts = std::make_unique<PostConnections>();
        finish(state, posts->post(f.request, kBody));
        state.PauseTiming();
        posts.reset();
        state.ResumeTiming();
    }
}

void BM_CloseIdleConnection(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto posts = std::make_unique<PostConnections>();
        finish(state, posts->post(f.request, kBody));
        state.ResumeTiming();
        posts.reset();
    }
}

int entriesIn(const char *dir)
{
    return int(QDir(QString::fromLatin1(dir))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// The most threads and open descriptors of the process while a burst drains.
struct Usage
{
    int threads = 0;
    int files = 0;

    void sample()
    {
        threads = std::max(threads, entriesIn("/proc/self/task"));
        files = std::max(files, entriesIn("/proc/self/fd"));
    }
};

// Posts `count` POSTs at once with `post` and waits for the last, each reply deleted once it
// finished; answers the milliseconds to the end of the last. Usage is looked at after posting
// and at every 50th answer.
double burst(benchmark::State &state, int count, Usage &usage,
    const std::function<QNetworkReply *(QByteArray)> &post)
{
    QElapsedTimer clock;
    clock.start();
    int finished = 0;
    bool failed = false;
    QEventLoop loop;
    for (int i = 0; i < count; ++i) {
        QNetworkReply *reply = post(kBody + "&n=" + QByteArray::number(i));
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            failed = failed || reply->error() != QNetworkReply::NoError;
            reply->deleteLater();
            if (++finished % 50 == 0)
                usage.sample();
            if (finished == count)
                loop.quit();
        });
    }
    usage.sample();
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (failed)
        state.SkipWithError("a POST of the burst failed");
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Where a burst goes: the server named by ZHITU_POST_BURST_URL (bench/postburst-nginx starts
// one), else the in-process server, whose work shares the main thread with the lanes'. The
// query names the side, the burst's size and the run, so the server's log can count the
// connections of each burst.
QUrl burstUrl(const char *side, int count, int run)
{
    const QByteArray target = qgetenv("ZHITU_POST_BURST_URL");
    QUrl url = target.isEmpty() ? fixture().request.url() : QUrl(QString::fromUtf8(target));
    url.setQuery(
        QStringLiteral("side=%1&n=%2&run=%3").arg(QLatin1String(side)).arg(count).arg(run));
    return url;
}

// A burst of state.range(0) POSTs made at once (a sign-in's run of pending uploads, as
// background work) through PostConnections and through one shared manager, alternately (which
// goes first changes every run), so that both see the same machine. Counters: the medians of
// the drain times in milliseconds, their ratio (at most 1 is the aim), and the most threads and
// descriptors on each side.
void BM_UploadBurstSideBySide(benchmark::State &state)
{
    const int count = int(state.range(0));
    QNetworkRequest request = fixture().request;
    std::vector<double> lanes;
    std::vector<double> shared;
    Usage lanesUsage;
    Usage sharedUsage;
    const auto onLanes = [&](int run) {
        request.setUrl(burstUrl("lanes", count, run));
        auto posts = std::make_unique<PostConnections>();
        lanes.push_back(burst(state, count, lanesUsage, [&](QByteArray body) {
            return posts->post(request, std::move(body), PostConnections::Kind::Background);
        }));
        posts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto onShared = [&](int run) {
        request.setUrl(burstUrl("shared", count, run));
        auto manager = std::make_unique<QNetworkAccessManager>();
        shared.push_back(burst(state, count, sharedUsage, [&](QByteArray body) {
            return PostOnce::post(manager.get(), request, std::move(body));
        }));
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    int run = 0;
    for (auto _ : state) {
        if (run % 2 == 0) {
            onLanes(run);
            onShared(run);
        } else {
            onShared(run);
            onLanes(run);
        }
        ++run;
    }
    state.counters["lanes_ms"] = median(lanes);
    state.counters["shared_ms"] = median(shared);
    state.counters["ratio"] = median(lanes) / median(shared);
    state.counters["lanes_threads"] = lanesUsage.threads;
    state.counters["shared_threads"] = sharedUsage.threads;
    state.counters["lanes_files"] = lanesUsage.files;
    state.counters["shared_files"] = sharedUsage.files;
}

BENCHMARK(BM_PostOnSharedManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostInBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostOnNewConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseIdleConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadBurstSideBySide)
    ->Arg(600)
    ->Arg(1000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
