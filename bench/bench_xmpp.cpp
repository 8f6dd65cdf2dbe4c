// The messaging client against prosody on 127.0.0.1: 200 texts sent one after another, each
// timed from send to delivered (target: median at most 10 ms, 95th percentile at most 50 ms),
// while a 5-ms timer on the main thread records the longest gap between its ticks during the
// login and the sends (target: none over 20 ms), next to its longest gap while idle.
#include "benchmain.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/prosodyfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

void BM_SendToDelivered(benchmark::State &state)
{
    ProsodyFixture prosody;
    if (!prosody.start()) {
        state.SkipWithError(qPrintable(prosody.error()));
        return;
    }
    prosody.addAccount(QStringLiteral("zt_bench"), QStringLiteral("pw"));
    prosody.addAccount(QStringLiteral("zt_kefu"), QStringLiteral("pw"));
    QTemporaryDir dir;
    StropheSession::Config config {
        prosody.host(), prosody.port(), prosody.domain(), prosody.roomDomain(), false};
    MessagingClient client(std::make_unique<XmppTransport>(config),
        std::make_unique<HttpAttachmentTransfer>(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    client.setDataRoot(dir.path());

    // The main thread's pulse: the longest time between two ticks of a 5-ms timer.
    QElapsedTimer pulse;
    qint64 last = 0, longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = pulse.nsecsElapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    pulse.start();
    ticker.start(5);

    // The same pulse with nothing to do: what the machine's load alone costs.
    QTest::qWait(300);
    const qint64 idleGap = std::exchange(longestGap, 0);

    bool loggedIn = false;
    client.login(QStringLiteral("zt_bench"), QStringLiteral("pw"), &client,
        [&](const MessagingError &e) { loggedIn = e.ok(); });
    if (!QTest::qWaitFor([&] { return loggedIn; }, 10'000)) {
        state.SkipWithError("no login");
        return;
    }
    const qint64 loginGap = std::exchange(longestGap, 0);

    QList<double> latenciesMs;
    for (auto _ : state) {
        latenciesMs.clear();
        for (int i = 0; i < 200; ++i) {
            const MessagePtr m = ChatMessage::create(QStringLiteral("zt_kefu"),
                QStringLiteral("zt_bench"), QStringLiteral("zt_kefu"),
                MessageBody::textBody(QStringLiteral("第 %1 条 [:D]").arg(i)));
            bool done = false;
            QElapsedTimer timer;
            timer.start();
            client.sendMessage(m, &client, [&](const MessagePtr &, const MessagingError &e) {
                done = true;
                if (e)
                    state.SkipWithError("a send failed");
            });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            latenciesMs.append(timer.nsecsElapsed() / 1e6);
        }
    }
    ticker.stop();
    std::sort(latenciesMs.begin(), latenciesMs.end());
    state.counters["median_ms"] = latenciesMs.at(latenciesMs.size() / 2);
    state.counters["p95_ms"] = latenciesMs.at(latenciesMs.size() * 95 / 100);
    state.counters["idle_gap_ms"] = idleGap / 1e6;
    state.counters["login_gap_ms"] = loginGap / 1e6;
    state.counters["send_gap_ms"] = longestGap / 1e6;
}

} // namespace

BENCHMARK(BM_SendToDelivered)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
