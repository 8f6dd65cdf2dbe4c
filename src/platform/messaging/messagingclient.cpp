#include "platform/messaging/messagingclient.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/messaging/attachmenttransfer.h"
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingtransport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QTimer>

Q_LOGGING_CATEGORY(lcMessaging, "zhitu.messaging", QtInfoMsg)

namespace {
constexpr std::chrono::seconds kLoginTimeout {15};
constexpr std::chrono::milliseconds kFirstReconnectDelay {250};
constexpr std::chrono::milliseconds kLongestReconnectDelay {30'000};
// A catch-up that goes by a time starts this much before it, allowing for a clock that differs
// from the server's (or a server's clock set back).
constexpr qint64 kCatchUpSlackMs = 10 * 60'000;
// How far back a catch-up without a mark reads when nothing here tells a time to go by.
constexpr qint64 kMarkWithoutMessagesMs = 30LL * 24 * 3600'000;

QString liveKey(const QString &conversationId, const QString &id)
{
    return conversationId + QChar(0x1f) + id;
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

MessagingClient::MessagingClient(std::unique_ptr<MessagingTransport> transport,
    std::unique_ptr<AttachmentTransfer> transfer, QObject *parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_transfer(std::move(transfer))
    , m_store(std::make_unique<MessageStore>())
{
    MessagingTransport *t = m_transport.get();
    connect(t, &MessagingTransport::opened, this, &MessagingClient::onOpened);
    connect(t, &MessagingTransport::closed, this, &MessagingClient::onClosed);
    connect(t, &MessagingTransport::messageAccepted, this, &MessagingClient::onAccepted);
    connect(t, &MessagingTransport::messageRejected, this, &MessagingClient::onRejected);
    connect(t, &MessagingTransport::displayedAccepted, this, &MessagingClient::onDisplayedAccepted);
    connect(t, &MessagingTransport::messageArrived, this, &MessagingClient::onArrived);
    connect(t, &MessagingTransport::catchUpFinished, this, &MessagingClient::onCatchUpFinished);
    connect(t, &MessagingTransport::receiptArrived, this, &MessagingClient::onReceipt);
    connect(t, &MessagingTransport::displayedArrived, this, &MessagingClient::onDisplayed);
    connect(t, &MessagingTransport::roomJoined, this, &MessagingClient::onRoomJoined);
    connect(t, &MessagingTransport::roomJoinFailed, this, &MessagingClient::onRoomJoinFailed);
    connect(t, &MessagingTransport::linkAnswered, this, &MessagingClient::onLinkAnswered);
    connect(t, &MessagingTransport::roomOccupantChanged, this,
        [this](const QString &room, const QString &nick, bool present) {
            if (m_roomsGivenUp.contains(room))
                return;
            if (present)
                emit chatroomUserJoined(room, nick);
            else
                emit chatroomUserLeft(room, nick);
        });
    connect(t, &MessagingTransport::removedFromRoom, this, [this](const QString &room) {
        m_roomsJoined.remove(room);
        emit removedFromChatroom(room);
        emit groupListChanged();
    });
    connect(t, &MessagingTransport::rosterArrived, this,
        [this](const QStringList &names, const MessagingError &e) {
            if (!e)
                m_contacts = QSet<QString>(names.cbegin(), names.cend());
            const auto waiters = std::exchange(m_contactWaiters, {});
            for (const auto &[context, done] : waiters) {
                if (context)
                    done(names, e);
            }
        });
    connect(
        t, &MessagingTransport::contactChanged, this, [this](const QString &name, bool present) {
            if (present)
                m_contacts.insert(name);
            else
                m_contacts.remove(name);
        });
    connect(t, &MessagingTransport::blockListArrived, this,
        [this](const QStringList &names) { m_blocked = names; });
}

MessagingClient::~MessagingClient()
{
    m_transport->disconnect(this);
    m_transport->close();
    closeStore(); // an app that quits keeps what waits for the account, as a sign-out does
}

QString MessagingClient::initializeWithAppKey(const QString &appKey)
{
    if (appKey.isEmpty())
        return QStringLiteral("no application key");
    m_appKey = appKey;
    return {};
}

void MessagingClient::applicationDidEnterBackground()
{
    m_inBackground = true;
    if (m_connected)
        m_transport->setActive(false);
}

void MessagingClient::applicationWillEnterForeground()
{
    m_inBackground = false;
    if (m_connected)
        m_transport->setActive(true);
}

void MessagingClient::networkBecameReachable()
{
    m_reconnectDelay = std::chrono::milliseconds(0);
    // An attempt begun while the network was away may hang on a route that is gone: start
    // over on the new one.
    m_opening = false;
    reconnectNow();
}

// --- Session ---

void MessagingClient::login(
    const QString &user, const QString &password, QObject *context, Done done)
{
    if (!context)
        context = this;
    if (user.isEmpty()) {
        answerLater(context, [done] { done(MessagingError::InvalidArgument); });
        return;
    }
    if (m_state != State::LoggedOut && user == m_user && password == m_password) {
        if (m_state == State::LoggedIn)
            answerLater(context, [done] { done({}); });
        else
            m_loginWaiters.append({context, std::move(done)});
        return;
    }
    if (m_state != State::LoggedOut || (m_store->isOpen() && user != m_user))
        logout();

    m_loginWaiters.append({context, std::move(done)});
    m_user = user;
    m_password = password;
    m_state = State::LoggingIn;
    const quint64 attempt = ++m_loginAttempt;
    Clock::singleShot(kLoginTimeout, this, [this, attempt] {
        if (attempt != m_loginAttempt || m_state != State::LoggingIn)
            return;
        m_transport->close();
        m_opening = false;
        finishLogin(MessagingError(MessagingError::Timeout, QStringLiteral("login timed out")));
    });
    const auto connect = [this, attempt] {
        if (attempt != m_loginAttempt || m_state != State::LoggingIn)
            return;
        if (!openStore(m_user)) {
            finishLogin(MessagingError(MessagingError::StoreUnavailable));
            return;
        }
        openSession();
    };
    if (m_store->isOpen() && m_store->filePath() == storePath(user))
        connect();
    else
        readyStoreAside(user, connect);
}

void MessagingClient::readyStoreAside(const QString &user, std::function<void()> then)
{
    // Creating or upgrading a store writes and syncs the disk (a tenth of a second on a busy
    // one). A store of its own on a pool thread does that work, so the main thread's open
    // afterwards only reads.
    const QString folder = accountFolder(user);
    const QString path = storePath(user);
    QThreadPool::globalInstance()->start(
        [folder, path, self = QPointer(this), then = std::move(then)]() mutable {
            MessageStore store;
            const bool created = makePrivateFolder(folder)
                && makePrivateFolder(folder + QStringLiteral("/files")) && store.open(path)
                && store.createdOnOpen();
            store.close();
            // The main thread's open reports what went wrong, if anything did.
            QMetaObject::invokeMethod(
                qApp,
                [self, path, created, then = std::move(then)] {
                    if (!self)
                        return;
                    if (created)
                        self->m_newStore = path;
                    then();
                },
                Qt::QueuedConnection);
        });
}

void MessagingClient::finishLogin(const MessagingError &error)
{
    const bool wasLoggedIn = m_state == State::LoggedIn;
    if (error) {
        m_state = State::LoggedOut;
        failAllSending(error);
        // A refused account is not this learner's any more; an unreachable server is no reason
        // to hide the history.
        if (error.code == MessagingError::BadCredentials
            || error.code == MessagingError::StoreUnavailable) {
            closeStore();
            m_user.clear();
            m_password.clear();
        }
    } else {
        m_state = State::LoggedIn;
        m_reconnectDelay = std::chrono::milliseconds(0);
    }
    const auto waiters = std::exchange(m_loginWaiters, {});
    for (const auto &[context, done] : waiters) {
        if (context)
            done(error);
    }
    if (wasLoggedIn != (m_state == State::LoggedIn))
        emit loginStateChanged(m_state == State::LoggedIn);
}

void MessagingClient::logout()
{
    ++m_loginAttempt;
    const bool wasConnected = m_connected;
    m_connected = false;
    m_opening = false;
    m_transport->close();
    if (m_state == State::LoggingIn)
        finishLogin(MessagingError(MessagingError::Cancelled, QStringLiteral("logged out")));
    const bool wasLoggedIn = m_state == State::LoggedIn;
    m_state = State::LoggedOut;
    failAllSending(MessagingError(MessagingError::Cancelled, QStringLiteral("logged out")));
    failRoomJoins(MessagingError::Cancelled);
    m_roomsGivenUp.clear();
    m_roomsJoined.clear();
    closeStore();
    m_user.clear();
    m_password.clear();
    m_blocked.clear();
    m_contacts.clear();
    if (wasConnected)
        emit connectionChanged(false);
    if (wasLoggedIn)
        emit loginStateChanged(false);
}

void MessagingClient::onOpened()
{
    m_opening = false;
    if (m_state == State::LoggedOut) {
        m_transport->close();
        return;
    }
    m_connected = true;
    m_transport->setActive(!m_inBackground);
    m_transport->requestBlockList();
    if (m_state == State::LoggingIn)
        finishLogin({});
    m_reconnectDelay = std::chrono::milliseconds(0);
    emit connectionChanged(true);
    for (auto it = m_roomJoins.cbegin(); it != m_roomJoins.cend(); ++it)
        limitRoomJoin(it.key());
    transmitWaiting();
    resendReadMarkers();
    sendOwedReceipts();
}

void MessagingClient::onClosed(const MessagingError &reason)
{
    m_opening = false;
    const bool wasConnected = std::exchange(m_connected, false);
    // The joins under way wait for the next stream, which asks the rooms again, for as long as
    // a join may take from the moment the link was given up.
    m_joinsAwaitingLink.clear();
    if (!reconnects(reason)) {
        failRoomJoins(reason);
        m_roomsJoined.clear(); // the login is over: no session keeps the rooms
    } else if (wasConnected) {
        for (auto it = m_roomJoins.cbegin(); it != m_roomJoins.cend(); ++it)
            limitRoomJoin(it.key());
    }
    if (wasConnected)
        emit connectionChanged(false);
    qCInfo(lcMessaging) << "connection closed:" << reason.description;

    if (m_state == State::LoggingIn) {
        finishLogin(reason ? reason : MessagingError(MessagingError::ServerUnreachable));
    } else if (m_state == State::LoggedIn) {
        if (reason.code == MessagingError::BadCredentials) {
            // The account was changed behind our back: the session is over.
            m_state = State::LoggedOut;
            failAllSending(reason);
            emit loginStateChanged(false);
        } else {
            scheduleReconnect();
        }
    }
}

// A join under way outlives a lost link that the client reconnects from (its time counts again
// from the loss, and again on the next stream): the room may have had our presence, and the next
// stream brings its answer or asks again.
bool MessagingClient::reconnects(const MessagingError &reason) const
{
    return m_state == State::LoggedIn && reason.code != MessagingError::BadCredentials;
}

void MessagingClient::openSession()
{
    m_opening = true;
    m_caughtUp = false;
    // Its catch-up reads from the mark: what the store refused comes again.
    m_unstored.reset();
    m_archiveReceipts.clear();
    ++m_storeRetrySerial;
    const ArchiveCursor cursor = catchUpCursor(beginFirstStart());
    m_probedThisSession = cursor.afterId.isEmpty() && cursor.sinceMs <= 0;
    const std::optional<qint64> refused = refusal();
    m_readingByRefusedTime = refused && *refused > 0;
    m_transport->open(m_user, m_password, cursor);
}

ArchiveCursor MessagingClient::catchUpCursor(bool firstStart) const
{
    ArchiveCursor cursor;
    // The newest archive entry alone, to be marked; never past a refusal not made good.
    if (firstStart && !refusal())
        return cursor;
    cursor.afterId = m_store->mark(kArchiveMark);
    if (!cursor.afterId.isEmpty()) {
        // The archive drops old entries, the mark's too: a catch-up from a mark it no longer
        // has goes by the archive's time on that entry instead, and without one from the
        // archive's oldest entry. A time of this device's (the newest text stored) may lie past
        // texts that a catch-up cut short left unread.
        if (const qint64 at = archiveMarkTime(); at > 0)
            cursor.sinceMs = std::max<qint64>(1, at - kCatchUpSlackMs);
    } else if (const qint64 newest = m_store->newestArrivalTime(); newest > 0) {
        cursor.sinceMs = std::max<qint64>(1, newest - kCatchUpSlackMs);
    } else {
        // Without a mark or a message the account may still have texts waiting (a start that
        // ended before it could store them): the window back, never a probe.
        cursor.sinceMs = Clock::nowMSecs() - kMarkWithoutMessagesMs;
    }
    // A refused message older than the mark: read by the server's time on it.
    if (const std::optional<qint64> refused = refusal(); refused && *refused > 0) {
        cursor.afterId.clear();
        const qint64 since = std::max<qint64>(1, *refused - kCatchUpSlackMs);
        cursor.sinceMs = cursor.sinceMs > 0 ? std::min(cursor.sinceMs, since) : since;
    }
    return cursor;
}

void MessagingClient::scheduleReconnect()
{
    m_reconnectDelay = m_reconnectDelay.count() == 0
        ? kFirstReconnectDelay
        : std::min(m_reconnectDelay * 2, kLongestReconnectDelay);
    const quint64 attempt = m_loginAttempt;
    const quint64 serial = ++m_reconnectSerial;
    Clock::singleShot(m_reconnectDelay, this, [this, attempt, serial] {
        if (attempt == m_loginAttempt && serial == m_reconnectSerial)
            reconnectNow();
    });
}

void MessagingClient::reconnectNow()
{
    if (m_state != State::LoggedIn || m_connected || m_opening)
        return;
    ++m_reconnectSerial; // a reconnect still scheduled has nothing left to do
    openSession();
}

QString MessagingClient::accountFolder(const QString &user) const
{
    const QString root
        = m_dataRoot.isEmpty() ? AppDirs::documentDir() + QStringLiteral("/chat") : m_dataRoot;
    // Account names come from the server: hashed, they can never reach outside the folder.
    const QByteArray hash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256);
    return root + u'/' + QString::fromLatin1(hash.toHex().left(32));
}

QString MessagingClient::storePath(const QString &user) const
{
    return accountFolder(user) + QStringLiteral("/messages.sqlite");
}

bool MessagingClient::openStore(const QString &user)
{
    const QString folder = accountFolder(user);
    const QString path = storePath(user);
    if (m_store->isOpen() && m_store->filePath() == path)
        return true;
    closeStore();
    m_filesFolder = folder + QStringLiteral("/files");
    if (!makePrivateFolder(folder) || !makePrivateFolder(m_filesFolder) || !m_store->open(path)) {
        qCWarning(lcMessaging) << "cannot open the message store in" << folder;
        m_filesFolder.clear();
        return false;
    }
    if (m_store->createdOnOpen())
        m_newStore = path;
    m_lastStoreUser = user;
    loadOwedReceipts();
    storeRefusal(); // recorded while no store was open
    storeHeldMessages(user);
    takeRoomTextsBack();
    return true;
}

void MessagingClient::closeStore()
{
    markFirstStart();
    storeRefusal();
    keepOwedReceipts();
    setRoomTextsAside();
    m_store->close();
    m_live.clear();
    m_filesFolder.clear();
    m_arrivals.clear();
    m_owedReceipts.clear();
    m_storedOwedReceipts = 0;
    m_unstored.reset();
    m_keptRoomTexts.clear();
    ++m_storeRetrySerial;
    m_storeRetryDelay = std::chrono::milliseconds(0);
    m_gaveUpOn.clear();
    m_readMarkers.clear();
    m_awaitingMarker.clear();
}

// --- Messages in memory ---

MessagePtr MessagingClient::live(const ChatMessage &stored)
{
    const QString key = liveKey(stored.conversationId, stored.messageId);
    if (MessagePtr existing = m_live.value(key).toStrongRef())
        return existing;
    auto message = MessagePtr::create(stored);
    m_live.insert(key, message);
    if (m_live.size() > m_liveSweepAt) {
        m_live.removeIf([](const auto &entry) { return entry.value().isNull(); });
        m_liveSweepAt = std::max<qsizetype>(256, m_live.size() * 2);
    }
    return message;
}

MessagePtr MessagingClient::liveIfAny(const QString &conversationId, const QString &id) const
{
    return m_live.value(liveKey(conversationId, id)).toStrongRef();
}

void MessagingClient::forgetLive(const QString &conversationId, const QString &id)
{
    m_live.remove(liveKey(conversationId, id));
}

// --- Conversations ---

ConversationInfo MessagingClient::conversation(
    const QString &id, ChatType type, bool createIfMissing)
{
    ConversationInfo info;
    info.conversationId = id;
    info.type = type;
    if (id.isEmpty() || !m_store->isOpen())
        return info;
    if (const auto stored = m_store->conversation(id))
        info.type = stored->type;
    else if (createIfMissing && m_store->ensureConversation(id, type))
        emit conversationListChanged();
    if (const auto latest = m_store->latest(id))
        info.latestMessage = live(*latest);
    info.unreadCount = m_store->unreadCount(id);
    return info;
}

QList<ConversationInfo> MessagingClient::allConversations()
{
    QList<ConversationInfo> out;
    const QList<MessageStore::ConversationSummary> summaries = m_store->conversationSummaries();
    out.reserve(summaries.size());
    for (const MessageStore::ConversationSummary &s : summaries) {
        ConversationInfo info;
        info.conversationId = s.conversation.id;
        info.type = s.conversation.type;
        if (s.latest)
            info.latestMessage = live(*s.latest);
        info.unreadCount = s.unreadCount;
        out.append(std::move(info));
    }
    return out;
}

bool MessagingClient::deleteConversation(const QString &id, bool withMessages)
{
    if (!m_store->removeConversation(id, withMessages))
        return false;
    if (withMessages) {
        const QString prefix = id + QChar(0x1f);
        m_live.removeIf([&prefix](const auto &entry) { return entry.key().startsWith(prefix); });
    }
    emit conversationListChanged();
    return true;
}

QList<MessagePtr> MessagingClient::loadMessages(
    const QString &conversationId, const QString &beforeId, int count)
{
    QList<MessagePtr> out;
    const QList<ChatMessage> page = m_store->page(conversationId, beforeId, count);
    out.reserve(page.size());
    for (const ChatMessage &m : page)
        out.append(live(m));
    return out;
}

MessagePtr MessagingClient::message(const QString &conversationId, const QString &id)
{
    if (MessagePtr existing = liveIfAny(conversationId, id))
        return existing;
    const auto stored = m_store->message(conversationId, id);
    return stored ? live(*stored) : MessagePtr();
}

void MessagingClient::markAllMessagesAsRead(const QString &conversationId)
{
    if (!m_store->markAllRead(conversationId))
        return;
    const QString prefix = conversationId + QChar(0x1f);
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        if (it.key().startsWith(prefix)) {
            if (MessagePtr m = it.value().toStrongRef())
                m->isRead = true;
        }
    }
}

void MessagingClient::markMessageAsRead(const QString &conversationId, const QString &id)
{
    if (!m_store->markRead(conversationId, id))
        return;
    if (MessagePtr m = liveIfAny(conversationId, id))
        m->isRead = true;
}

void MessagingClient::markMessagesAsRead(
    const QString &conversationId, const QList<MessagePtr> &messages)
{
    QStringList ids;
    for (const MessagePtr &m : messages) {
        if (m && m->conversationId == conversationId && !m->isRead)
            ids.append(m->messageId);
    }
    if (ids.isEmpty() || !m_store->markRead(conversationId, ids))
        return;
    for (const MessagePtr &m : messages) {
        if (m && m->conversationId == conversationId)
            m->isRead = true;
    }
}

bool MessagingClient::deleteMessage(const QString &conversationId, const QString &id)
{
    forgetLive(conversationId, id);
    return m_store->remove(conversationId, id);
}

bool MessagingClient::updateMessage(const MessagePtr &message)
{
    return message && m_store->update(*message);
}

// --- Contacts (rooms: messagerooms.cpp) ---

void MessagingClient::fetchContacts(
    QObject *context, std::function<void(const QStringList &, const MessagingError &)> done)
{
    if (!m_connected) {
        answerLater(context, [done] { done({}, MessagingError::NotLoggedIn); });
        return;
    }
    m_contactWaiters.append({context, std::move(done)});
    if (m_contactWaiters.size() == 1)
        m_transport->requestRoster();
}
