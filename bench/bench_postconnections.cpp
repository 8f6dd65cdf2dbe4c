// What a POST costs on the connection PostConnections gives it, against a local server: on a
// connection used a moment ago (a burst of POSTs), on a new one (a POST after an idle spell: a
// network manager, its thread and a TCP connection of its own), and on the kept-alive connection
// of one shared manager, the way every POST went before. Closing an idle connection's manager
// is measured apart: it happens later, off the POST's way. Over a mobile network the new
// connection also costs the round trips of its handshakes, which loopback does not show.
//
// A burst of 1,000 POSTs made at once (a sign-in's run of pending uploads, as background work),
// to the end of the last, on PostConnections and side by side on one shared manager: the time to
// drain, and the most threads and open descriptors of the process during the burst (counters
// "threads" and "files"). On PostConnections both should stay within a few of the shared
// manager's, not grow with the number of POSTs, and the burst should drain no slower: its
// connections are reused, not opened anew.

#include "benchmain.h"
#include "platform/network/postconnections.h"
#include "platform/network/postonce.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <functional>
#include <memory>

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

constexpr int kBurst = 1000;

int entriesIn(const char *dir)
{
    return int(QDir(QString::fromLatin1(dir))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// Posts kBurst POSTs at once with `post` and waits for the last; the most threads and
// descriptors are looked at after posting and at every 50th answer.
void burst(benchmark::State &state, const std::function<QNetworkReply *(QByteArray)> &post)
{
    int threads = 0;
    int files = 0;
    const auto sample = [&threads, &files] {
        threads = std::max(threads, entriesIn("/proc/self/task"));
        files = std::max(files, entriesIn("/proc/self/fd"));
    };
    int finished = 0;
    bool failed = false;
    QEventLoop loop;
    for (int i = 0; i < kBurst; ++i) {
        QNetworkReply *reply = post(kBody + "&n=" + QByteArray::number(i));
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            failed = failed || reply->error() != QNetworkReply::NoError;
            reply->deleteLater();
            if (++finished % 50 == 0)
                sample();
            if (finished == kBurst)
                loop.quit();
        });
    }
    sample();
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (failed)
        state.SkipWithError("a POST of the burst failed");
    state.counters["threads"] = std::max(state.counters["threads"].value, double(threads));
    state.counters["files"] = std::max(state.counters["files"].value, double(files));
}

void BM_UploadBurstOnPostConnections(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto posts = std::make_unique<PostConnections>();
        burst(state, [&](QByteArray body) {
            return posts->post(f.request, std::move(body), PostConnections::Kind::Background);
        });
        state.PauseTiming();
        posts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_UploadBurstOnSharedManager(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto manager = std::make_unique<QNetworkAccessManager>();
        burst(state, [&](QByteArray body) {
            return PostOnce::post(manager.get(), f.request, std::move(body));
        });
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PostOnSharedManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostInBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostOnNewConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseIdleConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadBurstOnPostConnections)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadBurstOnSharedManager)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
