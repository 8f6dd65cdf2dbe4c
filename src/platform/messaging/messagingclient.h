#pragma once

#include "platform/messaging/chatmessage.h"
#include "platform/messaging/messagingerror.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWeakPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AttachmentTransfer;
class MessageStore;
class MessagingTransport;
struct ArchiveCursor;
struct IncomingStanza;

// The instant-messaging client behind the feedback chat: the account's session with the chat
// server (through a MessagingTransport), the account's messages (MessageStore, opened at login,
// closed at logout) and the rules between them:
//
// - Login is asynchronous and answers once, within 15 s. A logged-in client reconnects by
//   itself when the connection drops (at once when a message waits or the network comes
//   back), and stays logged in meanwhile. Every new session first fetches what the server
//   archived after the last message this account received, so a link that died silently
//   loses nothing.
// - A sent message is delivering (1) until the server has taken it (delivered, 2) or it fails
//   (3) on an error or after 30 s. Sends made while the connection is down wait for it within
//   that time. Send and resend keep the message id; one id is never sent twice at once, and a
//   message handed to the transport is not handed over again but by a resend (the transport
//   settles what a dropped link left unanswered). One that failed for want of an answer is
//   shown delivered when the server's answer or the other party's receipt comes after all, or
//   when a new session finds it in the account's own archive on the server. A text sent while
//   no account is open stays its own account's: it is stored, failed, when that account opens
//   again, and never stored or sent as another account's.
// - Received messages are stored once per id, acknowledged on request once stored, and
//   reported. A read acknowledgement is recorded once the server has taken its marker; until
//   then the marker goes out again with every new session. Only customer service and the
//   account's contacts get receipts and have their previews and voice clips fetched by
//   themselves (in a room: only when the room shows their account behind the nickname); a
//   stranger's messages are only stored. Every attachment download is capped by its kind
//   (AttachmentLimits).
// - The archive mark (where the next catch-up starts) only ever names an entry whose message
//   and every one before it are stored. When the store refuses an arrival (a full disk), the
//   mark stays before it and the archive's later messages wait too (stored now, they would
//   stand before it once it comes); arrivalsNotStored() is emitted. The refused message is
//   tried again on the Clock, with a growing pause; once it is stored, a new session reads
//   the archive again from the mark. Every new session does that anyway.
// - The rooms joined during the login are joined again by a new session (the server no longer
//   counts the old one in them) before anything is sent to them. A join answers once, with the
//   room's answer, or failed when the client gives up on it: a room that stays silent for 15 s
//   on a link that answers times it out; a link that died takes the join to the next session,
//   and when none comes within 15 s of giving that link up, the join fails (ServerUnreachable).
//   A failure told leaves the learner's membership as it was before that join. Of a room the
//   learner was not in, it is final: no later session asks the room again, one that finds the
//   learner let in after all leaves the room without a word, and nothing of the room is stored
//   or reported until the learner joins it anew. A room the learner was in stays joined.
// - Room texts are in no archive of the account's: those the store refused wait in memory
//   (for the account, across a sign-out too) until it takes them, and every join asks the room
//   for all the history it holds. A room whose history no longer reaches back to what is here,
//   when texts may have been refused, is reported (roomTextsMayBeMissing()).
//
// Every call is made on the main thread; every completion and signal arrives there, once.
// Completions are dropped when their `context` object dies first.
class MessagingClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessagingClient)
public:
    MessagingClient(std::unique_ptr<MessagingTransport> transport,
        std::unique_ptr<AttachmentTransfer> transfer, QObject *parent = nullptr);
    ~MessagingClient() override;

    // Where each account's store and files go (a folder of its own per account); by default a
    // "chat" folder below AppDirs::documentDir(), read at login.
    void setDataRoot(const QString &folder) { m_dataRoot = folder; }

    // Set-up with the service's application key; an error text, empty on success.
    QString initializeWithAppKey(const QString &appKey);
    QString appKey() const { return m_appKey; }
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    bool isInBackground() const { return m_inBackground; }
    // The network is back: a dropped session reconnects now instead of after its back-off.
    void networkBecameReachable();
    // The customer-service account the learner writes to (see the rules above).
    void setServiceAccount(const QString &name) { m_serviceAccount = name; }
    QString serviceAccount() const { return m_serviceAccount; }

    // --- Account ---
    using Done = std::function<void(const MessagingError &error)>;
    // Logs in as `user` (logging out a different account first) and opens its store.
    void login(const QString &user, const QString &password, QObject *context, Done done);
    // Ends the session and closes the account's store; an attempt under way answers Cancelled.
    void logout();
    bool isLoggedIn() const { return m_state == State::LoggedIn; }
    bool isConnected() const { return m_connected; }
    QString currentUsername() const { return m_user; }
    // An arrival of this session was refused by the store and has not been stored since.
    bool hasUnstoredArrivals() const { return m_unstored.has_value(); }
    // Among them room texts, which come again only as far as their room's history reaches.
    bool hasUnstoredRoomTexts() const;

    // --- Conversations and stored messages (need an open store: after login starts) ---
    ConversationInfo conversation(const QString &id, ChatType type, bool createIfMissing);
    QList<ConversationInfo> allConversations();
    bool deleteConversation(const QString &id, bool withMessages);
    // Up to `count` messages older than `beforeId` (the newest when empty), oldest first.
    QList<MessagePtr> loadMessages(
        const QString &conversationId, const QString &beforeId, int count);
    MessagePtr message(const QString &conversationId, const QString &id);
    void markAllMessagesAsRead(const QString &conversationId);
    void markMessageAsRead(const QString &conversationId, const QString &id);
    // Marks these messages of the conversation read, with one write however many they are.
    void markMessagesAsRead(const QString &conversationId, const QList<MessagePtr> &messages);
    bool deleteMessage(const QString &conversationId, const QString &id);
    // Stores the message's current extension, marks and body.
    bool updateMessage(const MessagePtr &message);

    // --- Sending ---
    using MessageDone = std::function<void(const MessagePtr &message, const MessagingError &)>;
    void sendMessage(const MessagePtr &message, QObject *context, MessageDone done);
    void resendMessage(const MessagePtr &message, QObject *context, MessageDone done);
    // Tells the sender of a received one-to-one message that the learner has seen it.
    void sendReadAck(const MessagePtr &message);
    // The same for a run of received messages (oldest first): one read marker per conversation
    // goes out, for its newest message, since a marker tells that the messages before it were
    // seen too. Their marks go to the store in one write once the server has the marker.
    void sendReadAcks(const QList<MessagePtr> &messages);

    // --- Attachments of received messages ---
    void downloadThumbnail(const MessagePtr &message, QObject *context, MessageDone done);
    void downloadAttachment(const MessagePtr &message, QObject *context, MessageDone done);

    // --- Rooms and contacts ---
    void joinChatroom(const QString &room, QObject *context,
        std::function<void(const QString &subject, const MessagingError &)> done);
    void leaveChatroom(const QString &room);
    void fetchContacts(
        QObject *context, std::function<void(const QStringList &, const MessagingError &)> done);
    QStringList blockedNames() const { return m_blocked; }

