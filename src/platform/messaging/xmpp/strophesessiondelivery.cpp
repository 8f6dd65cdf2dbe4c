// What the XMPP session writes for the learner and follows until the server has taken it: texts
// and read markers. Each is followed by a ping, whose answer says the server handled it (it
// handles a client's stanzas in order), and an error reply in its place says it was refused. A
// link can die with some of them written and unanswered; the server then keeps the stream
// (stream management) and, when it is resumed, says how many of our stanzas it got. Only the
// session writes the lost ones again (libstrophe's own re-sending is taken back: see
// withdrawResent()), once, and never a text whose fate nobody can know any more. The same
// count tells which of libstrophe's copies of receipts, presences and requests were lost.
//
// libstrophe logs a stanza when it puts it on the wire, not when it is queued: that log tells
// which of ours went out and where they stand in the server's count.
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"
#include "platform/messaging/xmpp/trafficlog.h"
#include "platform/messaging/xmpp/xmppnames.h"

#include <algorithm>

namespace {

// How many confirmed texts and markers the session remembers.
constexpr qsizetype kTakenRemembered = 512;

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString markerKey(const QString &to, const QString &messageId)
{
    return QStringLiteral("marker") + QChar(0x1f) + to + QChar(0x1f) + messageId;
}

} // namespace

void StropheSession::sendMessage(const OutgoingStanza &out)
{
    if (m_taken.contains(out.id)) {
        // A resend that crossed the server's confirmation: nothing to write.
        const QString id = out.id;
        report([=](MessagingTransport &t) { emit t.messageAccepted(id); });
        return;
    }
    if (const auto it = m_unknownFate.find(out.id); it != m_unknownFate.end()) {
        // The catch-up is looking for it in the archive: written only if it is not there.
        it->message = out;
        it->awaited = true;
        it->resent = true;
        return;
    }
    if (const auto it = m_unconfirmed.find(out.id); it != m_unconfirmed.end()) {
        // Written already, or waiting for the link: one copy of a text at a time. The client
        // waits for it again.
        it->givenUp = false;
        return;
    }
    Unconfirmed entry;
    entry.message = out;
    follow(out.id, entry);
}

void StropheSession::sendDisplayed(const QString &to, const QString &messageId)
{
    const QString key = markerKey(to, messageId);
    if (m_taken.contains(key)) {
        report([=](MessagingTransport &t) { emit t.displayedAccepted(to, messageId); });
        return;
    }
    if (m_unconfirmed.contains(key))
        return;
    Unconfirmed entry;
    entry.markerTo = to;
    entry.markerId = messageId;
    follow(key, entry);
}

void StropheSession::abandonMessage(const QString &id)
{
    if (const auto it = m_unknownFate.find(id); it != m_unknownFate.end()) {
        it->awaited = false;
        it->resent = false;
        return;
    }
    const auto it = m_unconfirmed.find(id);
    if (it == m_unconfirmed.end() || it->message.id.isEmpty())
        return;
    // Not handed to libstrophe yet: never. Otherwise not again, but its answer is still
    // reported should it come (the client then shows it sent after all).
    if (it->written == kNotWritten && it->stanzaId.isEmpty())
        forget(id);
    else
        it->givenUp = true;
}

void StropheSession::follow(const QString &key, Unconfirmed entry)
{
    entry.order = ++m_handedOver;
    m_unconfirmed.insert(key, entry);
    if (m_connected) {
        write(key);
        pump();
    }
}

void StropheSession::write(const QString &key)
{
    const auto it = m_unconfirmed.find(key);
    if (it == m_unconfirmed.end() || !m_conn)
        return;
    dropPings(*it);
    it->written = kNotWritten;
    it->stanzaId = it->message.id.isEmpty() ? nextId("d") : it->message.id;
    m_queued.insert(it->stanzaId, key);
    xmpp_stanza_t *stanza = nullptr;
    if (const OutgoingStanza &out = it->message; !out.id.isEmpty()) {
        const bool room = out.chatType != ChatType::Chat;
        const QByteArray to = utf8(room ? roomJidFor(out.to) : jidFor(out.to));
        stanza = strophe().xmpp_message_new(
            m_ctx, room ? "groupchat" : "chat", to.constData(), utf8(out.id).constData());
        strophe().xmpp_message_set_body(stanza, utf8(out.body).constData());
        if (!out.payload.isEmpty())
            addTextChild(stanza, "payload", kPayloadNs, out.payload);
        if (!room) {
            addEmptyChild(stanza, "request", kReceiptsNs);
            addEmptyChild(stanza, "markable", kMarkersNs);
        }
    } else {
        stanza = strophe().xmpp_message_new(
            m_ctx, "chat", utf8(jidFor(it->markerTo)).constData(), utf8(it->stanzaId).constData());
        xmpp_stanza_t *displayed = addEmptyChild(stanza, "displayed", kMarkersNs);
        strophe().xmpp_stanza_set_attribute(displayed, "id", utf8(it->markerId).constData());
    }
    strophe().xmpp_send(m_conn, stanza);
    strophe().xmpp_stanza_release(stanza);
    askAfter(key);
}

