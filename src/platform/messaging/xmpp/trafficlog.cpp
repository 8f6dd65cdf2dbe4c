#include "platform/messaging/xmpp/trafficlog.h"

#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/xmppnames.h"

namespace {

// The value of an attribute of a logged stanza's opening tag.
QByteArray attributeIn(QByteArrayView logged, const char *name)
{
    const QByteArrayView tag = logged.first(std::max<qsizetype>(0, logged.indexOf('>')));
    const QByteArray pattern = QByteArray(" ") + name + "=\"";
    const qsizetype at = tag.indexOf(pattern);
    if (at < 0)
        return {};
    const QByteArrayView rest = tag.sliced(at + pattern.size());
    const qsizetype end = rest.indexOf('"');
    return end < 0 ? QByteArray() : rest.first(end).toByteArray();
}

} // namespace

LoggedTraffic readLoggedTraffic(QByteArrayView line)
{
    LoggedTraffic seen;
    // The server counts the stanzas it got from the moment stream management was enabled.
    if (line.startsWith("SENT: <enable")) {
        seen.kind = LoggedTraffic::CountingStarts;
    } else if (line.startsWith("RECV: <enabled")) {
        seen.kind = LoggedTraffic::Counting;
    } else if (line.startsWith("RECV: <failed") && line.contains("urn:xmpp:sm:3")) {
        seen.kind = LoggedTraffic::CountingRefused;
    } else if (line.startsWith("RECV: <resumed")) {
        seen.kind = LoggedTraffic::Resumed;
        bool ok = false;
        const qint64 count = attributeIn(line, "h").toLongLong(&ok);
        seen.count = ok && count >= 0 ? count : -1;
    } else if (line.startsWith("SENT: ") && isCountedStanza(line.sliced(6))) {
        seen.kind = LoggedTraffic::StanzaSent;
        seen.message = line.startsWith("SENT: <message");
        if (seen.message)
            seen.id = QString::fromUtf8(attributeIn(line, "id"));
    }
    return seen;
}

bool isCountedStanza(QByteArrayView rendered)
{
    for (const char *name : {"<message", "<iq", "<presence"}) {
        if (rendered.startsWith(name)) {
            const qsizetype after = qstrlen(name);
            return rendered.size() > after
                && (rendered[after] == ' ' || rendered[after] == '>' || rendered[after] == '/');
        }
    }
    return false;
}

bool isFollowedStanza(xmpp_ctx_t *ctx, const char *rendered)
{
    xmpp_stanza_t *stanza
        = rendered ? strophe().xmpp_stanza_new_from_string(ctx, rendered) : nullptr;
    if (!stanza)
        return false;
    const char *name = strophe().xmpp_stanza_get_name(stanza);
    bool followed = false;
    if (qstrcmp(name, "message") == 0) {
        followed = strophe().xmpp_stanza_get_child_by_name(stanza, "body")
            || strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "payload", kPayloadNs)
            || strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "displayed", kMarkersNs);
    } else if (qstrcmp(name, "iq") == 0) {
        followed = attribute(stanza, "type") == u"get"
            && strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "ping", kPingNs);
    }
    strophe().xmpp_stanza_release(stanza);
    return followed;
}

QString roomJoinedBy(xmpp_ctx_t *ctx, const char *rendered)
{
    xmpp_stanza_t *stanza
        = rendered ? strophe().xmpp_stanza_new_from_string(ctx, rendered) : nullptr;
    if (!stanza)
        return {};
    QString room;
    if (qstrcmp(strophe().xmpp_stanza_get_name(stanza), "presence") == 0
        && attribute(stanza, "type").isEmpty()
        && strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "x", kMucNs))
        room = splitJid(attribute(stanza, "to")).first;
    strophe().xmpp_stanza_release(stanza);
    return room;
}
