// Arbitrary bytes as what the chat's delivery tracking reads of libstrophe: lines of its log (the
// stanzas it wrote, the server's <resumed h=…/>), one road; stanzas as it renders them in its
// queue, the other. Nothing may crash, hang or trip a sanitizer; a resumed stream's count is
// never below -1, a stanza's id ends at its quote, and only the session's own kinds of stanza
// are taken back from libstrophe's queue.
#include "fuzzfile.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/trafficlog.h"

#include <cstddef>
#include <cstdint>

namespace {

xmpp_ctx_t *context()
{
    static xmpp_ctx_t *ctx = [] {
        QString error;
        if (!StropheLibrary::load(&error))
            qFatal("libstrophe: %s", qPrintable(error));
        return strophe().xmpp_ctx_new(nullptr, nullptr);
    }();
    return ctx;
}

void readLogLines(const QByteArray &bytes)
{
    // libstrophe hands its log over line by line, as C strings.
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.contains('\0'))
            continue;
        const LoggedTraffic seen = readLoggedTraffic(line);
        if (seen.count < -1 || seen.id.contains(u'"'))
            __builtin_trap();
        if (seen.kind != LoggedTraffic::Resumed && seen.count != -1)
            __builtin_trap();
        if (seen.message && seen.kind != LoggedTraffic::StanzaSent)
            __builtin_trap();
    }
}

void classifyQueued(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return;
    // Only messages and requests can be the session's own (a name is never escaped in XML).
    if (isFollowedStanza(context(), bytes.constData()) && !bytes.contains("message")
        && !bytes.contains("iq"))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneRoadOf(data, size, {readLogLines, classifyQueued});
}