void StropheSession::askAfter(const QString &key)
{
    // No answer handler of this connection's own: after a resumption the answer may come on a
    // later one (the server hands over what it answered into the dead link).
    const auto it = m_unconfirmed.find(key);
    if (it == m_unconfirmed.end())
        return;
    const QString pingId = nextId("p");
    m_pings.insert(pingId, key);
    it->pings.append(pingId);
    xmpp_stanza_t *iq = strophe().xmpp_iq_new(m_ctx, "get", utf8(pingId).constData());
    strophe().xmpp_stanza_set_to(iq, utf8(m_config.domain).constData());
    addEmptyChild(iq, "ping", kPingNs);
    strophe().xmpp_send(m_conn, iq);
    strophe().xmpp_stanza_release(iq);
}

bool StropheSession::confirm(xmpp_stanza_t *answer)
{
    const QString type = attribute(answer, "type");
    if (type != u"result" && type != u"error")
        return false;
    // Only the server answers our pings: nobody else can say it took a text.
    const QString from = attribute(answer, "from");
    if (!from.isEmpty() && from.compare(m_config.domain, Qt::CaseInsensitive) != 0)
        return false;
    const QString key = m_pings.take(attribute(answer, "id"));
    if (key.isEmpty())
        return false;
    const auto it = m_unconfirmed.constFind(key);
    if (it == m_unconfirmed.cend())
        return true; // an earlier answer confirmed it
    // Even an error about the ping itself comes after what it follows was handled.
    const Unconfirmed taken = *it;
    forget(key);
    noteTaken(key, addressee(taken));
    if (taken.message.id.isEmpty()) {
        report([=](MessagingTransport &t) {
            emit t.displayedAccepted(taken.markerTo, taken.markerId);
        });
    } else {
        const QString id = taken.message.id;
        report([=](MessagingTransport &t) { emit t.messageAccepted(id); });
    }
    return true;
}

bool StropheSession::refused(const QString &id, const QString &from)
{
    // An error reply in a text's place: the server (or the addressee's) did not take it. Its
    // following ends, its pings' answers no longer confirm it, and a resend writes it again.
    const auto it = m_unconfirmed.find(id);
    const bool waiting = it != m_unconfirmed.end() && !it->message.id.isEmpty();
    if (!waiting && !m_taken.contains(id))
        return true; // none of ours under way: the client knows what to make of it
    // Only the addressee or a server on the way speaks for it, not a stranger using its id.
    const QString to = waiting ? addressee(*it) : m_taken.value(id);
    const QString toDomain = to.mid(to.indexOf(u'@') + 1);
    if (from.compare(to, Qt::CaseInsensitive) != 0
        && from.compare(toDomain, Qt::CaseInsensitive) != 0
        && from.compare(m_config.domain, Qt::CaseInsensitive) != 0)
        return false;
    if (waiting) {
        forget(id);
    } else {
        // The refusal came after the ping's answer (a remote server answers later).
        m_taken.remove(id);
        m_takenInOrder.removeOne(id);
    }
    return true;
}

QString StropheSession::addressee(const Unconfirmed &entry) const
{
    if (entry.message.id.isEmpty())
        return jidFor(entry.markerTo);
    const bool room = entry.message.chatType != ChatType::Chat;
    return room ? roomJidFor(entry.message.to) : jidFor(entry.message.to);
}

void StropheSession::settleUnconfirmed()
{
    const bool resumed = m_resumedAt >= 0;
    QList<std::pair<quint64, QString>> inOrder;
    inOrder.reserve(m_unconfirmed.size());
    for (auto it = m_unconfirmed.cbegin(); it != m_unconfirmed.cend(); ++it)
        inOrder.append({it->order, it.key()});
    std::sort(inOrder.begin(), inOrder.end());
    for (const auto &[order, key] : std::as_const(inOrder)) {
        const Unconfirmed entry = m_unconfirmed.value(key);
        const bool marker = entry.message.id.isEmpty();
        if (resumed && entry.written >= 0 && entry.written < m_resumedAt) {
            // The server has it: its answer comes after what the server hands over now.
            askAfter(key);
        } else if (entry.written == kNotWritten || (resumed && entry.written >= 0) || marker) {
            // Never written, never received (the server counted less), or a read marker, which
            // says nothing new when it comes twice.
            if (entry.givenUp)
                forget(key);
            else
                write(key);
        } else {
            // The server's count went with the old stream: writing the text again could show it
            // twice. The learner's own archive tells whether the server took it.
            forget(key);
            lookUpInArchive(entry);
        }
    }
}

void StropheSession::forgetQueued(xmpp_conn_t *conn)
{
    // libstrophe frees the queue of a released connection: what it still held never went out.
    // (What went out unacknowledged it keeps for a resumption, which withdrawResent() takes
    // back.) When its queue is empty although ours were not seen to go out, the log did not tell
    // which went: whether the server got them cannot be known, and they are not written again.
    const bool unseen = strophe().xmpp_conn_send_queue_len(conn) == 0;
    for (const QString &key : std::as_const(m_queued)) {
        if (const auto it = m_unconfirmed.find(key); it != m_unconfirmed.end()) {
            it->stanzaId.clear();
            if (unseen)
                it->written = kUncounted;
        }
    }
    m_queued.clear();
}

