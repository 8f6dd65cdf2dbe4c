// The chat's read again after the store refused a catch-up, against a plain catch-up of the
// same texts, both from prosody on 127.0.0.1. Each learner has been here before (one text
// stored and marked), then 2,000 texts wait in the archive. The plain catch-up is timed from the
// sign-in to the last text stored; the read again from the clock's retry (the store takes
// writes again) to the last text stored. Target: the read again at least half as fast.
#include "benchmain.h"
#include "platform/core/clock.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTexts = 2000;

struct Reader
{
    QString name;
    QTemporaryDir dir;
    std::unique_ptr<MessagingClient> client;
};

bool writeBurst(ProsodyFixture &prosody, const QString &to, int first, int count)
{
    QList<QByteArray> stanzas;
    for (int i = first; i < first + count; ++i) {
        stanzas.append(QStringLiteral("<message type='chat' id='t%1' to='%2@%3'><body>第%1条</body>"
                                      "<request xmlns='urn:xmpp:receipts'/></message>")
                           .arg(i)
                           .arg(to, prosody.domain())
                           .toUtf8());
    }
    return RawXmppClient::send(prosody.host(), prosody.port(), prosody.domain(),
        QStringLiteral("zt_kefu"), QStringLiteral("pw"), stanzas);
}

// In bursts small enough to leave before the raw client's own deadline on a busy machine.
bool write(ProsodyFixture &prosody, const QString &to, int first, int count)
{
    constexpr int kBurst = 250;
    for (int from = first; from < first + count; from += kBurst) {
        if (!writeBurst(prosody, to, from, std::min(kBurst, first + count - from)))
            return false;
    }
    return true;
}

bool login(Reader &reader)
{
    bool answered = false;
    bool ok = false;
    reader.client->login(
        reader.name, QStringLiteral("pw"), reader.client.get(), [&](const MessagingError &e) {
            answered = true;
            ok = e.ok();
        });
    return QTest::qWaitFor([&] { return answered; }, 10'000) && ok;
}

QString newestId(const Reader &reader)
{
    const QList<MessagePtr> newest
        = reader.client->loadMessages(QStringLiteral("zt_kefu"), QString(), 1);
    return newest.isEmpty() ? QString() : newest.first()->messageId;
}

bool waitForNewest(const Reader &reader, const QString &id)
{
    // Looked at after each batch the client reports, not on a timer.
    QSignalSpy received(reader.client.get(), &MessagingClient::messagesReceived);
    while (newestId(reader) != id) {
        if (!received.wait(30'000))
            return false;
    }
    return true;
}

// A learner who has received "t0" here, signed out; then `kTexts` more wait in the archive.
bool prepare(ProsodyFixture &prosody, Reader &reader)
{
    prosody.addAccount(reader.name, QStringLiteral("pw"));
    reader.client = std::make_unique<MessagingClient>(
        std::make_unique<XmppTransport>(prosody.sessionConfig()),
        std::make_unique<HttpAttachmentTransfer>(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    reader.client->setDataRoot(reader.dir.path());
    reader.client->setServiceAccount(QStringLiteral("zt_kefu"));
    if (!login(reader) || !write(prosody, reader.name, 0, 1)
        || !waitForNewest(reader, QStringLiteral("t0")))
        return false;
    reader.client->logout();
    return write(prosody, reader.name, 1, kTexts);
}

void BM_ReReadAgainstCatchUp(benchmark::State &state)
{
    ProsodyFixture prosody;
    if (!prosody.start()) {
        state.SkipWithError(qPrintable(prosody.error()));
        return;
    }
    prosody.addAccount(QStringLiteral("zt_kefu"), QStringLiteral("pw"));
    Clock::setManual(QDateTime::currentDateTime());
    const QString last = QStringLiteral("t%1").arg(kTexts);
    double catchUpPerSecond = 0;
    double reReadPerSecond = 0;
    for (auto _ : state) {
        Reader plain {QStringLiteral("zt_plain"), {}, nullptr};
        Reader refused {QStringLiteral("zt_refused"), {}, nullptr};
        if (!prepare(prosody, plain) || !prepare(prosody, refused)) {
            state.SkipWithError("no setup");
            break;
        }

        QElapsedTimer timer;
        timer.start();
        if (!login(plain) || !waitForNewest(plain, last)) {
            state.SkipWithError("the catch-up did not end");
            break;
        }
        catchUpPerSecond = kTexts / (timer.nsecsElapsed() / 1e9);

        // The store refuses the catch-up's first batch, then takes writes again.
        QSignalSpy notStored(refused.client.get(), &MessagingClient::arrivalsNotStored);
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::Commit);
        const bool refusedOnce = login(refused) && (!notStored.isEmpty() || notStored.wait(10'000));
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        if (!refusedOnce) {
            state.SkipWithError("no refusal");
            break;
        }
        timer.restart();
        Clock::advance(std::chrono::seconds(10));
        if (!waitForNewest(refused, last)) {
            state.SkipWithError("the read again did not end");
            break;
        }
        reReadPerSecond = kTexts / (timer.nsecsElapsed() / 1e9);
        plain.client->logout();
        refused.client->logout();
    }
    Clock::setReal();
    state.counters["catch_up_per_s"] = catchUpPerSecond;
    state.counters["re_read_per_s"] = reReadPerSecond;
    state.counters["ratio"] = catchUpPerSecond > 0 ? reReadPerSecond / catchUpPerSecond : 0;
}

} // namespace

BENCHMARK(BM_ReReadAgainstCatchUp)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