signals:
    void loginStateChanged(bool loggedIn);
    void connectionChanged(bool connected);
    void messagesReceived(const QList<MessagePtr> &messages);
    // The store refused an arrival (the phone's storage is full); see the rules above.
    void arrivalsNotStored();
    // Texts of the room may be lost: the store refused some, or a session ended before they
    // were stored, and the room's history on the join no longer reached back to what is here.
    void roomTextsMayBeMissing(const QString &room);
    void commandMessagesReceived(const QList<MessagePtr> &messages);
    void deliveryAcksReceived(const QList<MessagePtr> &messages);
    void readAcksReceived(const QList<MessagePtr> &messages);
    void messageStatusChanged(const MessagePtr &message, const MessagingError &error);
    void messageAttachmentChanged(const MessagePtr &message);
    void conversationListChanged();
    void chatroomUserJoined(const QString &room, const QString &user);
    void chatroomUserLeft(const QString &room, const QString &user);
    void removedFromChatroom(const QString &room);
    // The rooms the account is in changed: one was joined or left, or the account was removed.
    void groupListChanged();

private:
    enum class State { LoggedOut, LoggingIn, LoggedIn };
    struct Sending;
    struct Download;

    // Session (messagingclient.cpp).
    void onOpened();
    void onClosed(const MessagingError &reason);
    void finishLogin(const MessagingError &error);
    void openSession();
    bool reconnects(const MessagingError &reason) const;
    void scheduleReconnect();
    void reconnectNow();
    // Where the session's catch-up starts; `firstStart`: at the archive's newest entry.
    ArchiveCursor catchUpCursor(bool firstStart) const;
    void readyStoreAside(const QString &user, std::function<void()> then);
    bool openStore(const QString &user);
    void closeStore();
    // A message sent while no store was open, or another account's, waits for its `owner`'s
    // store; storeHeldMessages stores the ones of `user`, whose store just opened.
    void hold(const MessagePtr &message, const QString &owner);
    void storeHeldMessages(const QString &user);
    // What the account's store carries from one session to the next (messagecarryover.cpp):
    // where the archive was read up to, a first start under way, receipts owed.
    struct ArchiveMark
    {
        QString id;
        qint64 archivedAt = 0; // when the archive took that entry; 0 when not known
    };
    // Moves the mark, with its time in the archive (see kArchiveMarkTime), in one write.
    bool setArchiveMark(const ArchiveMark &mark);
    // The archive's time kept with the mark; 0 when none is known.
    qint64 archiveMarkTime() const;
    bool beginFirstStart();
    void markFirstStart();
    void loadOwedReceipts();
    void keepOwedReceipts();
    QString accountFolder(const QString &user) const;
    QString storePath(const QString &user) const;

    // Messages in memory: one shared object per stored message.
    MessagePtr live(const ChatMessage &stored);
    MessagePtr liveIfAny(const QString &conversationId, const QString &id) const;
    void forgetLive(const QString &conversationId, const QString &id);

    // Sending (messagesending.cpp).
    void startSending(const MessagePtr &message, QObject *context, MessageDone done);
    void prepareAttachments(const std::shared_ptr<Sending> &sending);
    void transmit(const std::shared_ptr<Sending> &sending);
    void transmitWaiting();
    void finishSending(const QString &id, const MessagingError &error);
    void failAllSending(const MessagingError &error);
    void onAccepted(const QString &id);
    void onRejected(const QString &id, const MessagingError &error);
    // The server or the other party has the sent message, whatever it showed before.
    void showDelivered(const MessagePtr &message);

    // Receiving (messagereceiving.cpp).
    void onArrived(const IncomingStanza &stanza);
    void flushArrivals();
    struct Arrival;
    // Stores and acknowledges arrivals and moves the mark; true when this opened a refusal.
    bool storeArrivals(const QList<Arrival> &arrivals);
    // The same, with the room texts kept from earlier refusals first; keeps those refused now.
    bool storeArrivalsAndKeptRoomTexts(const QList<Arrival> &arrivals);
    void sendOwedReceipts();
    void noteRefused(const Arrival &arrival);
    // The account's refusal not made good yet: the server time to read again from, or 0 to
    // read again from the mark; none when nothing is owed.
    std::optional<qint64> refusal() const;
    void refusalCoveredByMark();
    void forgetRefusal();
    void storeRefusal();
    void scheduleStoreRetry();
    void retryUnstored();
    void readArchiveAgain();
    void onCatchUpFinished(const QString &lastArchiveId, bool complete, qint64 lastArchivedAt);
    bool isKnownSender(const QString &name) const;

    // Rooms (messagerooms.cpp).
    // Starts the join's time on the current stream.
    void limitRoomJoin(const QString &room);
    void onLinkAnswered();
    void onRoomJoined(const QString &room, const QString &subject);
    void onRoomJoinFailed(const QString &room, const MessagingError &error);
    // Answers the join with `error` and keeps the learner out of the room.
    void giveUpRoomJoin(const QString &room, const MessagingError &error);
    void failRoomJoins(const MessagingError &error);
    // The first text a room sends after a join: whether its history reached back.
    void judgeRoomHistory(const IncomingStanza &stanza);
    // Keeps the refused room texts among `tried` for the next try; true when there were any.
    bool keepRoomTexts(const QList<Arrival> &tried);
    // Before the store closes: the kept room texts are tried once more, else held for the
    // account; after it opens, the account's held ones wait for the next store write.
    void setRoomTextsAside();
    void takeRoomTextsBack();
    void onReceipt(const QString &from, const QString &id);
    void onDisplayed(const QString &from, const QString &id);
    void onDisplayedAccepted(const QString &to, const QString &messageId);
    void resendReadMarkers();
    void autoDownload(const MessagePtr &message);
    void download(const MessagePtr &message, bool thumbnail, QObject *context, MessageDone done);
    QString fileNameFor(const ChatMessage &message, bool thumbnail) const;

    std::unique_ptr<MessagingTransport> m_transport;
    std::unique_ptr<AttachmentTransfer> m_transfer;
    std::unique_ptr<MessageStore> m_store;
    QList<MessagePtr> m_heldWhileClosed; // each for the account in its `from`
    QString m_lastStoreUser; // the account whose store was open last
    QString m_dataRoot;
    QString m_appKey;
    bool m_inBackground = false;

    State m_state = State::LoggedOut;
    bool m_connected = false;
    QString m_user;
    QString m_password;
    QString m_filesFolder;
    quint64 m_loginAttempt = 0;
    QList<std::pair<QPointer<QObject>, Done>> m_loginWaiters;
    std::chrono::milliseconds m_reconnectDelay {0};
    quint64 m_reconnectSerial = 0; // a newer reconnect overtakes a scheduled one
    bool m_opening = false; // a session is being opened
    // This session's catch-up read the archive to its end: from then on live arrivals move the
    // archive mark too. Before that, or after a catch-up cut short, only the catch-up's own
    // arrivals do, so the next session goes on from where it stopped.
    bool m_caughtUp = false;
    QString m_serviceAccount;
    QSet<QString> m_contacts;

    QHash<QString, QWeakPointer<ChatMessage>> m_live;
    qsizetype m_liveSweepAt = 256;
    QHash<QString, std::shared_ptr<Sending>> m_sending; // by message id
    // Texts whose time ran out while the server may still take them: by id, their conversation.
    QHash<QString, QString> m_gaveUpOn;
    // Read markers on their way, per conversation oldest first, each with the messages it
    // covers; and those messages (by conversation and id), which no second marker covers.
    struct ReadMarker
    {
        QString messageId;
        QList<MessagePtr> covers;
    };
    QHash<QString, QList<ReadMarker>> m_readMarkers;
    QSet<QString> m_awaitingMarker;
    quint64 m_nextAttempt = 1;
    // Stored on the next turn of the event loop, in one go; acknowledged once stored.
    struct Arrival
    {
        ChatMessage message;
        bool acknowledge = false;
        bool known = false; // from customer service or a contact: its small parts are fetched
        QString archiveId;
        qint64 archivedAt = 0; // when the archive took the entry `archiveId`; 0 when not known
        qint64 serverStamp = 0; // the server's own stamp on a delayed message; 0 when none
        bool archived = false; // brought by the catch-up
    };
    QList<Arrival> m_arrivals;
    // Texts this session's catch-up brought from the archive and acknowledged.
    QSet<std::pair<QString, QString>> m_archiveReceipts;
    // Receipts for stored arrivals that no live session has taken yet, oldest first.
    QList<std::pair<QString, QString>> m_owedReceipts;
    // How many of the first owed receipts the store's record holds too.
    qsizetype m_storedOwedReceipts = 0;
    // The first arrival of this session the store refused; the mark moves no further while set.
    std::optional<Arrival> m_unstored;
    // Room texts the store refused, oldest first. No archive of the learner's holds them and a
    // room sends only its last few on a join, so they wait here until the store takes them.
    QList<Arrival> m_keptRoomTexts;
    std::chrono::milliseconds m_storeRetryDelay {0};
    quint64 m_storeRetrySerial = 0; // a newer try overtakes a scheduled one
    // kRefusedSinceMark as held in memory too, per account: on a full disk its own write may be
    // refused as well, and the store may not be open at all.
    struct Refusal
    {
        bool pending = false; // false: made good (the store's copy is to be cleared)
        qint64 sinceMs = 0; // see refusal()
        bool stored = false; // the store's copy says the same
    };
    QHash<QString, Refusal> m_refusals; // by account
    // This session's catch-up started as a first start's probe: what arrives on its own with a
    // stamp of the server's may be older than the mark.
    bool m_probedThisSession = false;
    // The newest archive entry a first start found, to be marked once what the server handed
    // that start is stored.
    std::optional<ArchiveMark> m_firstStartMark;
    // The store this client made and no session has begun on yet: the only one whose start may
    // be taken as new.
    QString m_newStore;
    // This session's catch-up reads by the time of a refusal older than the mark.
    bool m_readingByRefusedTime = false;
    QHash<QString, std::shared_ptr<Download>> m_downloads; // by file path
    struct RoomJoin
    {
        std::function<void(const QString &, const MessagingError &)> done;
        quint64 serial = 0; // its current time limit; a newer one overtakes it
    };
    QHash<QString, RoomJoin> m_roomJoins;
    quint64 m_nextJoinSerial = 0;
    // Joins whose time ran out on a link not known to be alive: they time out once it answers.
    QHash<QString, quint64> m_joinsAwaitingLink;
    // Rooms whose join the learner was told failed, until joined anew: an answer of the room
    // that crossed the failure, and its texts, are dropped.
    QSet<QString> m_roomsGivenUp;
    // The rooms the learner is in as far as the client knows: a room answered a join, and the
    // learner has not left it nor been put out since. A failed join of one of them keeps the
    // learner in it.
    QSet<QString> m_roomsJoined;
    // Room texts may be owed to this account (refused, or a session ended before storing all):
    // the first text of each room's next join tells whether its history still reaches back.
    bool m_roomTextsOwed = false;
    bool m_roomGuardStored = false; // the store says so too (written while there was room)
    QSet<QString> m_roomsToJudge;
    QHash<QString, QList<Arrival>> m_roomTextsAside; // by account, across a sign-out
    QList<std::pair<QPointer<QObject>,
        std::function<void(const QStringList &, const MessagingError &)>>>
        m_contactWaiters;
    QStringList m_blocked;
};