void StropheSession::forget(const QString &key)
{
    const auto it = m_unconfirmed.find(key);
    if (it == m_unconfirmed.end())
        return;
    m_queued.remove(it->stanzaId);
    dropPings(*it);
    m_unconfirmed.erase(it);
}

void StropheSession::noteTaken(const QString &key, const QString &to)
{
    if (m_taken.contains(key))
        return;
    m_taken.insert(key, to);
    m_takenInOrder.append(key);
    if (m_takenInOrder.size() > kTakenRemembered)
        m_taken.remove(m_takenInOrder.takeFirst());
}

void StropheSession::dropPings(Unconfirmed &entry)
{
    for (const QString &pingId : std::as_const(entry.pings))
        m_pings.remove(pingId);
    entry.pings.clear();
}

void StropheSession::forgetAllUnconfirmed()
{
    m_unconfirmed.clear();
    m_queued.clear();
    m_pings.clear();
    m_taken.clear();
    m_takenInOrder.clear();
    m_unknownFate.clear();
}

void StropheSession::withdrawResent()
{
    // libstrophe 0.12.2, on <resumed h=…/>, writes again every stanza of its own stream
    // management queue that it numbered h or above (auth.c, _handle_sm). Its numbers are no
    // match for the server's: it numbers from the server's <enabled/> while the server counts
    // from our <enable/>, it numbers our client state elements, which the server does not
    // count, and after a resumption the server refused it binds a new stream with the old
    // stream's queue and numbers carried on, so that at the next resumption it takes nearly
    // everything of that stream for lost. It has queued its copies, none written yet, when it
    // reports the connection (here), so the session takes them all back. Texts, read markers
    // and pings it writes again itself (settleUnconfirmed()). Of the rest (receipts, presences,
    // requests) only what the server's count says it never got goes out again, once and in
    // order: the last stanzas libstrophe copied, as many as were written after the server's
    // count and after libstrophe began copying.
    QList<QByteArray> copies;
    while (
        char *rendered = strophe().xmpp_conn_send_queue_drop_element(m_conn, XMPP_QUEUE_OLDEST)) {
        if (isCountedStanza(rendered))
            copies.append(QByteArray(rendered));
        strophe().xmpp_free(m_ctx, rendered);
    }
    qint64 lost = 0;
    if (m_resumedAt >= 0 && m_tally.written >= 0)
        lost = m_tally.written - std::max(m_resumedAt, m_tally.keptFrom);
    lost = std::clamp<qint64>(lost, 0, copies.size());
    for (qsizetype i = copies.size() - lost; i < copies.size(); ++i) {
        const QByteArray &stanza = copies.at(i);
        if (isFollowedStanza(m_ctx, stanza.constData()))
            continue;
        // A join given up meanwhile is not asked again (the room never got it).
        if (const QString room = roomJoinedBy(m_ctx, stanza.constData());
            !room.isEmpty() && m_leaving.contains(roomFor(room)))
            continue;
        strophe().xmpp_send_raw(m_conn, stanza.constData(), size_t(stanza.size()));
    }
}

void StropheSession::followTraffic(QByteArrayView logged)
{
    const LoggedTraffic seen = readLoggedTraffic(logged);
    switch (seen.kind) {
    case LoggedTraffic::Other:
        return;
    case LoggedTraffic::CountingStarts:
        m_streamCount = 0;
        return;
    case LoggedTraffic::Counting:
        m_keptFrom = m_streamCount;
        m_countSettled = m_awaitingCount;
        return;
    case LoggedTraffic::CountingRefused:
        // Only the answer to our <enable/> tells that this stream is not counted; a refused
        // resumption comes before the stream is reported, and libstrophe asks to enable anew.
        if (m_awaitingCount) {
            m_streamCount = -1;
            m_countSettled = true;
        }
        return;
    case LoggedTraffic::Resumed:
        // From here on the server's count goes on from what it got, not from what was sent.
        m_resumedAt = seen.count;
        m_streamCount = m_resumedAt;
        m_keptFrom = m_resumedAt; // libstrophe has let go of every older copy
        if (m_resumedAt < 0)
            qCWarning(lcXmpp, "a resumed stream without the server's count");
        return;
    case LoggedTraffic::StanzaSent:
        break;
    }
    if (m_streamCount >= 0)
        ++m_streamCount;
    if (!seen.message || m_queued.isEmpty())
        return;
    const QString key = m_queued.take(seen.id);
    if (const auto it = m_unconfirmed.find(key); !key.isEmpty() && it != m_unconfirmed.end()) {
        it->stanzaId.clear();
        it->written = m_streamCount > 0 ? m_streamCount - 1 : kUncounted;
    }
}
