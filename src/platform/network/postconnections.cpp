#include "platform/network/postconnections.h"

#include "platform/network/postonce.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Steady time, not the app's Clock: the server's idle time-out runs on real time, whatever a
// test does to the app's clock.
using Steady = std::chrono::steady_clock;

QString originOf(const QUrl &url)
{
    const bool https = url.scheme() == u"https";
    return url.scheme() + u"://" + url.host() + u':' + QString::number(url.port(https ? 443 : 80));
}

} // namespace

struct PostConnections::Lane
{
    QNetworkAccessManager *manager = nullptr; // a child of PostConnections
    QString origin;
    // The request on its way (the connection is not idle then). Only its going before its end
    // cuts the connection: the caller deletes the reply before it after the next waiting POST
    // has taken the connection.
    const QObject *carrying = nullptr;
    bool reusable = true;
    Steady::time_point freeSince;
    int replies = 0; // replies not deleted yet: the manager stays while one is left

    bool busy() const { return carrying != nullptr; }
    bool takes(const QString &to, Steady::time_point now) const
    {
        return !busy() && reusable && origin == to && now - freeSince < kReuseWithin;
    }
};

// The reply the caller holds: made at once, while the POST may still wait for a connection, it
// shows the real reply once that exists (headers, attributes, body, signals), so callers see
// one reply whether the POST waited or not. Qt's replies live on the manager that made them:
// the real one stays a child of its lane's manager and goes when this one goes.
class PostConnections::LaneReply final : public QNetworkReply
{
public:
    LaneReply(const QNetworkRequest &request, QByteArray body)
        : m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::PostOperation);
        open(QIODevice::ReadOnly);
    }

    ~LaneReply() override
    {
        if (m_real) {
            m_real->disconnect(this);
            delete m_real.data();
        }
    }

    QByteArray takeBody() { return std::exchange(m_body, {}); }
    bool waiting() const { return !m_real && !isFinished(); }
    void whenLeft(std::function<void()> left) { m_whenLeft.push_back(std::move(left)); }

    void start(QNetworkReply *real)
    {
        m_real = real;
        if (m_ignoreSslErrors)
            real->ignoreSslErrors();
        connect(real, &QNetworkReply::requestSent, this, &QNetworkReply::requestSent);
        connect(real, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
        connect(real, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
        connect(real, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
        connect(real, &QNetworkReply::redirected, this, &QNetworkReply::redirected);
        connect(real, &QNetworkReply::metaDataChanged, this, [this] {
            takeMetaData();
            emit metaDataChanged();
        });
        connect(real, &QNetworkReply::readyRead, this, &QIODevice::readyRead);
        connect(real, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
        connect(real, &QNetworkReply::errorOccurred, this, [this](NetworkError code) {
            setError(code, m_real->errorString());
            emit errorOccurred(code);
        });
        connect(real, &QNetworkReply::finished, this, [this] {
            takeMetaData();
            end();
        });
        // Its manager went (with the PostConnections): nothing more can come.
        connect(real, &QObject::destroyed, this, [this] {
            if (!isFinished())
                fail(OperationCanceledError);
        });
        for (const auto &left : std::exchange(m_whenLeft, {}))
            left();
    }

    // Ends a POST that never left (or whose connection went) the way Qt ends an aborted one.
    void fail(NetworkError code)
    {
        setError(code, QCoreApplication::translate("QNetworkReply", "Operation canceled"));
        emit errorOccurred(code);
        end();
    }

    void abort() override
    {
        if (m_real)
            m_real->abort();
        else if (!isFinished())
            fail(OperationCanceledError);
    }

    void ignoreSslErrors() override
    {
        m_ignoreSslErrors = true;
        if (m_real)
            m_real->ignoreSslErrors();
    }

    qint64 bytesAvailable() const override
    {
        return QNetworkReply::bytesAvailable() + (m_real ? m_real->bytesAvailable() : 0);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 read = m_real ? m_real->read(data, maxSize) : 0;
        if (read > 0)
            return read;
        return isFinished() ? -1 : 0;
    }

private:
    void takeMetaData()
    {
        setUrl(m_real->url());
        const auto pairs = m_real->rawHeaderPairs();
        for (const QByteArray &name : rawHeaderList()) {
            const bool kept = std::any_of(pairs.cbegin(), pairs.cend(),
                [&name](const auto &pair) { return pair.first == name; });
            if (!kept)
                setRawHeader(name, QByteArray()); // a header of the answer before a redirect
        }
        for (const auto &[name, value] : pairs)
            setRawHeader(name, value);
        for (int code = 0; code <= QNetworkRequest::Http2CleartextAllowedAttribute; ++code) {
            const auto attribute = QNetworkRequest::Attribute(code);
            setAttribute(attribute, m_real->attribute(attribute));
        }
    }

    void end()
    {
        if (isFinished())
            return;
        setFinished(true);
        emit readChannelFinished();
        emit finished();
    }

    QByteArray m_body; // until the POST leaves
    std::vector<std::function<void()>> m_whenLeft; // until the POST leaves
    QPointer<QNetworkReply> m_real;
    bool m_ignoreSslErrors = false;
};

PostConnections::PostConnections(QObject *parent, QNetworkCookieJar *cookies)
    : QObject(parent)
    , m_sweep(new QTimer(this))
{
    useJar(cookies ? cookies : new QNetworkCookieJar(this));
    m_sweep->setSingleShot(true);
    connect(m_sweep, &QTimer::timeout, this, &PostConnections::sweep);
}

// The managers are children: they go with this object, and the replies still open with them,
// whose callers hear that they were cancelled; so do those of POSTs still waiting.
PostConnections::~PostConnections()
{
    const QHash<QString, Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &origin : waiting) {
        for (const Queue *queue : {&origin.learner, &origin.background}) {
            for (const QPointer<LaneReply> &reply : *queue) {
                if (reply && reply->waiting())
                    reply->fail(QNetworkReply::OperationCanceledError);
            }
        }
    }
}

int PostConnections::waitingCount() const
{
    int count = 0;
    for (const Waiting &origin : m_waiting) {
        for (const Queue *queue : {&origin.learner, &origin.background}) {
            count += int(std::count_if(queue->cbegin(), queue->cend(),
                [](const QPointer<LaneReply> &reply) { return reply && reply->waiting(); }));
        }
    }
    return count;
}

void PostConnections::whenLeft(QNetworkReply *reply, std::function<void()> left)
{
    auto *ours = dynamic_cast<LaneReply *>(reply);
    if (ours && ours->waiting())
        ours->whenLeft(std::move(left));
}

// One jar for every connection. A manager takes the jar it is given as its own child (and would
// delete it with itself), so the jar goes back to its owner at once.
void PostConnections::useJar(QNetworkCookieJar *jar)
{
    m_cookies = jar;
    // A jar its owner drops leaves the connections with one of their own, never with none.
    connect(jar, &QObject::destroyed, this, [this] { useJar(new QNetworkCookieJar(this)); });
    for (const auto &lane : m_lanes)
        giveJar(lane->manager);
}

void PostConnections::giveJar(QNetworkAccessManager *manager) const
{
    QObject *owner = m_cookies->parent();
    manager->setCookieJar(m_cookies);
    m_cookies->setParent(owner);
}

QNetworkReply *PostConnections::post(const QNetworkRequest &request, QByteArray body, Kind kind)
{
    auto *reply = new LaneReply(request, std::move(body));
    const QString origin = originOf(request.url());
    Waiting &waiting = m_waiting[origin];
    (kind == Kind::Background ? waiting.background : waiting.learner).emplace_back(reply);
    dispatch(origin);
    return reply;
}

// The POST of `waiting` to send next, still in its line: the learner's oldest, else the oldest
// background one; nullptr when none waits. Drops from the front the POSTs deleted or aborted
// while they waited.
PostConnections::LaneReply *PostConnections::nextToSend(Waiting &waiting)
{
    for (Queue *queue : {&waiting.learner, &waiting.background}) {
        while (!queue->empty() && (!queue->front() || !queue->front()->waiting()))
            queue->pop_front();
        if (!queue->empty())
            return queue->front();
    }
    return nullptr;
}

// Sends the origin's waiting POSTs, in the order above, while it has a connection for them.
void PostConnections::dispatch(const QString &origin)
{
    for (;;) {
        const auto waiting = m_waiting.find(origin);
        if (waiting == m_waiting.end())
            return;
        if (waiting->learner.empty() && waiting->background.empty()) {
            m_waiting.erase(waiting);
            return;
        }
        LaneReply *next = nextToSend(*waiting);
        if (!next)
            continue; // only gone ones waited: the lines are empty now
        Lane *lane = laneFor(origin);
        if (!lane)
            return;
        // laneFor may have closed lanes, never changed the waiting lines.
        Queue &line = waiting->learner.empty() ? waiting->background : waiting->learner;
        line.pop_front();
        send(lane, next);
    }
}

void PostConnections::send(Lane *lane, LaneReply *reply)
{
    ++lane->replies;
    QNetworkReply *real = PostOnce::post(lane->manager, reply->request(), reply->takeBody());
    lane->carrying = real;
    // A redirect can leave the manager a second connection, idle from then on.
    auto redirected = std::make_shared<bool>(false);
    connect(real, &QNetworkReply::redirected, this, [redirected] { *redirected = true; });
    // Before the caller hears of the end: the next waiting POST takes the connection first. Only
    // a connection that brought an answer takes more: on one that broke, Qt has spent its own
    // attempt at sending again and would tell the next POST lost the same way as a plain close,
    // not as a POST the server may have acted on.
    connect(real, &QNetworkReply::finished, this, [this, lane, real, redirected] {
        const bool answered = real->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
            && (real->error() == QNetworkReply::NoError
                || real->error() >= QNetworkReply::ContentAccessDenied);
        finished(lane, answered && !*redirected);
    });
    connect(
        real, &QObject::destroyed, this, [this, lane](QObject *gone) { replyGone(lane, gone); });
    reply->start(real);
    // Qt hands a new request to its HTTP thread from a queued call, which waits behind whatever
    // the main thread has queued by then: other connections' answers, the callers' work on
    // them. The connection is free now; it should not idle through all that. (A lane still
    // hears of an end on the main thread: each POST costs one trip there and back more than on a
    // shared manager, whose HTTP thread takes its next request itself.)
    QCoreApplication::sendPostedEvents(real, QEvent::MetaCall);
}

// A connection that finished a request a moment ago, else a new one while the origin has fewer
// than kPerOrigin; nullptr when the POST has to wait.
PostConnections::Lane *PostConnections::laneFor(const QString &origin)
{
    closeIdle();
    const Steady::time_point now = Steady::now();
    Lane *best = nullptr;
    int open = 0;
    for (const auto &lane : m_lanes) {
        if (lane->origin != origin)
            continue;
        ++open;
        if (lane->takes(origin, now) && (!best || lane->freeSince > best->freeSince))
            best = lane.get();
    }
    if (best)
        return best;
    if (open >= kPerOrigin)
        return nullptr;
    auto lane = std::make_unique<Lane>();
    lane->manager = new QNetworkAccessManager(this);
    giveJar(lane->manager);
    lane->origin = origin;
    return m_lanes.emplace_back(std::move(lane)).get();
}

void PostConnections::finished(Lane *lane, bool reusable)
{
    lane->carrying = nullptr;
    lane->reusable = lane->reusable && reusable;
    lane->freeSince = Steady::now();
    closeIdle();
    dispatch(lane->origin);
}

void PostConnections::replyGone(Lane *lane, const QObject *reply)
{
    --lane->replies;
    // Deleted before it finished: the request was cut off, its connection is of no further use.
    // An earlier reply of the lane that goes now ended long ago and leaves the connection as it is.
    if (lane->carrying && lane->carrying == reply) {
        lane->carrying = nullptr;
        lane->reusable = false;
    }
    const QString origin = lane->origin;
    closeIdle(); // may close the lane
    dispatch(origin);
}

void PostConnections::sweep()
{
    closeIdle();
    const QList<QString> origins = m_waiting.keys();
    for (const QString &origin : origins)
        dispatch(origin);
}

// Closes the managers whose connection can take no more POSTs and whose replies are gone, and
// comes back when the next one will have been idle too long.
void PostConnections::closeIdle()
{
    const Steady::time_point now = Steady::now();
    std::optional<Steady::duration> next;
    for (auto it = m_lanes.begin(); it != m_lanes.end();) {
        Lane &lane = **it;
        if (!lane.busy() && now - lane.freeSince >= kReuseWithin)
            lane.reusable = false;
        if (!lane.busy() && !lane.reusable && lane.replies == 0) {
            // Later: this may run inside a signal of one of the manager's replies.
            lane.manager->deleteLater();
            it = m_lanes.erase(it);
            continue;
        }
        if (!lane.busy() && lane.reusable) {
            const Steady::duration left = lane.freeSince + kReuseWithin - now;
            next = next ? std::min(*next, left) : left;
        }
        ++it;
    }
    if (next) {
        m_sweep->start(
            std::chrono::ceil<std::chrono::milliseconds>(*next) + std::chrono::milliseconds(1));
    }
}
