// Arbitrary bytes as stanzas from the chat server, parsed by libstrophe as a connection parses
// them and handed to the session's handlers (messages, room and contact presences, delay
// stamps, receipts, error conditions), and read as the archive's answers are. Nothing may crash,
// hang or trip a sanitizer; a message report names a sender and, for a room, a speaker.
#include "fuzzfile.h"
#include "platform/messaging/xmpp/archivequery.h"
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Runs every report on a transport without listeners, so the reports' own code runs too.
class SilentTransport final : public MessagingTransport
{
public:
    void open(const QString &, const QString &, const ArchiveCursor &) override { }
    void close() override { }
    void sendMessage(const OutgoingStanza &) override { }
    void sendReceipt(const QString &, const QString &) override { }
    void sendDisplayed(const QString &, const QString &) override { }
    void setActive(bool) override { }
    void joinRoom(const QString &, const QString &) override { }
    void leaveRoom(const QString &) override { }
    void requestRoster() override { }
    void requestBlockList() override { }
};

struct Harness
{
    SilentTransport transport;
    StropheSession session;
    xmpp_ctx_t *ctx = nullptr;

    Harness()
        : session(config(), [this](quint64, StropheSession::Report report) { report(transport); })
    {
        QObject::connect(
            &transport, &MessagingTransport::messageArrived, [](const IncomingStanza &in) {
                if (in.from.isEmpty() || (in.chatType == ChatType::ChatRoom && in.nick.isEmpty()))
                    __builtin_trap();
            });
        QString error;
        if (!StropheLibrary::load(&error))
            qFatal("libstrophe: %s", qPrintable(error));
        ctx = strophe().xmpp_ctx_new(nullptr, nullptr);
    }

    static StropheSession::Config config()
    {
        StropheSession::Config c;
        c.host = QStringLiteral("127.0.0.1");
        c.domain = QStringLiteral("zhitu.example");
        c.roomDomain = QStringLiteral("conference.zhitu.example");
        c.requireTls = false;
        return c;
    }
};

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness harness;
    // libstrophe's parser wants one stanza as a C string.
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (text.contains('\0'))
        return 0;
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(harness.ctx, text.constData());
    if (!stanza)
        return 0;
    harness.session.receive(stanza);
    (void)delayStamp(stanza);
    (void)errorCondition(stanza);
    (void)mucStatusCodes(stanza, "http://jabber.org/protocol/muc#user");
    (void)splitJid(attribute(stanza, "from"));
    if (isArchiveResult(stanza))
        (void)archivedMessage(stanza, QStringLiteral("q1"));
    (void)archivePageEnd(stanza);
    (void)liveArchiveId(stanza, QStringLiteral("demo@zhitu.example"));
    strophe().xmpp_stanza_release(stanza);
    return 0;
}
