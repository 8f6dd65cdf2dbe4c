#include "platform/messaging/xmpp/strophesession.h"

#include "platform/messaging/xmpp/archivequery.h"
#include "platform/messaging/xmpp/serverprobe.h"
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/xmppnames.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

Q_LOGGING_CATEGORY(lcXmpp, "zhitu.messaging.xmpp", QtInfoMsg)

namespace {

constexpr int kTickConnectingMs = 100;
constexpr int kTickConnectedMs = 1000;

// The sockopt callback carries no user data: it finds its session through the connection.
QMutex g_sessionsMutex;
QHash<xmpp_conn_t *, StropheSession *> g_sessions;

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace

struct StropheCallbacks
{
    static void log(void *self, xmpp_log_level_t level, const char *area, const char *text)
    {
        static_cast<StropheSession *>(self)->noteLog(int(level), area, text);
    }
    static void connection(
        xmpp_conn_t *, xmpp_conn_event_t event, int, xmpp_stream_error_t *error, void *self)
    {
        auto *session = static_cast<StropheSession *>(self);
        if (event == XMPP_CONN_CONNECT)
            session->connected();
        else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
            session->disconnected(error);
    }
    static int socket(xmpp_conn_t *conn, void *sock)
    {
        StropheSession *session = nullptr;
        {
            QMutexLocker lock(&g_sessionsMutex);
            session = g_sessions.value(conn);
        }
        if (session)
            session->watchSocket(*static_cast<int *>(sock));
        return 0;
    }
    static int message(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        static_cast<StropheSession *>(self)->handleMessage(stanza);
        return 1;
    }
    static int presence(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        static_cast<StropheSession *>(self)->handlePresence(stanza);
        return 1;
    }
    static int iq(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        auto *session = static_cast<StropheSession *>(self);
        if (!session->confirm(stanza))
            session->handleIq(stanza);
        return 1;
    }
    static int reply(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        static_cast<StropheSession *>(self)->handleReply(stanza);
        return 0; // one answer per id
    }
};

StropheSession::StropheSession(const Config &config, Reporter reporter, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_reporter(std::move(reporter))
    , m_log(std::make_unique<xmpp_log_t>())
{
    m_log->handler = &StropheCallbacks::log;
    m_log->userdata = this;
    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, &StropheSession::tick);
}

StropheSession::~StropheSession()
{
    m_closedByUs = true;
    releaseConnection();
    dropResumption();
    if (m_ctx)
        strophe().xmpp_ctx_free(m_ctx);
}

bool StropheSession::makeContext()
{
    if (m_ctx)
        return true;
    QString error;
    if (!StropheLibrary::load(&error)) {
        qCWarning(lcXmpp, "libstrophe cannot be used: %s", qPrintable(error));
        return false;
    }
    m_ctx = strophe().xmpp_ctx_new(nullptr, m_log.get());
    return m_ctx != nullptr;
}

void StropheSession::noteLog(int level, const char *area, const char *text)
{
    const QByteArrayView message(text);
    followTraffic(message);
    if (message.startsWith("RECV: ")) {
        ++m_received;
        m_lastTraffic = QDateTime::currentMSecsSinceEpoch();
        if (message.startsWith("RECV: <failure") && message.contains("xmpp-sasl"))
            m_authFailed = true;
        else if (message.startsWith("RECV: <features"))
            noteFeatures(message);
        return;
    }
    if (message.startsWith("SENT: "))
        return; // stanzas stay out of the log: they carry the login and the messages
    // Only the server's SASL failure above refuses a login. libstrophe's own "auth" errors are no
    // answer from the server: it logs one when the features never came after the stream's
    // header (it waits 15 s for them), and that attempt is retried like any unreachable one.
    if (level >= XMPP_LEVEL_WARN)
        qCInfo(lcXmpp, "libstrophe %s: %s", area, text);
}

void StropheSession::noteFeatures(QByteArrayView features)
{
    if (features.contains("urn:xmpp:csi:0"))
        m_csiSupported = true;
    // libstrophe asks to enable stream management exactly when the features offer it.
    m_smOffered = features.contains("urn:xmpp:sm:3");
}

// --- Connection ---

void StropheSession::open(
    const QString &user, const QString &password, const ArchiveCursor &catchUpFrom, quint64 serial)
{
    m_closedByUs = true;
    releaseConnection();
    if (user != m_user) {
        forgetAllUnconfirmed(); // another account's texts are not this one's to write
        forgetRooms();
    }
    m_serial = serial;
    m_closedByUs = false;
    m_authFailed = false;
    m_csiSupported = false;
    m_user = user;
    m_ownBareJid = jidFor(user);
    m_catchUpFrom = catchUpFrom;
    if (m_resumptionUser != user)
        dropResumption(); // a stream is only ever resumed for the account that had it
    if (!makeContext()) {
        report([=](MessagingTransport &t) {
            emit t.closed(MessagingError(
                MessagingError::ServerUnreachable, QStringLiteral("no XMPP library")));
        });
        return;
    }

    m_conn = strophe().xmpp_conn_new(m_ctx);
    ++m_connSerial;
    {
        QMutexLocker lock(&g_sessionsMutex);
        g_sessions.insert(m_conn, this);
    }
    strophe().xmpp_conn_set_flags(
        m_conn, m_config.requireTls ? XMPP_CONN_FLAG_MANDATORY_TLS : XMPP_CONN_FLAG_DISABLE_TLS);
    const QString resource = QStringLiteral("zhitu-") + nextId("r");
    strophe().xmpp_conn_set_jid(m_conn, utf8(m_ownBareJid + u'/' + resource).constData());
    strophe().xmpp_conn_set_pass(m_conn, utf8(password).constData());
    strophe().xmpp_conn_set_sockopt_callback(m_conn, &StropheCallbacks::socket);
    strophe().xmpp_handler_add(
        m_conn, &StropheCallbacks::message, nullptr, "message", nullptr, this);
    strophe().xmpp_handler_add(
        m_conn, &StropheCallbacks::presence, nullptr, "presence", nullptr, this);
    strophe().xmpp_handler_add(m_conn, &StropheCallbacks::iq, nullptr, "iq", nullptr, this);

    m_attempt.start();
    m_tick->start(kTickConnectingMs);
    if (!m_resumption) {
        connectStream();
        return;
    }
    // A connection that fails spends the resumption (libstrophe moves it into the attempt), so
    // the server is asked first whether it can be reached at all.
    m_probe = new ServerProbe(m_config.host, m_config.port, m_config.domain, this);
    m_probe->start([this, probe = m_probe](bool answered) {
        if (probe != m_probe)
            return; // given up on meanwhile
        dropProbe();
        if (answered)
            connectStream();
        else
            failAttempt(QStringLiteral("no connection"));
    });
}

void StropheSession::connectStream()
{
    // Stream management: after a drop the server keeps the stream for a while, and resuming it
    // hands over what it had sent into the dead link.
    if (_xmpp_sm_t *state = std::exchange(m_resumption, nullptr)) {
        m_resumptionUser.clear();
        if (strophe().xmpp_conn_set_sm_state(m_conn, state) != XMPP_EOK) {
            strophe().xmpp_free_sm_state(state);
            m_tally = {};
        }
    } else {
        m_tally = {}; // libstrophe starts this one with a state of its own
    }
    m_streamStarted = true;
    m_smOffered = false;
    m_countGivenUp = false;
    m_streamCount = -1;
    m_resumedAt = -1;
    m_keptFrom = -1;
    const int result = strophe().xmpp_connect_client(m_conn, utf8(m_config.host).constData(),
        m_config.port, &StropheCallbacks::connection, this);
    if (result != XMPP_EOK) {
        failAttempt(QStringLiteral("cannot connect"));
        return;
    }
    pump();
}

void StropheSession::failAttempt(const QString &why)
{
    m_closedByUs = true; // libstrophe's own report of the released connection is not passed on
    releaseConnection();
    report([=](MessagingTransport &t) {
        emit t.closed(MessagingError(MessagingError::ServerUnreachable, why));
    });
}

void StropheSession::dropProbe()
{
    // Deleted later: the probe may be the one calling.
    if (ServerProbe *probe = std::exchange(m_probe, nullptr))
        probe->deleteLater();
}

void StropheSession::close()
{
    m_closedByUs = true;
    if (m_conn && m_connected) {
        strophe().xmpp_disconnect(m_conn);
        pump();
    }
    releaseConnection();
    dropResumption();
    forgetAllUnconfirmed();
    forgetRooms();
}

void StropheSession::forgetRooms()
{
    m_rooms.clear();
    m_joining.clear();
    m_leaving.clear();
    m_roomAsked.clear();
    m_occupants.clear();
}

void StropheSession::dropResumption()
{
    if (_xmpp_sm_t *state = std::exchange(m_resumption, nullptr))
        strophe().xmpp_free_sm_state(state);
    m_resumptionUser.clear();
    m_tally = {};
}

void StropheSession::releaseConnection()
{
    unwatchSocket();
    m_tick->stop();
    dropProbe();
    m_connected = false;
    m_awaitingCount = false;
    m_countSettled = false;
    m_keepAliveId.clear();
    m_archiveIqId.clear();
    if (m_catchingUp) {
        // What arrived live is the learner's all the same.
        m_catchingUp = false;
        for (Report &held : std::exchange(m_held, {}))
            report(std::move(held));
    }
    if (!m_conn)
        return;
    {
        QMutexLocker lock(&g_sessionsMutex);
        g_sessions.remove(m_conn);
    }
    xmpp_conn_t *conn = std::exchange(m_conn, nullptr);
    forgetQueued(conn);
    // One never started still holds an empty state of its own, not the one kept here.
    const bool started = std::exchange(m_streamStarted, false);
    if (std::exchange(m_countGivenUp, false)) {
        dropResumption(); // libstrophe's state goes with the connection
    } else if (started && strophe().xmpp_conn_is_disconnected(conn)) {
        const StreamTally tally = m_streamCount < 0
            ? m_tally // the server never counted here: the state is as it was handed over
            : StreamTally {m_streamCount, m_keptFrom >= 0 ? m_keptFrom : m_streamCount};
        if (_xmpp_sm_t *state = strophe().xmpp_conn_get_sm_state(conn)) {
            dropResumption();
            m_resumption = state;
            m_resumptionUser = m_user;
            m_tally = tally;
        }
    }
    strophe().xmpp_conn_release(conn);
}

void StropheSession::connected()
{
    withdrawResent();
    // libstrophe reports a new stream as soon as it has queued <enable/>; a resumed one is
    // counted already.
    if (m_resumedAt < 0 && m_smOffered) {
        m_awaitingCount = true;
        m_attempt.restart(); // the server let us in: its one answer more has a time of its own
        return;
    }
    beginSession();
}

void StropheSession::beginSession()
{
    m_awaitingCount = false;
    m_connected = true;
    m_lastTraffic = QDateTime::currentMSecsSinceEpoch();
    m_tick->start(kTickConnectedMs);
    // The contacts first: the client tells contacts from strangers by them, and the server
    // answers in order, before anything that the presence below brings.
    m_rosterId = nextId("roster");
    sendIq("get", QString(), "query", kRosterNs, m_rosterId);
    // Available, so that the server hands over what was kept while we were away.
    xmpp_stanza_t *presence = strophe().xmpp_presence_new(m_ctx);
    strophe().xmpp_send(m_conn, presence);
    strophe().xmpp_stanza_release(presence);
    if (!m_active && m_csiSupported)
        strophe().xmpp_send_raw_string(m_conn, "<inactive xmlns='urn:xmpp:csi:0'/>");
    if (m_resumedAt < 0)
        rejoinRooms();
    else
        leaveGivenUpRooms();
    settleUnconfirmed();
    report([=](MessagingTransport &t) { emit t.opened(); });
    // What the server archived while no stream of ours heard it (a link that died without a
    // word takes the messages sent into it along).
    m_catchingUp = true;
    m_archivePages = 0;
    m_archiveLast.clear();
    m_archiveLastAt = 0;
    m_archiveQueryId = nextId("q");
    queryArchive(QString());
}

void StropheSession::beginUncounted()
{
    qCInfo(lcXmpp, "no answer to enabling stream management: the session begins without it");
    m_streamCount = -1;
    m_countGivenUp = true;
    beginSession();
    pump();
}

void StropheSession::disconnected(const void *streamError)
{
    const bool wasConnected = std::exchange(m_connected, false);
    // The connection is released after libstrophe's loop returns, never inside its callback;
    // not when another has taken its place by then (releasing one calls here too).
    QMetaObject::invokeMethod(
        this,
        [this, serial = m_connSerial] {
            if (serial == m_connSerial)
                releaseConnection();
        },
        Qt::QueuedConnection);
    unwatchSocket();
    if (m_closedByUs)
        return;
    MessagingError reason;
    if (m_authFailed) {
        forgetRooms(); // the login is over
        reason = MessagingError(MessagingError::BadCredentials, QStringLiteral("login refused"));
    } else if (streamError) {
        const auto *e = static_cast<const xmpp_stream_error_t *>(streamError);
        reason = MessagingError(
            MessagingError::ServerUnreachable, QStringLiteral("stream error %1").arg(int(e->type)));
    } else {
        reason = MessagingError(MessagingError::ServerUnreachable,
            wasConnected ? QStringLiteral("connection lost") : QStringLiteral("no connection"));
    }
    m_closedByUs = true; // one report per connection
    report([=](MessagingTransport &t) { emit t.closed(reason); });
}

// --- Driving libstrophe ---

void StropheSession::pump()
{
    // A turn reads at most one buffer; keep turning while it finds stanzas. Over TLS a few
    // turns more, since decrypted data may wait inside the TLS layer with the socket quiet.
    const bool secured = m_conn && strophe().xmpp_conn_is_secured(m_conn);
    for (int turn = 0; turn < 64 && m_conn; ++turn) {
        const int before = m_received;
        strophe().xmpp_run_once(m_ctx, 0);
        // Outside libstrophe's handlers, where its own state has taken the server's answer.
        if (std::exchange(m_countSettled, false) && m_conn)
            beginSession();
        if (m_received == before && !(secured && turn < 4))
            break;
    }
    updateWriteWatch();
}

void StropheSession::watchSocket(int fd)
{
    unwatchSocket();
    // A message and the ping after it are two small writes: without this the second waits for
    // the server's delayed acknowledgement of the first (40 ms on Linux).
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_socket = fd;
    m_readWatch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    m_writeWatch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(m_readWatch.get(), &QSocketNotifier::activated, this, &StropheSession::pump);
    connect(m_writeWatch.get(), &QSocketNotifier::activated, this, &StropheSession::pump);
}

void StropheSession::unwatchSocket()
{
    m_readWatch.reset();
    m_writeWatch.reset();
    m_socket = -1;
}

void StropheSession::abandonLink()
{
    // A closing stream would reach the server through a link that only lost its answers and
    // end the stream there for good; a socket shut down leaves it to be resumed.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
    pump();
}

void StropheSession::updateWriteWatch()
{
    if (!m_writeWatch)
        return;
    // While connecting the socket turns writable once connected; later only queued data waits.
    const bool waiting = m_conn
        && (strophe().xmpp_conn_is_connecting(m_conn)
            || strophe().xmpp_conn_send_queue_len(m_conn) > 0);
    m_writeWatch->setEnabled(waiting);
}

void StropheSession::tick()
{
    pump();
    if (!m_connected) {
        if (m_awaitingCount && m_conn
            && std::chrono::milliseconds(m_attempt.elapsed()) > m_config.countAnswerWait) {
            beginUncounted();
            return;
        }
        // libstrophe has no time-out for opening a stream: a route that takes the connection
        // and passes nothing would hold the attempt for as long as the socket stays open.
        const auto bound = m_config.keepAliveIdle + m_config.keepAliveAnswer;
        if ((m_conn || m_probe) && std::chrono::milliseconds(m_attempt.elapsed()) > bound) {
            qCInfo(lcXmpp, "no session within the connection's time: giving up on it");
            failAttempt(QStringLiteral("no answer while connecting"));
        }
        return;
    }
    if (!m_conn)
        return;
    // A connection can die without a word (a phone changing networks): ask the server now and
    // then, and give up on it when it does not answer.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_keepAliveId.isEmpty()) {
        if (now - m_keepAliveSentAt > m_config.keepAliveAnswer.count()) {
            qCInfo(lcXmpp, "the server stopped answering");
            m_keepAliveId.clear();
            abandonLink();
        }
    } else if (now - m_lastTraffic > m_config.keepAliveIdle.count()) {
        m_keepAliveId = nextId("ka");
        m_keepAliveSentAt = now;
        sendIq("get", m_config.domain, "ping", kPingNs, m_keepAliveId);
        pump();
    }
}

