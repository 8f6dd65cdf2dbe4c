// What the XMPP session sends the server of its own accord: receipts, presences and requests
// (texts and read markers: strophesessiondelivery.cpp).
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"
#include "platform/messaging/xmpp/xmppnames.h"

#include <QDateTime>

namespace {
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}
} // namespace

void StropheSession::sendReceipt(const QString &to, const QString &messageId)
{
    if (!m_connected)
        return;
    xmpp_stanza_t *message = strophe().xmpp_message_new(
        m_ctx, nullptr, utf8(jidFor(to)).constData(), utf8(nextId("r")).constData());
    xmpp_stanza_t *received = addEmptyChild(message, "received", kReceiptsNs);
    strophe().xmpp_stanza_set_attribute(received, "id", utf8(messageId).constData());
    strophe().xmpp_send(m_conn, message);
    strophe().xmpp_stanza_release(message);
    pump();
}

void StropheSession::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_connected && m_csiSupported) {
        strophe().xmpp_send_raw_string(m_conn,
            active ? "<active xmlns='urn:xmpp:csi:0'/>" : "<inactive xmlns='urn:xmpp:csi:0'/>");
        pump();
    }
}

void StropheSession::joinRoom(const QString &room, const QString &nick)
{
    if (!m_connected)
        return;
    m_leaving.remove(room); // asked afresh
    writeJoin(room, nick);
    pump();
}

void StropheSession::rejoinRooms()
{
    // The server counts a new stream in no room, answers nothing the old one asked, and names
    // each room's occupants again on the join.
    m_leaving.clear();
    m_roomAsked.clear();
    m_occupants.clear();
    // The rooms we were in, and those whose answer went with the old stream.
    QHash<QString, QString> rooms = m_joining;
    rooms.insert(m_rooms);
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it)
        writeJoin(it.key(), it.value());
}

void StropheSession::writeJoin(const QString &room, const QString &nick)
{
    m_joining.insert(room, nick);
    xmpp_stanza_t *presence = strophe().xmpp_presence_new(m_ctx);
    strophe().xmpp_stanza_set_to(presence, utf8(roomJidFor(room) + u'/' + nick).constData());
    markRoomRequest(presence, room, kJoinIdPrefix);
    xmpp_stanza_t *muc = addEmptyChild(presence, "x", kMucNs);
    // All the room holds (its texts are in no archive of ours: what the store refused comes
    // again only from there), asked by a time before any, since the device's clock may be far
    // from the room's. What is stored already is known by its id.
    xmpp_stanza_t *history = addEmptyChild(muc, "history", nullptr);
    strophe().xmpp_stanza_set_attribute(history, "since", "1970-01-01T00:00:00Z");
    strophe().xmpp_send(m_conn, presence);
    strophe().xmpp_stanza_release(presence);
}

void StropheSession::leaveRoom(const QString &room)
{
    // A join under way is given up as well: should the room let us in after all (a resumed
    // stream brings its answer, or the server kept us in it), we leave it again.
    const bool asked = m_joining.remove(room) > 0;
    const bool joined = m_rooms.remove(room) > 0;
    m_occupants.remove(room);
    if (asked || joined)
        m_leaving.insert(room, !m_connected);
    if (!m_connected)
        return;
    writeLeave(room);
    pump();
}

void StropheSession::writeLeave(const QString &room)
{
    xmpp_stanza_t *presence = strophe().xmpp_presence_new(m_ctx);
    strophe().xmpp_stanza_set_type(presence, "unavailable");
    strophe().xmpp_stanza_set_to(presence, utf8(roomJidFor(room) + u'/' + m_user).constData());
    markRoomRequest(presence, room, kLeaveIdPrefix);
    strophe().xmpp_send(m_conn, presence);
    strophe().xmpp_stanza_release(presence);
}

void StropheSession::markRoomRequest(xmpp_stanza_t *presence, const QString &room, const char *kind)
{
    // The room echoes the id in its answer to us (the self-presence, or an error).
    const QString id = nextId(kind);
    strophe().xmpp_stanza_set_attribute(presence, "id", utf8(id).constData());
    m_roomAsked.insert(room, id);
}

bool StropheSession::answersEarlierRequest(const QString &room, const QString &id) const
{
    const bool ours = id.startsWith(QLatin1String(kJoinIdPrefix))
        || id.startsWith(QLatin1String(kLeaveIdPrefix));
    return ours && m_roomAsked.value(room) != id;
}

void StropheSession::leaveGivenUpRooms()
{
    // A room that never had us ignores the leave (or, gone, answers an error).
    for (auto it = m_leaving.begin(); it != m_leaving.end(); ++it) {
        if (std::exchange(it.value(), false))
            writeLeave(it.key());
    }
}

void StropheSession::noteLeavingPresence(const QString &room, const QString &type, bool self)
{
    if (type == u"error" || (self && type == u"unavailable")) {
        m_leaving.remove(room); // we are out of it
        return;
    }
    // The room shows us in (its answer to the join given up): left, unless the leave is on
    // its way already.
    if (self && type.isEmpty() && std::exchange(m_leaving[room], false))
        writeLeave(room);
}

void StropheSession::requestRoster()
{
    if (!m_connected) {
        report(
            [=](MessagingTransport &t) { emit t.rosterArrived({}, MessagingError::NotLoggedIn); });
        return;
    }
    m_rosterId = nextId("roster");
    sendIq("get", QString(), "query", kRosterNs, m_rosterId);
    pump();
}

void StropheSession::checkLink()
{
    // Without a live stream the client hears closed() or opened() instead.
    if (!m_connected || !m_conn)
        return;
    m_linkCheckAsked = true;
    if (!m_keepAliveId.isEmpty())
        return; // the ping under way answers, or the link is given up without it
    m_keepAliveId = nextId("ka");
    m_keepAliveSentAt = QDateTime::currentMSecsSinceEpoch();
    sendIq("get", m_config.domain, "ping", kPingNs, m_keepAliveId);
    pump();
}

void StropheSession::requestBlockList()
{
    if (!m_connected)
        return;
    m_blockListId = nextId("block");
    sendIq("get", QString(), "blocklist", kBlockingNs, m_blockListId);
    pump();
}
