// What the server sends the XMPP session: answers, requests, messages (live and from the
// archive's catch-up) and presences.
#include "platform/messaging/xmpp/archivequery.h"
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"
#include "platform/messaging/xmpp/xmppnames.h"

void StropheSession::receive(xmpp_stanza_t *stanza)
{
    if (!stanza || !makeContext())
        return;
    const char *name = strophe().xmpp_stanza_get_name(stanza);
    if (qstrcmp(name, "message") == 0)
        handleMessage(stanza);
    else if (qstrcmp(name, "presence") == 0)
        handlePresence(stanza);
}

void StropheSession::handleReply(xmpp_stanza_t *stanza)
{
    const QString id = attribute(stanza, "id");
    const bool error = attribute(stanza, "type") == u"error";
    if (id == m_keepAliveId) {
        m_keepAliveId.clear();
        if (std::exchange(m_linkCheckAsked, false))
            report([](MessagingTransport &t) { emit t.linkAnswered(); });
    } else if (!m_archiveIqId.isEmpty() && id == m_archiveIqId) {
        handleArchivePage(stanza);
    } else if (id == m_rosterId) {
        m_rosterId.clear();
        QStringList names;
        if (xmpp_stanza_t *query = strophe().xmpp_stanza_get_child_by_ns(stanza, kRosterNs)) {
            for (xmpp_stanza_t *item = strophe().xmpp_stanza_get_children(query); item;
                 item = strophe().xmpp_stanza_get_next(item)) {
                if (const QString jid = attribute(item, "jid"); !jid.isEmpty())
                    names.append(nameFor(jid));
            }
        }
        report([=](MessagingTransport &t) {
            emit t.rosterArrived(names,
                error ? MessagingError(MessagingError::Rejected, QStringLiteral("roster refused"))
                      : MessagingError());
        });
    } else if (id == m_blockListId) {
        m_blockListId.clear();
        QStringList names;
        if (xmpp_stanza_t *list = strophe().xmpp_stanza_get_child_by_ns(stanza, kBlockingNs)) {
            for (xmpp_stanza_t *item = strophe().xmpp_stanza_get_children(list); item;
                 item = strophe().xmpp_stanza_get_next(item)) {
                if (const QString jid = attribute(item, "jid"); !jid.isEmpty())
                    names.append(nameFor(jid));
            }
        }
        report([=](MessagingTransport &t) { emit t.blockListArrived(names); });
    }
}

void StropheSession::handleIq(xmpp_stanza_t *stanza)
{
    const QString type = attribute(stanza, "type");
    if (type != u"get" && type != u"set")
        return; // answers are taken by the id handlers
    // Every request gets an answer: a ping or a roster push is acknowledged, the rest refused.
    // A roster push counts only from our own account (the server speaking for it).
    const QString pushFrom = splitJid(attribute(stanza, "from")).first;
    xmpp_stanza_t *push = type == u"set"
            && (pushFrom.isEmpty() || pushFrom.compare(m_ownBareJid, Qt::CaseInsensitive) == 0)
        ? strophe().xmpp_stanza_get_child_by_ns(stanza, kRosterNs)
        : nullptr;
    for (xmpp_stanza_t *item = push ? strophe().xmpp_stanza_get_children(push) : nullptr; item;
         item = strophe().xmpp_stanza_get_next(item)) {
        const QString jid = attribute(item, "jid");
        if (jid.isEmpty())
            continue;
        const QString name = nameFor(jid);
        const bool present = attribute(item, "subscription") != u"remove";
        report([=](MessagingTransport &t) { emit t.contactChanged(name, present); });
    }
    const bool known = strophe().xmpp_stanza_get_child_by_ns(stanza, kPingNs) || push;
    xmpp_stanza_t *reply = nullptr;
    if (known) {
        reply
            = strophe().xmpp_iq_new(m_ctx, "result", attribute(stanza, "id").toUtf8().constData());
        if (const QString from = attribute(stanza, "from"); !from.isEmpty())
            strophe().xmpp_stanza_set_to(reply, from.toUtf8().constData());
    } else {
        reply = strophe().xmpp_stanza_reply_error(
            stanza, "cancel", "feature-not-implemented", nullptr);
    }
    strophe().xmpp_send(m_conn, reply);
    strophe().xmpp_stanza_release(reply);
}

