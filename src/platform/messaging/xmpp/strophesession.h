#pragma once

#include "platform/messaging/messagingtransport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;
class ServerProbe;
struct _xmpp_ctx_t;
struct _xmpp_conn_t;
struct _xmpp_stanza_t;
struct _xmpp_sm_t;

// One XMPP session through libstrophe, living on the transport's worker thread. libstrophe is
// driven by that thread's event loop: its socket's readiness, a slow tick for its timers, and
// every command, each followed by a zero-wait turn of libstrophe's loop. Nothing here blocks the
// main thread; reports leave through signals (queued to the main thread by the transport).
//
// libstrophe logs through our handler, which never passes stanzas on (they carry passwords and
// messages); it only notes from them what the library does not tell otherwise (a refused login,
// the server's support for client state indication, which of our stanzas went on the wire and
// how many of them the server counted).
class StropheSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StropheSession)
public:
    // A server answers a request to enable stream management in the round trip after the login's
    // last step; a wait of a few round trips of a slow mobile link passes only with a server that
    // never answers, and then the session begins without it (as when the server refuses) instead
    // of keeping the learner out for the connection's whole time.
    static constexpr std::chrono::milliseconds kCountAnswerWait {3'000};

    struct Config
    {
        QString host;
        quint16 port = 5222;
        QString domain;
        QString roomDomain;
        bool requireTls = true; // false only for a loopback host
        // A link that carried nothing for `keepAliveIdle` is asked for an answer; without one
        // within `keepAliveAnswer` it is taken as dead (together about 25 s by default). A
        // connection that has not logged in within the two together is given up too.
        std::chrono::milliseconds keepAliveIdle {10'000};
        std::chrono::milliseconds keepAliveAnswer {15'000};
        // How long a new stream, logged in, waits for the server to enable stream management.
        std::chrono::milliseconds countAnswerWait {kCountAnswerWait};
        // A catch-up reads the archive in pages of `archivePageSize` entries (the server may
        // send fewer), `mostArchivePages` at most per session: a flooded archive does not hold
        // the session in catch-up for ever, and the next session reads on from where it stopped.
        int archivePageSize = 50;
        int mostArchivePages = 100;
    };

    // A report for the transport's own signals, tagged with the session (open()) it belongs to,
    // so that the transport can drop what a closed session still had under way.
    using Report = std::function<void(MessagingTransport &)>;
    using Reporter = std::function<void(quint64 serial, Report report)>;

    StropheSession(const Config &config, Reporter reporter, QObject *parent = nullptr);
    ~StropheSession() override;

    // Commands (called on the worker thread).
    void open(const QString &user, const QString &password, const ArchiveCursor &catchUpFrom,
        quint64 serial);
    void close();
    // Texts and read markers are followed until the server has taken them, across a lost link
    // too (strophesessiondelivery.cpp): see MessagingTransport.
    void sendMessage(const OutgoingStanza &stanza);
    void sendReceipt(const QString &to, const QString &messageId);
    void sendDisplayed(const QString &to, const QString &messageId);
    void abandonMessage(const QString &id);
    void setActive(bool active);
    void joinRoom(const QString &room, const QString &nick);
    void leaveRoom(const QString &room);
    void requestRoster();
    void requestBlockList();
    void checkLink();

    // Hands a message or presence stanza to its handler as the connection does with what the
    // server sends, for programs that feed stanzas without a server (the fuzz targets). Reports
    // go to the reporter as usual; stanzas of other kinds are ignored.
    void receive(_xmpp_stanza_t *stanza);

private:
    friend struct StropheCallbacks; // libstrophe's C callbacks, which land in the handlers below

    void report(Report report) { m_reporter(m_serial, std::move(report)); }
    // libstrophe and this session's context, made at the first open().
    bool makeContext();
    void noteLog(int level, const char *area, const char *text);
    void noteFeatures(QByteArrayView features);
    void handleMessage(_xmpp_stanza_t *stanza);
    void handleIq(_xmpp_stanza_t *stanza);
    void handlePresence(_xmpp_stanza_t *stanza);
    void handleReply(_xmpp_stanza_t *stanza);
    // Starts libstrophe's connection, handing it the resumption state held for it.
    void connectStream();
    void connected();
    // The session's own first stanzas, once the server counts what we write (or will not).
    void beginSession();
    // The server left enabling stream management unanswered: the session begins uncounted.
    void beginUncounted();
    void disconnected(const void *streamError);
    // Ends the connection attempt under way with its one report, keeping the resumption held.
    void failAttempt(const QString &why);
    void dropProbe();
    // Reads the message as a chat or room message and reports it (held back during a catch-up).
    void reportMessage(
        _xmpp_stanza_t *stanza, const QString &archiveId, qint64 archivedAt, bool fromArchive);
    void queryArchive(const QString &pageAfter);
    void handleArchivePage(_xmpp_stanza_t *stanza);
    void finishCatchUp(bool complete);
    // Ends the link at once, without closing the stream: the server keeps the session for
    // resumption, as it does after a network that went away.
    void abandonLink();

    // What was handed over to be written and the server has not confirmed taking: a text (by
    // its id) or a read marker. Kept across a lost link, so that the next stream can tell what
    // the server has, write again what it never got, and write nothing twice.
    struct Unconfirmed
    {
        OutgoingStanza message; // a text; no id for a read marker
        QString markerTo;
        QString markerId;
        quint64 order = 0; // when it was handed over
        QString stanzaId; // in libstrophe's queue on the current connection under this id
        // Its number among the stanzas the server counts (stream management) once on the wire;
        // kNotWritten before, kUncounted when the server was not counting.
        qint64 written = -1;
        bool givenUp = false; // the client no longer waits for it
        QStringList pings; // the ids of the pings that follow it, in m_pings
    };
    static constexpr qint64 kNotWritten = -1;
    static constexpr qint64 kUncounted = -2;
    void follow(const QString &key, Unconfirmed entry);
    void write(const QString &key);
    void askAfter(const QString &key);
    // An answer to one of the pings that follow what was written; false for any other stanza.
    bool confirm(_xmpp_stanza_t *answer);
    // An error reply from `from` (a bare address) to the message `id`: false when it cannot
    // speak for a text of ours under way or taken, which is then not taken.
    bool refused(const QString &id, const QString &from);
    QString addressee(const Unconfirmed &entry) const;
    // At the start of a stream, before anything is written: libstrophe's own copies of what
    // the last stream lost are taken back from its queue, and those of receipts, presences and
    // requests that the server's count says it never got are written again (but for joins of
    // rooms given up meanwhile).
    void withdrawResent();
    // At the start of a stream: what the last link left unconfirmed is taken, written again, or
    // (when the server's count went with the old stream) reported as not known to be taken.
    void settleUnconfirmed();
    // At the release of a connection: what it still held unwritten never went out.
    void forgetQueued(_xmpp_conn_t *conn);
    void forget(const QString &key);
    // Its earlier pings went where its earlier copy went.
    void dropPings(Unconfirmed &entry);
    // Remembers that the server has it: handed over again, it is not written again.
    void noteTaken(const QString &key, const QString &to);
    void forgetAllUnconfirmed();

    // Texts whose fate a new stream cannot tell (the server's count went with the old one) are
    // looked up in the learner's own archive by the catch-up (strophesessionowncopies.cpp).
    struct UnknownFate
    {
        OutgoingStanza message;
        quint64 order = 0;
        bool awaited = true; // the client waits for its answer
        bool resent = false; // handed over again meanwhile: written if the archive lacks it
    };
    void lookUpInArchive(const Unconfirmed &entry);
    // An archived copy of our own: true when it settles a text of unknown fate as taken.
    bool settleFromOwnCopy(_xmpp_stanza_t *message);
    // The catch-up is over: what it did not find was never taken, as far as can be known.
    void settleUnfound();
    // A new stream is no occupant of the rooms the old one was in: it joins them again before
    // it writes anything to them.
    void rejoinRooms();
    // The login is over, or another account's begins: in no room, asking none.
    void forgetRooms();
    void writeJoin(const QString &room, const QString &nick);
    void writeLeave(const QString &room);
    // Gives a join or leave of `room` its id, the room's last request from here on.
    void markRoomRequest(_xmpp_stanza_t *presence, const QString &room, const char *kind);
    // `id` is one of ours to `room`, written before its last: its answer changes nothing that
    // a later join or leave asked for.
    bool answersEarlierRequest(const QString &room, const QString &id) const;
    // On a resumed stream: the rooms given up while no stream was there are left now, since
    // the server kept us in any of them it had let in.
    void leaveGivenUpRooms();
    // A presence from a room in m_leaving: reported to nobody; the room showing us in is left.
    void noteLeavingPresence(const QString &room, const QString &type, bool self);
    // Follows libstrophe's log of what went on the wire: which of ours were written, and how
    // many stanzas the server has counted from us.
    void followTraffic(QByteArrayView logged);

    void pump(); // runs libstrophe's loop without waiting until it has nothing more to do
    void watchSocket(int fd);
    void unwatchSocket();
    void updateWriteWatch();
    void tick();
    // Keeps the stream's resumption state unless the session ended on purpose.
    void releaseConnection();
    void dropResumption();
    void sendIq(
        const char *type, const QString &to, const char *child, const char *ns, const QString &id);
    QString nextId(const char *prefix);

    QString jidFor(const QString &name) const;
    QString roomJidFor(const QString &room) const;
    QString nameFor(const QString &bareJid) const;
    QString roomFor(const QString &bareJid) const;

    Config m_config;
    Reporter m_reporter;
    quint64 m_serial = 0;
    _xmpp_ctx_t *m_ctx = nullptr;
    _xmpp_conn_t *m_conn = nullptr;
    quint64 m_connSerial = 0; // tells a late callback of a released connection from the current
    bool m_streamStarted = false; // m_conn was handed to libstrophe's connect
    ServerProbe *m_probe = nullptr; // a child, asking the server before a resumption is risked
    QElapsedTimer m_attempt; // since the current connection attempt began
    std::unique_ptr<struct _xmpp_log_t> m_log;
    std::unique_ptr<QSocketNotifier> m_readWatch;
    std::unique_ptr<QSocketNotifier> m_writeWatch;
    QTimer *m_tick = nullptr;
    int m_socket = -1;
    _xmpp_sm_t *m_resumption = nullptr; // the last stream's, for the same user's next one
    QString m_resumptionUser;
    // Where libstrophe's resumption state stood by the server's count when its last link was
    // released: how many of our stanzas had been written, and from which one on libstrophe
    // keeps copies for a resumption (-1: not known). Travels with the state, into a connection
    // and out again.
    struct StreamTally
    {
        qint64 written = -1;
        qint64 keptFrom = -1;
    };
    StreamTally m_tally;

    QString m_user;
    QString m_ownBareJid;
    bool m_connected = false;
    bool m_closedByUs = false;
    bool m_authFailed = false;
    bool m_csiSupported = false;
    bool m_smOffered = false; // the server's last features offered stream management
    // A new stream waits for the server to enable stream management (or refuse it) before it
    // writes anything: libstrophe numbers what it keeps for a resumption only from <enabled/>,
    // while the server counts from <enable/>, so anything written between the two would make
    // its acknowledgements free copies of stanzas the server never got.
    bool m_awaitingCount = false;
    bool m_countSettled = false; // the answer came: the session begins at the next turn's end
    // The session began without the answer. Should it come after all, libstrophe numbers the
    // copies it keeps from there while the server counts from our <enable/>: such a stream's
    // resumption state is not kept, so that no resumption writes again by those numbers.
    bool m_countGivenUp = false;
    bool m_active = true;
    int m_received = 0; // stanzas libstrophe has parsed; tells whether a turn did any work
    quint64 m_idCounter = 0;
    qint64 m_lastTraffic = 0;
    QString m_keepAliveId;
    qint64 m_keepAliveSentAt = 0;
    bool m_linkCheckAsked = false; // the client waits for the answer to the keep-alive ping

    // The catch-up from the archive: its query, where it started and the reports held back
    // until it ends, so that what arrives meanwhile comes after what was missed.
    ArchiveCursor m_catchUpFrom;
    QString m_archiveIqId;
    QString m_archiveQueryId;
    QString m_archiveLast;
    qint64 m_archiveLastAt = 0; // the archive's time on the newest entry read that had one
    int m_archivePages = 0;
    bool m_catchingUp = false;
    QList<Report> m_held;

    QHash<QString, Unconfirmed> m_unconfirmed;
    QHash<QString, QString> m_queued; // stanza id -> key, for those in libstrophe's queue
    // The keys the server confirmed lately (with whom they went to), oldest first: handed over
    // again, they are not written again (a resend that crossed the stream's own confirmation).
    QHash<QString, QString> m_taken;
    QList<QString> m_takenInOrder;
    quint64 m_handedOver = 0;
    QHash<QString, QString> m_pings; // ping id -> what it follows, by its key in m_unconfirmed
    // The stanzas written since the server began counting them (enabled stream management), -1
    // when it does not; the server's count when it resumed the stream on this connection.
    qint64 m_streamCount = -1;
    qint64 m_resumedAt = -1;
    qint64 m_keptFrom = -1; // m_streamCount when libstrophe began keeping copies on this one
    QString m_rosterId;
    QString m_blockListId;
    QHash<QString, UnknownFate> m_unknownFate; // by text id
    // The rooms asked to let us in and not answered yet, each with the nickname asked for. Kept
    // across a lost link: a resumed stream brings the room's answer, a new one asks again.
    QHash<QString, QString> m_joining;
    // The rooms joined in this login, each with the nickname the room gave us.
    QHash<QString, QString> m_rooms;
    // The rooms left, or whose join was given up, while the server may still count us in them:
    // nothing of them is reported, and no new stream asks for them. True while the leave is
    // still to be written (given up with no stream there): a resumed stream writes it, a new
    // one is in no room.
    QHash<QString, bool> m_leaving;
    // Per room: each occupant's nickname and the account behind it (empty while hidden). A
    // resumed stream keeps them, as the server kept us in the rooms; a new one hears them anew.
    QHash<QString, QHash<QString, QString>> m_occupants;
    // Per room, the id of the last join or leave written on this stream. The room answers each
    // in order, so the answer to an earlier one may come after a later one was written.
    static constexpr const char *kJoinIdPrefix = "join";
    static constexpr const char *kLeaveIdPrefix = "leave";
    QHash<QString, QString> m_roomAsked;
};
