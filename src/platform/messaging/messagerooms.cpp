// The rooms of MessagingClient: joins and their outcome, and room texts the store refused.
#include "platform/core/clock.h"
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/messagingtransport.h"

namespace {
// How long a room may take to answer a join on a link that answers.
constexpr std::chrono::seconds kRoomJoinTimeout {15};
// How many refused room texts wait in memory for the store; past that a busy room's newest
// come again only as far as its history on the next join reaches.
constexpr qsizetype kMostKeptRoomTexts = 5'000;
// "1" from a room join on until a session ends with every room text it was sent stored: a
// session that ends otherwise (refused texts, a killed app) may owe some, and the next one
// looks at the rooms' history for a gap. Written at the join, while there is room.
const QString kRoomTextsOwedMark = QStringLiteral("rooms.owed");
} // namespace

void MessagingClient::joinChatroom(const QString &room, QObject *context,
    std::function<void(const QString &, const MessagingError &)> done)
{
    if (!m_connected || room.isEmpty()) {
        answerLater(context, [done, room] {
            done(
                {}, room.isEmpty() ? MessagingError::InvalidArgument : MessagingError::NotLoggedIn);
        });
        return;
    }
    m_roomsGivenUp.remove(room); // asked afresh
    if (const RoomJoin earlier = m_roomJoins.take(room); earlier.done)
        earlier.done({}, MessagingError::Cancelled);
    QPointer<QObject> guard(context);
    m_roomJoins.insert(room, {[guard, done](const QString &subject, const MessagingError &e) {
        if (guard)
            done(subject, e);
    }});
    m_transport->joinRoom(room, m_user);
    limitRoomJoin(room);
}

void MessagingClient::leaveChatroom(const QString &room)
{
    if (!m_connected || room.isEmpty())
        return;
    m_roomsJoined.remove(room);
    m_transport->leaveRoom(room);
    emit groupListChanged();
}

void MessagingClient::limitRoomJoin(const QString &room)
{
    const auto it = m_roomJoins.find(room);
    if (it == m_roomJoins.end())
        return;
    const quint64 serial = it->serial = ++m_nextJoinSerial;
    Clock::singleShot(kRoomJoinTimeout, this, [this, room, serial] {
        const auto pending = m_roomJoins.constFind(room);
        if (pending == m_roomJoins.cend() || pending->serial != serial)
            return; // answered, or asked again
        if (!m_connected) {
            // The link was given up and no new one came in the join's time: the learner is
            // told.
            giveUpRoomJoin(
                room, MessagingError(MessagingError::ServerUnreachable, QStringLiteral("no link")));
            return;
        }
        // A link that died without a word is noticed only later, and the next stream asks the
        // room again: the room's silence counts once the link is heard from.
        m_joinsAwaitingLink.insert(room, serial);
        m_transport->checkLink();
    });
}

void MessagingClient::onLinkAnswered()
{
    const QHash<QString, quint64> awaiting = std::exchange(m_joinsAwaitingLink, {});
    for (auto it = awaiting.cbegin(); it != awaiting.cend(); ++it) {
        const auto pending = m_roomJoins.constFind(it.key());
        if (pending != m_roomJoins.cend() && pending->serial == it.value())
            giveUpRoomJoin(it.key(), MessagingError::Timeout);
    }
}

void MessagingClient::giveUpRoomJoin(const QString &room, const MessagingError &error)
{
    // The learner is told it failed, and the membership stays as it was before the join. Out
    // of the room, nothing joins it behind that: the transport asks for it no more, and leaves
    // it should the server have let us in after all. Already in it, the learner stays: its
    // texts are stored and a new stream joins it again.
    if (!m_roomsJoined.contains(room)) {
        m_roomsGivenUp.insert(room);
        m_transport->leaveRoom(room);
    }
    m_roomJoins.take(room).done({}, error);
}

void MessagingClient::onRoomJoined(const QString &room, const QString &subject)
{
    if (m_roomsGivenUp.contains(room))
        return; // an answer that crossed the failure the learner was told: the room is left
    m_joinsAwaitingLink.remove(room);
    m_roomsJoined.insert(room);
    if (const RoomJoin join = m_roomJoins.take(room); join.done)
        join.done(subject, {});
    if (!m_roomGuardStored && m_store->isOpen())
        m_roomGuardStored = m_store->setMark(kRoomTextsOwedMark, QStringLiteral("1"));
    if (m_roomTextsOwed)
        m_roomsToJudge.insert(room);
    emit groupListChanged();
}