void StropheSession::handleMessage(xmpp_stanza_t *stanza)
{
    if (isArchiveResult(stanza)) {
        // Only our own account's archive answers our query; a peer's "result" is dropped.
        const QString from = attribute(stanza, "from");
        if (!from.isEmpty() && splitJid(from).first.compare(m_ownBareJid, Qt::CaseInsensitive))
            return;
        const ArchivedMessage archived = archivedMessage(stanza, m_archiveQueryId);
        // Entries come in the archive's order: the last one read that had a time gives the
        // time of the page's last entry, or one no later than it.
        if (archived.message && m_catchingUp && archived.stamp > 0)
            m_archiveLastAt = archived.stamp;
        if (archived.message && m_catchingUp && settleFromOwnCopy(archived.message))
            return;
        const bool probe = m_catchUpFrom.afterId.isEmpty() && m_catchUpFrom.sinceMs <= 0;
        if (archived.message && m_catchingUp && !probe
            && attribute(archived.message, "type") != u"error")
            reportMessage(archived.message, archived.archiveId, archived.stamp, true);
        return;
    }
    reportMessage(stanza, liveArchiveId(stanza, m_ownBareJid), 0, false);
}

void StropheSession::reportMessage(
    xmpp_stanza_t *stanza, const QString &archiveId, qint64 archivedAt, bool fromArchive)
{
    const QString from = attribute(stanza, "from");
    const QString type = attribute(stanza, "type");
    const QString id = attribute(stanza, "id");
    const auto [bare, resource] = splitJid(from);
    if (bare.isEmpty())
        return; // a message belongs to the sender the server stamped; none, no message

    if (type == u"error") {
        if (!refused(id, bare))
            return;
        // Reports run later on the main thread, when libstrophe has freed the stanza.
        const QString condition = errorCondition(stanza);
        report([=](MessagingTransport &t) {
            emit t.messageRejected(id,
                MessagingError(MessagingError::Rejected, QStringLiteral("refused: ") + condition));
        });
        return;
    }

    IncomingStanza in;
    in.id = id;
    if (type == u"groupchat") {
        in.chatType = ChatType::ChatRoom;
        in.from = roomFor(bare);
        in.nick = resource;
        if (resource.isEmpty() || resource == m_user)
            return; // the room's own notices, or our own message coming back
        if (m_leaving.contains(in.from))
            return; // a room we left, or never wanted after all
        in.occupant = m_occupants.value(in.from).value(resource);
    } else {
        if (bare.compare(m_ownBareJid, Qt::CaseInsensitive) == 0)
            return; // nobody speaks for this account but us
        in.from = nameFor(bare);
        const QString from = in.from;
        if (xmpp_stanza_t *r
            = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "received", kReceiptsNs)) {
            const QString acked = attribute(r, "id");
            report([=](MessagingTransport &t) { emit t.receiptArrived(from, acked); });
        }
        if (xmpp_stanza_t *d
            = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "displayed", kMarkersNs)) {
            const QString seen = attribute(d, "id");
            report([=](MessagingTransport &t) { emit t.displayedArrived(from, seen); });
        }
        in.receiptRequested
            = strophe().xmpp_stanza_get_child_by_name_and_ns(stanza, "request", kReceiptsNs);
    }

    bool hasBody = false;
    in.body = childText(stanza, "body", nullptr, &hasBody);
    bool hasPayload = false;
    in.payload = childText(stanza, "payload", kPayloadNs, &hasPayload).toUtf8();
    if (!hasBody && !hasPayload)
        return; // receipts, markers, chat states: nothing to show
    // A message without an id is known by its archive entry, so a second copy is found.
    if (in.id.isEmpty())
        in.id = archiveId.isEmpty() ? QStringLiteral("noid-") + nextId("m")
                                    : QStringLiteral("archive-") + archiveId;
    in.stamp = delayStamp(stanza);
    if (in.stamp == 0)
        in.stamp = archivedAt;
    in.archiveId = archiveId;
    in.archived = fromArchive;
    in.archivedAt = fromArchive ? archivedAt : 0;
    Report arrived = [=](MessagingTransport &t) { emit t.messageArrived(in); };
    // Live messages wait for the catch-up, which brings older ones.
    if (m_catchingUp && !fromArchive)
        m_held.append(std::move(arrived));
    else
        report(std::move(arrived));
}

// --- Catch-up from the archive ---