QString StropheSession::nextId(const char *prefix)
{
    return QLatin1String(prefix) + QString::number(++m_idCounter, 36) + u'-'
        + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
}

// --- Names ---

QString StropheSession::jidFor(const QString &name) const
{
    return name.contains(u'@') ? name : name + u'@' + m_config.domain;
}

QString StropheSession::roomJidFor(const QString &room) const
{
    return room.contains(u'@') ? room : room + u'@' + m_config.roomDomain;
}

QString StropheSession::nameFor(const QString &bareJid) const
{
    const qsizetype at = bareJid.indexOf(u'@');
    if (at > 0 && bareJid.mid(at + 1).compare(m_config.domain, Qt::CaseInsensitive) == 0)
        return bareJid.left(at);
    return bareJid;
}

QString StropheSession::roomFor(const QString &bareJid) const
{
    const qsizetype at = bareJid.indexOf(u'@');
    if (at > 0 && bareJid.mid(at + 1).compare(m_config.roomDomain, Qt::CaseInsensitive) == 0)
        return bareJid.left(at);
    return bareJid;
}

// --- Requests (the stanzas sent of our own accord: strophesessionoutgoing.cpp) ---

void StropheSession::sendIq(
    const char *type, const QString &to, const char *child, const char *ns, const QString &id)
{
    const QByteArray idBytes = utf8(id);
    xmpp_stanza_t *iq = strophe().xmpp_iq_new(m_ctx, type, idBytes.constData());
    if (!to.isEmpty())
        strophe().xmpp_stanza_set_to(iq, utf8(to).constData());
    addEmptyChild(iq, child, ns);
    strophe().xmpp_id_handler_add(m_conn, &StropheCallbacks::reply, idBytes.constData(), this);
    strophe().xmpp_send(m_conn, iq);
    strophe().xmpp_stanza_release(iq);
}

// --- Catch-up from the archive (its answers: strophesessionincoming.cpp) ---

void StropheSession::queryArchive(const QString &pageAfter)
{
    m_archiveIqId = nextId("mam");
    // A probe reads the newest entry alone; a whole page of the newest when texts of unknown
    // fate are to be looked for among them.
    const QByteArray xml = archiveQuery(m_archiveIqId, m_archiveQueryId, m_catchUpFrom, pageAfter,
        m_config.archivePageSize, m_unknownFate.isEmpty() ? 1 : m_config.archivePageSize);
    xmpp_stanza_t *iq = strophe().xmpp_stanza_new_from_string(m_ctx, xml.constData());
    if (!iq) {
        finishCatchUp(false);
        return;
    }
    strophe().xmpp_id_handler_add(
        m_conn, &StropheCallbacks::reply, utf8(m_archiveIqId).constData(), this);
    strophe().xmpp_send(m_conn, iq);
    strophe().xmpp_stanza_release(iq);
}