void MessagingClient::onRoomJoinFailed(const QString &room, const MessagingError &error)
{
    // The room refused us: we are not in it, whatever we were before.
    m_roomsJoined.remove(room);
    m_joinsAwaitingLink.remove(room);
    if (const RoomJoin join = m_roomJoins.take(room); join.done)
        join.done({}, error);
}

void MessagingClient::failRoomJoins(const MessagingError &error)
{
    m_joinsAwaitingLink.clear();
    for (const RoomJoin &join : std::exchange(m_roomJoins, {}))
        join.done({}, error);
}

bool MessagingClient::hasUnstoredRoomTexts() const
{
    return !m_keptRoomTexts.isEmpty()
        || (m_unstored && m_unstored->message.chatType != ChatType::Chat);
}

// The room sends its history first, oldest first, each with the room's stamp. When its oldest
// is neither stored nor waiting here, the texts between the newest here and it may be gone.
void MessagingClient::judgeRoomHistory(const IncomingStanza &stanza)
{
    const QString room = stanza.from;
    if (!m_roomsToJudge.remove(room) || stanza.stamp <= 0)
        return; // not asked, or a live text first: the room held no history
    const auto waiting = [&](auto matches) {
        return std::any_of(m_keptRoomTexts.cbegin(), m_keptRoomTexts.cend(), matches)
            || std::any_of(m_arrivals.cbegin(), m_arrivals.cend(), matches);
    };
    const bool known = m_store->isKnown(room, stanza.id) || waiting([&](const Arrival &a) {
        return a.message.conversationId == room && a.message.messageId == stanza.id;
    });
    const bool anyHere = m_store->latest(room).has_value()
        || waiting([&](const Arrival &a) { return a.message.conversationId == room; });
    if (!known && anyHere)
        emit roomTextsMayBeMissing(room);
    if (m_roomsToJudge.isEmpty() && !hasUnstoredRoomTexts())
        m_roomTextsOwed = false;
}

bool MessagingClient::keepRoomTexts(const QList<Arrival> &tried)
{
    bool any = false;
    for (const Arrival &a : tried) {
        if (a.message.chatType == ChatType::Chat
            || m_store->isKnown(a.message.conversationId, a.message.messageId))
            continue;
        any = true;
        // The oldest wait here: the newest are those the room's history still holds.
        if (m_keptRoomTexts.size() < kMostKeptRoomTexts)
            m_keptRoomTexts.append(a);
    }
    if (any)
        m_roomTextsOwed = true;
    return any;
}

void MessagingClient::setRoomTextsAside()
{
    QList<Arrival> kept = std::exchange(m_keptRoomTexts, {});
    // Those that arrived this turn too: the archive brings the others again, no room does.
    for (const Arrival &a : std::as_const(m_arrivals)) {
        if (a.message.chatType != ChatType::Chat)
            kept.append(a);
    }
    if (!kept.isEmpty() && m_store->isOpen()) {
        QList<ChatMessage> messages;
        messages.reserve(kept.size());
        for (const Arrival &a : std::as_const(kept))
            messages.append(a.message);
        m_store->insertAll(messages);
        kept.removeIf([this](const Arrival &a) {
            return m_store->isKnown(a.message.conversationId, a.message.messageId);
        });
    }
    if (!kept.isEmpty() && !m_lastStoreUser.isEmpty())
        m_roomTextsAside.insert(m_lastStoreUser, kept);
    if (m_store->isOpen()) {
        // Owed texts (or some waiting in memory, which a restart would lose) keep the mark;
        // a session that stored everything it was sent clears it.
        const bool owed = m_roomTextsOwed || !kept.isEmpty();
        if (owed != m_roomGuardStored)
            m_store->setMark(kRoomTextsOwedMark, owed ? QStringLiteral("1") : QStringLiteral(""));
    }
    m_roomTextsOwed = false;
    m_roomGuardStored = false;
    m_roomsToJudge.clear();
}

void MessagingClient::takeRoomTextsBack()
{
    m_roomGuardStored = m_store->mark(kRoomTextsOwedMark) == u"1";
    m_keptRoomTexts = m_roomTextsAside.take(m_lastStoreUser);
    m_roomTextsOwed = m_roomGuardStored || !m_keptRoomTexts.isEmpty();
}