void StropheSession::handleArchivePage(xmpp_stanza_t *stanza)
{
    m_archiveIqId.clear();
    if (attribute(stanza, "type") == u"error") {
        const QString condition = errorCondition(stanza);
        // The entry to go on from has left the archive (expired, or over the account's number
        // of entries): go by the cursor's time instead, or without one from the archive's
        // oldest entry. Never the first start's probe, which would pass over everything after
        // the mark. A first page refused for another reason cuts the catch-up short, as a
        // later one does: the mark stays for the next session.
        if (m_archivePages == 0 && !m_catchUpFrom.afterId.isEmpty()
            && condition == u"item-not-found") {
            m_catchUpFrom.afterId.clear();
            m_catchUpFrom.sinceMs = std::max<qint64>(m_catchUpFrom.sinceMs, 1);
            queryArchive(QString());
            return;
        }
        qCInfo(lcXmpp, "the archive refused the catch-up: %s", qPrintable(condition));
        finishCatchUp(false);
        return;
    }
    const ArchivePageEnd end = archivePageEnd(stanza);
    ++m_archivePages;
    if (!end.last.isEmpty())
        m_archiveLast = end.last;
    // A probe asks for the newest entry alone: what lies before it is not to be read.
    const bool probe = m_catchUpFrom.afterId.isEmpty() && m_catchUpFrom.sinceMs <= 0;
    if (end.complete || probe)
        finishCatchUp(true);
    else if (m_archivePages >= m_config.mostArchivePages)
        finishCatchUp(false);
    else
        queryArchive(end.last);
}

void StropheSession::finishCatchUp(bool complete)
{
    if (!m_catchingUp)
        return;
    m_catchingUp = false;
    settleUnfound();
    const QString last = m_archiveLast;
    const qint64 lastAt = m_archiveLastAt;
    report([=](MessagingTransport &t) { emit t.catchUpFinished(last, complete, lastAt); });
    for (Report &held : std::exchange(m_held, {}))
        report(std::move(held));
}

void StropheSession::handlePresence(xmpp_stanza_t *stanza)
{
    const auto [bare, occupant] = splitJid(attribute(stanza, "from"));
    const QString nick = occupant; // a plain copy: reports capture it
    if (bare.isEmpty() || nick.isEmpty())
        return;
    const QString room = roomFor(bare);
    if (room == bare && !m_joining.contains(room) && !m_occupants.contains(room)
        && !m_leaving.contains(room))
        return; // a contact's presence; the chat does not show it
    const QString type = attribute(stanza, "type");
    const bool earlierAnswer = answersEarlierRequest(room, attribute(stanza, "id"));
    if (m_leaving.contains(room)) {
        const bool self = nick == m_user || mucStatusCodes(stanza, kMucUserNs).contains(110);
        noteLeavingPresence(room, type, self);
        return;
    }
    if (type == u"error") {
        if (!earlierAnswer && m_joining.remove(room)) {
            m_rooms.remove(room);
            const QString condition = errorCondition(stanza);
            report([=](MessagingTransport &t) {
                emit t.roomJoinFailed(
                    room, MessagingError(MessagingError::RoomJoinFailed, condition));
            });
        }
        return;
    }
    const QList<int> codes = mucStatusCodes(stanza, kMucUserNs);
    const bool self = codes.contains(110) || nick == m_user;
    const bool available = type.isEmpty();
    if (self) {
        if (earlierAnswer)
            return; // the room is where a later join or leave of ours asked for
        if (available && m_joining.remove(room)) {
            m_rooms.insert(room, nick);
            if (!m_occupants.contains(room))
                m_occupants.insert(room, {}); // (the room named the others before us)
            report([=](MessagingTransport &t) { emit t.roomJoined(room, QString()); });
        } else if (!available) {
            m_rooms.remove(room);
            m_occupants.remove(room);
            // 301 banned, 307 kicked, 321 and 322 no longer allowed in.
            if (codes.contains(301) || codes.contains(307) || codes.contains(321)
                || codes.contains(322))
                report([=](MessagingTransport &t) { emit t.removedFromRoom(room); });
        }
        return;
    }
    QHash<QString, QString> &present = m_occupants[room];
    if (available) {
        // A later presence of the same occupant may reveal the account or change it.
        const QString jid = mucRealJid(stanza, kMucUserNs);
        const bool arrived = !present.contains(nick);
        present.insert(nick, jid.isEmpty() ? QString() : nameFor(splitJid(jid).first));
        if (arrived)
            report([=](MessagingTransport &t) { emit t.roomOccupantChanged(room, nick, true); });
    } else if (present.remove(nick)) {
        report([=](MessagingTransport &t) { emit t.roomOccupantChanged(room, nick, false); });
    }
}
