// The receiving half of MessagingClient: arrivals, acknowledgements and attachment downloads.
#include "platform/core/clock.h"
#include "platform/messaging/attachmentlimits.h"
#include "platform/messaging/attachmenttransfer.h"
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/messagepayload.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/messagingtransport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// How soon a message the store refused is tried again, growing to the longest pause.
constexpr std::chrono::milliseconds kFirstStoreRetry {10'000};
constexpr std::chrono::milliseconds kLongestStoreRetry {5 * 60'000};
} // namespace

void MessagingClient::onArrived(const IncomingStanza &stanza)
{
    // A closed store does not drop an arrival here: storing it fails, which records it.
    if (m_user.isEmpty() || stanza.from.isEmpty() || stanza.id.isEmpty())
        return;
    if (stanza.chatType != ChatType::Chat && m_roomsGivenUp.contains(stanza.from))
        return; // a room the learner was told could not be joined
    const MessagePayload::Decoded decoded = MessagePayload::decode(stanza.body, stanza.payload);

    ChatMessage m;
    m.messageId = stanza.id;
    m.conversationId = stanza.from;
    m.chatType = stanza.chatType;
    m.from = stanza.chatType == ChatType::Chat ? stanza.from : stanza.nick;
    m.to = stanza.chatType == ChatType::Chat ? m_user : stanza.from;
    m.direction = MessageDirection::Receive;
    m.status = MessageStatus::Delivered;
    // A message is shown and ordered by its time. A stamp comes from outside (a sender can put
    // one in its message): one later than now counts as now, so none stays below later ones.
    const qint64 now = Clock::nowMSecs();
    m.timestamp = stanza.stamp > 0 ? std::min(stanza.stamp, now) : now;
    m.body = decoded.body;
    m.ext = decoded.ext;

    // A receipt tells the sender the message is safe here: only for what is stored (a command
    // is never stored: it is taken as it comes), and never for a stranger, who would learn
    // from it that the account exists and reads.
    const bool acknowledge = stanza.receiptRequested && stanza.chatType == ChatType::Chat
        && isKnownSender(stanza.from);
    // In a room anyone may take any nickname, a contact's or customer service's too: there the
    // sender is known only by the account the room revealed behind the nickname.
    const bool known
        = isKnownSender(stanza.chatType == ChatType::Chat ? stanza.from : stanza.occupant);

    if (m.chatType != ChatType::Chat && m.body.kind != BodyKind::Command)
        judgeRoomHistory(stanza);
    if (m.body.kind == BodyKind::Command) {
        if (acknowledge)
            m_transport->sendReceipt(stanza.from, stanza.id);
        emit commandMessagesReceived(QList<MessagePtr>(1, MessagePtr::create(m)));
        return;
    }
    // After a refused arrival, what the archive holds comes again with the next read from the
    // mark: stored now, it would stand before the refused one in the conversation.
    if (m_unstored && (stanza.archived || !stanza.archiveId.isEmpty()))
        return;
    if (m_arrivals.isEmpty())
        QTimer::singleShot(0, this, &MessagingClient::flushArrivals);
    // A live message may be newer than archive entries the catch-up has not read yet: it moves
    // the mark only once the catch-up has read them all.
    const bool movesMark = stanza.archived || m_caughtUp;
    m_arrivals.append({m, acknowledge, known, movesMark ? stanza.archiveId : QString(),
        stanza.archivedAt, stanza.stamp, stanza.archived});
}

void MessagingClient::flushArrivals()
{
    if (storeArrivalsAndKeptRoomTexts(std::exchange(m_arrivals, {}))) {
        scheduleStoreRetry();
        emit arrivalsNotStored();
    }
    sendOwedReceipts();
}

bool MessagingClient::storeArrivals(const QList<Arrival> &arrivals)
{
    if (arrivals.isEmpty())
        return false;
    QList<ChatMessage> messages;
    messages.reserve(arrivals.size());
    QSet<std::pair<QString, QString>> fromKnown;
    for (const Arrival &a : arrivals) {
        messages.append(a.message);
        if (a.known)
            fromKnown.insert({a.message.conversationId, a.message.messageId});
    }
    QList<MessagePtr> received;
    QSet<std::pair<QString, QString>> fresh;
    for (const ChatMessage &stored : m_store->insertAll(messages)) {
        MessagePtr message = live(stored);
        received.append(message);
        fresh.insert({message->conversationId, message->messageId});
        if (fromKnown.contains({message->conversationId, message->messageId}))
            autoDownload(message);
    }
    // Acknowledged once on disk. A copy stored (or deleted) before is acknowledged again only
    // when the sender sent it again (it did not hear); the archive's copy that a re-read brings
    // was acknowledged when it was stored. The copy the server kept for the learner, coming after
    // the catch-up brought and acknowledged the archive's, is the same send: one receipt. A write
    // that failed is not acknowledged, so the sender's copy stays open. The mark moves over
    // stored ones only up to the first the store refused; each one not on disk, for whatever
    // reason, is recorded.
    ArchiveMark mark;
    bool refused = false;
    for (const Arrival &a : arrivals) {
        const std::pair key {a.message.conversationId, a.message.messageId};
        const bool isNew = fresh.remove(key); // the first copy of a batch is the new one
        const bool stored = isNew || m_store->isKnown(key.first, key.second);
        if (a.acknowledge && stored && a.archived && isNew) {
            m_owedReceipts.append(key);
            m_archiveReceipts.insert(key);
        } else if (a.acknowledge && stored && !a.archived && !m_archiveReceipts.remove(key)) {
            m_owedReceipts.append(key);
        }
        if (!stored && !m_unstored) {
            m_unstored = a;
            refused = true;
            noteRefused(a);
        }
        if (!a.archiveId.isEmpty() && stored && !m_unstored) {
            mark.id = a.archiveId;
            // A live text's time in the archive is not told: an earlier entry's time stands.
            if (a.archivedAt > 0)
                mark.archivedAt = a.archivedAt;
        }
    }
    if (!mark.id.isEmpty() && setArchiveMark(mark) && m_readingByRefusedTime)
        refusalCoveredByMark();
    if (!received.isEmpty())
        emit messagesReceived(received);
    return refused;
}

bool MessagingClient::storeArrivalsAndKeptRoomTexts(const QList<Arrival> &arrivals)
{
    QList<Arrival> all = std::exchange(m_keptRoomTexts, {});
    QSet<std::pair<QString, QString>> listed;
    for (const Arrival &a : std::as_const(all))
        listed.insert({a.message.conversationId, a.message.messageId});
    for (const Arrival &a : arrivals) {
        if (!listed.contains({a.message.conversationId, a.message.messageId}))
            all.append(a);
    }
    const bool refused = storeArrivals(all);
    // A store that closed itself after a failed write is opened again by the retry: its room
    // texts wait for it as well. Signed out, they go with the account.
    if (m_state == State::LoggedOut)
        return refused;
    keepRoomTexts(all);
    return refused;
}

void MessagingClient::sendOwedReceipts()
{
    // Owed until a live session takes them: a receipt written into a link being closed is lost.
    if (!m_connected)
        return;
    // Those the store's record holds go only once the record is cleared, so never twice.
    qsizetype kept = 0;
    if (m_storedOwedReceipts > 0) {
        if (m_store->isOpen() && m_store->setMark(kOwedReceiptsMark, QStringLiteral("")))
            m_storedOwedReceipts = 0;
        else
            kept = m_storedOwedReceipts;
    }
    const QList<std::pair<QString, QString>> owed = m_owedReceipts.mid(kept);
    m_owedReceipts.resize(kept);
    for (const auto &[to, id] : owed)
        m_transport->sendReceipt(to, id);
}

void MessagingClient::scheduleStoreRetry()
{
    m_storeRetryDelay = m_storeRetryDelay.count() == 0
        ? kFirstStoreRetry
        : std::min(m_storeRetryDelay * 2, kLongestStoreRetry);
    const quint64 serial = ++m_storeRetrySerial;
    Clock::singleShot(m_storeRetryDelay, this, [this, serial] {
        if (serial == m_storeRetrySerial)
            retryUnstored();
    });
}

void MessagingClient::retryUnstored()
{
    if (!m_unstored || m_state == State::LoggedOut)
        return;
    // A store that closed itself after a failed write is opened again first.
    if (!m_store->isOpen() && !m_store->open(storePath(m_user))) {
        scheduleStoreRetry();
        return;
    }
    storeRefusal();
    // Stored now, everything before it is too: the mark may name it, and the archive is read
    // again from there for what was passed over meanwhile. Its receipt goes with the new
    // session, since reading again closes this one.
    if (storeArrivalsAndKeptRoomTexts(
            QList<Arrival>(1, *std::exchange(m_unstored, std::nullopt)))) {
        scheduleStoreRetry();
        sendOwedReceipts();
    } else {
        readArchiveAgain();
        sendOwedReceipts();
    }
}

void MessagingClient::readArchiveAgain()
{
    // Only a new session reads the archive. Logged out, the next login does; a session being
    // opened reads from the mark as it stands now.
    if (m_state != State::LoggedIn || m_opening)
        return;
    ++m_reconnectSerial; // a reconnect still scheduled has nothing left to do
    if (std::exchange(m_connected, false))
        emit connectionChanged(false);
    openSession();
}

void MessagingClient::onCatchUpFinished(
    const QString &lastArchiveId, bool complete, qint64 lastArchivedAt)
{
    // What the catch-up brought is stored before its end is marked. A catch-up cut short is
    // marked where it stopped: the next session reads on from there. After a refused arrival
    // the mark stays where it is.
    flushArrivals();
    // A first start's mark waits for what the server handed that start: it lies before the mark.
    const bool firstStart = m_probedThisSession && complete;
    if (firstStart) {
        m_firstStartMark = ArchiveMark {lastArchiveId, lastArchivedAt};
        QTimer::singleShot(0, this, &MessagingClient::markFirstStart);
    }
    if (!m_unstored) {
        m_storeRetryDelay = std::chrono::milliseconds(0);
        if (!lastArchiveId.isEmpty() && m_store->isOpen() && !firstStart)
            setArchiveMark({lastArchiveId, lastArchivedAt});
        // Read on from the refused ones and all stored: the mark covers the rest. A probe read
        // nothing before the newest entry, so it makes no refusal good.
        if ((complete || !lastArchiveId.isEmpty()) && !m_probedThisSession)
            forgetRefusal();
    }
    m_caughtUp = complete;
}

// A refused message after the mark is read again from the mark, as any catch-up is: the mark
// never passes it. One before the mark (a first start's probe marks the newest archive entry,
// and what the server held for the learner then arrives on its own, older than that mark) is
// read again by time, from a little before the server's own stamp on it: the archive compares
// that time with its clock, which the device's may be far from.
void MessagingClient::noteRefused(const Arrival &arrival)
{
    if (m_user.isEmpty())
        return;
    const qint64 since = m_probedThisSession && !arrival.archived && arrival.serverStamp > 0
        ? arrival.serverStamp
        : 0;
    const std::optional<qint64> held = refusal();
    // A read by time covers everything after that time, the mark's later entries too.
    qint64 merged = since;
    if (held && *held > 0)
        merged = since > 0 ? std::min(since, *held) : *held;
    Refusal &r = m_refusals[m_user];
    if (held && r.pending && r.sinceMs == merged)
        return;
    r = {true, merged, false};
    storeRefusal();
}

// Written as soon as the store takes it: at the refusal, the next try, or the sign-out.
void MessagingClient::storeRefusal()
{
    const auto it = m_refusals.find(m_user);
    if (it == m_refusals.end() || it->stored || !m_store->isOpen())
        return;
    const QString value = !it->pending ? QStringLiteral("") // a null text would be refused
        : it->sinceMs > 0              ? QString::number(it->sinceMs)
                                       : kRefusedFromMark;
    it->stored = m_store->setMark(kRefusedSinceMark, value);
}

std::optional<qint64> MessagingClient::refusal() const
{
    // What memory holds is newer than the store's copy, which its write may not have reached.
    const auto it = m_refusals.constFind(m_user);
    if (it != m_refusals.cend())
        return it->pending ? std::optional(it->sinceMs) : std::nullopt;
    const QString stored = m_store->isOpen() ? m_store->mark(kRefusedSinceMark) : QString();
    if (stored.isEmpty())
        return std::nullopt;
    return stored == kRefusedFromMark ? 0 : std::max<qint64>(stored.toLongLong(), 0);
}

void MessagingClient::refusalCoveredByMark()
{
    // The read by time has stored up to the mark from before the refused time on: the rest
    // comes after the mark, and a session that ends now goes on from there.
    const std::optional<qint64> held = refusal();
    if (!held || *held == 0 || m_user.isEmpty())
        return;
    m_refusals[m_user] = {true, 0, false};
    storeRefusal();
}

void MessagingClient::forgetRefusal()
{
    if (m_user.isEmpty() || !refusal())
        return;
    m_refusals[m_user] = {false, 0, false};
    storeRefusal();
}

bool MessagingClient::isKnownSender(const QString &name) const
{
    return !name.isEmpty()
        && ((!m_serviceAccount.isEmpty() && name == m_serviceAccount) || m_contacts.contains(name));
}

void MessagingClient::onReceipt(const QString &from, const QString &id)
{
    // Looked up in the conversation with the one who acknowledges: nobody can confirm a
    // message that was not sent to them.
    MessagePtr m = message(from, id);
    if (!m || m->direction != MessageDirection::Send || m->isDeliverAcked)
        return;
    m->isDeliverAcked = true;
    // The other party has it: sent, even when it showed failed or still waits for the server.
    if (m->status != MessageStatus::Delivered || m_sending.contains(id))
        showDelivered(m);
    else
        m_store->update(*m);
    emit deliveryAcksReceived(QList<MessagePtr>(1, m));
}

void MessagingClient::onDisplayed(const QString &from, const QString &id)
{
    MessagePtr marked = message(from, id);
    if (!marked || marked->direction != MessageDirection::Send || marked->isReadAcked)
        return;
    // A read marker says that the messages before it were seen too (a reader sends one for a
    // run of messages): every earlier send to that party still unread counts with it.
    QList<MessagePtr> read;
    QList<ChatMessage> changed;
    for (const ChatMessage &stored : m_store->sendsNotReadAckedUpTo(from, id)) {
        MessagePtr m = live(stored);
        if (m->isReadAcked || m == marked)
            continue;
        m->isReadAcked = true;
        read.append(m);
        changed.append(*m);
    }
    marked->isReadAcked = true;
    read.append(marked);
    changed.append(*marked);
    m_store->updateAll(changed);
    emit readAcksReceived(read);
}

void MessagingClient::sendReadAck(const MessagePtr &message)
{
    sendReadAcks(QList<MessagePtr>(1, message));
}

void MessagingClient::sendReadAcks(const QList<MessagePtr> &messages)
{
    if (!m_store->isOpen())
        return;
    QStringList conversations; // in the order of their first message
    QHash<QString, ReadMarker> markers;
    for (const MessagePtr &message : messages) {
        if (!message || message->direction != MessageDirection::Receive
            || message->chatType != ChatType::Chat || message->isReadAcked)
            continue;
        const QString key = message->conversationId + QChar(0x1f) + message->messageId;
        if (m_awaitingMarker.contains(key))
            continue; // a marker on its way covers it
        m_awaitingMarker.insert(key);
        if (!markers.contains(message->conversationId))
            conversations.append(message->conversationId);
        ReadMarker &marker = markers[message->conversationId];
        marker.messageId = message->messageId;
        marker.covers.append(message);
    }
    for (const QString &conversation : std::as_const(conversations)) {
        const ReadMarker marker = markers.value(conversation);
        m_readMarkers[conversation].append(marker);
        // Without a link it goes with the next session.
        if (m_connected)
            m_transport->sendDisplayed(conversation, marker.messageId);
    }
}

void MessagingClient::resendReadMarkers()
{
    // The newest of each conversation says all: the transport keeps those it already has.
    for (auto it = m_readMarkers.cbegin(); it != m_readMarkers.cend(); ++it)
        m_transport->sendDisplayed(it.key(), it->last().messageId);
}

void MessagingClient::onDisplayedAccepted(const QString &to, const QString &messageId)
{
    const auto pending = m_readMarkers.find(to);
    if (pending == m_readMarkers.end())
        return;
    QList<ReadMarker> &markers = *pending;
    const auto taken = std::find_if(markers.cbegin(), markers.cend(),
        [&messageId](const ReadMarker &m) { return m.messageId == messageId; });
    if (taken == markers.cend())
        return;
    // The server has it, and with it what the earlier markers of the conversation said.
    QList<ChatMessage> acked;
    for (auto it = markers.cbegin(); it != taken + 1; ++it) {
        for (const MessagePtr &message : it->covers) {
            m_awaitingMarker.remove(message->conversationId + QChar(0x1f) + message->messageId);
            message->isReadAcked = true;
            acked.append(*message);
        }
    }
    markers.erase(markers.cbegin(), taken + 1);
    if (markers.isEmpty())
        m_readMarkers.erase(pending);
    m_store->updateAll(acked);
}

// --- Attachments ---

void MessagingClient::autoDownload(const MessagePtr &message)
{
    // Small parts come at once, as a phone's chat client does: previews and voice clips.
    switch (message->body.kind) {
    case BodyKind::Image:
    case BodyKind::Video:
        download(message, true, this, [](const MessagePtr &, const MessagingError &) {});
        break;
    case BodyKind::Voice:
        download(message, false, this, [](const MessagePtr &, const MessagingError &) {});
        break;
    default:
        break;
    }
}

void MessagingClient::downloadThumbnail(
    const MessagePtr &message, QObject *context, MessageDone done)
{
    download(message, true, context ? context : this, std::move(done));
}

void MessagingClient::downloadAttachment(
    const MessagePtr &message, QObject *context, MessageDone done)
{
    download(message, false, context ? context : this, std::move(done));
}

QString MessagingClient::fileNameFor(const ChatMessage &message, bool thumbnail) const
{
    // Named by us, never by the sender: a hash of the message's identity and a short suffix.
    const QByteArray hash = QCryptographicHash::hash(
        (message.conversationId + u'/' + message.messageId).toUtf8(), QCryptographicHash::Sha1);
    QString suffix;
    if (thumbnail) {
        suffix = QStringLiteral("thumb.jpg");
    } else {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
        const QString given = QFileInfo(message.body.displayName).suffix();
        if (plain.match(given).hasMatch()) {
            suffix = given.toLower();
        } else {
            switch (message.body.kind) {
            case BodyKind::Voice:
                suffix = QStringLiteral("amr");
                break;
            case BodyKind::Video:
                suffix = QStringLiteral("mp4");
                break;
            case BodyKind::Image:
                suffix = QStringLiteral("jpg");
                break;
            default:
                suffix = QStringLiteral("bin");
            }
        }
    }
    return QString::fromLatin1(hash.toHex()) + u'.' + suffix;
}

void MessagingClient::download(
    const MessagePtr &message, bool thumbnail, QObject *context, MessageDone done)
{
    auto fail = [&](const MessagingError &error) {
        answerLater(context, [done, message, error] { done(message, error); });
    };
    if (!message || !message->body.hasAttachment() || !m_store->isOpen()) {
        fail(MessagingError::InvalidArgument);
        return;
    }
    MessageBody &body = message->body;
    // A photo sent without a preview is previewed from the photo itself.
    const QString address
        = thumbnail && body.thumbnailRemotePath.isEmpty() && body.kind == BodyKind::Image
        ? body.remotePath
        : thumbnail ? body.thumbnailRemotePath
                    : body.remotePath;
    DownloadStatus &status = thumbnail ? body.thumbnailDownloadStatus : body.downloadStatus;
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !m_transfer->isAllowedSource(url)) {
        status = DownloadStatus::Failed;
        m_store->update(*message);
        fail(MessagingError(
            MessagingError::ForbiddenAddress, QStringLiteral("not on the upload host")));
        return;
    }

    const qint64 limit = AttachmentLimits::forDownload(body.kind, thumbnail);
    if (!thumbnail && body.fileLength > limit) {
        status = DownloadStatus::Failed;
        m_store->update(*message);
        fail(MessagingError(MessagingError::TransferFailed, QStringLiteral("too large")));
        return;
    }

    const QString path = m_filesFolder + u'/' + fileNameFor(*message, thumbnail);
    if (auto pending = m_downloads.value(path)) {
        pending->waiters.append({context, std::move(done)});
        return;
    }
    auto transfer = std::make_shared<Download>();
    transfer->message = message;
    transfer->thumbnail = thumbnail;
    transfer->waiters.append({context, std::move(done)});
    m_downloads.insert(path, transfer);
    status = DownloadStatus::Downloading;

    const QString store = m_store->filePath();
    m_transfer->download(url, path, limit, this, [this, path, store](const MessagingError &error) {
        const std::shared_ptr<Download> finished = m_downloads.take(path);
        if (!finished)
            return;
        MessagePtr m = finished->message;
        MessageBody &b = m->body;
        const DownloadStatus result = error ? DownloadStatus::Failed : DownloadStatus::Succeeded;
        if (finished->thumbnail) {
            b.thumbnailDownloadStatus = result;
            if (!error)
                b.thumbnailLocalPath = path;
        } else {
            b.downloadStatus = result;
            if (!error)
                b.localPath = path;
        }
        // The learner may have logged out meanwhile: only the account's own store is written.
        if (m_store->filePath() == store)
            m_store->update(*m);
        for (const auto &[context, done] : finished->waiters) {
            if (context)
                done(m, error);
        }
        emit messageAttachmentChanged(m);
    });
}
