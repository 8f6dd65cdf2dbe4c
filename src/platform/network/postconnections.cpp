#include "platform/network/postconnections.h"

#include "platform/network/postonce.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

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
    bool busy = false; // a request is on its way: the connection is not idle
    bool reusable = true;
    Steady::time_point freeSince;
    int replies = 0; // replies not deleted yet: the manager stays while one is left

    bool takes(const QString &to, Steady::time_point now) const
    {
        return !busy && reusable && origin == to && now - freeSince < kReuseWithin;
    }
};

PostConnections::PostConnections(QObject *parent)
    : QObject(parent)
    , m_sweep(new QTimer(this))
{
    m_sweep->setSingleShot(true);
    connect(m_sweep, &QTimer::timeout, this, &PostConnections::closeIdle);
}

// The managers are children: they go with this object, and the replies still open with them.
PostConnections::~PostConnections() = default;

QNetworkReply *PostConnections::post(const QNetworkRequest &request, QByteArray body)
{
    Lane *lane = laneFor(originOf(request.url()));
    lane->busy = true;
    ++lane->replies;
    QNetworkReply *reply = PostOnce::post(lane->manager, request, std::move(body));
    // A redirect can leave the manager a second connection, idle from then on.
    auto redirected = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::redirected, this, [redirected] { *redirected = true; });
    connect(reply, &QNetworkReply::finished, this,
        [this, lane, redirected] { finished(lane, !*redirected); });
    connect(reply, &QObject::destroyed, this, [this, lane] { replyGone(lane); });
    return reply;
}

PostConnections::Lane *PostConnections::laneFor(const QString &origin)
{
    closeIdle();
    const Steady::time_point now = Steady::now();
    Lane *best = nullptr;
    for (const auto &lane : m_lanes) {
        if (lane->takes(origin, now) && (!best || lane->freeSince > best->freeSince))
            best = lane.get();
    }
    if (best)
        return best;
    auto lane = std::make_unique<Lane>();
    lane->manager = new QNetworkAccessManager(this);
    lane->origin = origin;
    return m_lanes.emplace_back(std::move(lane)).get();
}

void PostConnections::finished(Lane *lane, bool reusable)
{
    lane->busy = false;
    lane->reusable = lane->reusable && reusable;
    lane->freeSince = Steady::now();
    closeIdle();
}

void PostConnections::replyGone(Lane *lane)
{
    --lane->replies;
    // Deleted before it finished: the request was cut off, its connection is of no further use.
    if (lane->busy) {
        lane->busy = false;
        lane->reusable = false;
    }
    closeIdle();
}

// Closes the managers whose connection can take no more POSTs and whose replies are gone, and
// comes back when the next one will have been idle too long.
void PostConnections::closeIdle()
{
    const Steady::time_point now = Steady::now();
    std::optional<Steady::duration> next;
    for (auto it = m_lanes.begin(); it != m_lanes.end();) {
        Lane &lane = **it;
        if (!lane.busy && now - lane.freeSince >= kReuseWithin)
            lane.reusable = false;
        if (!lane.busy && !lane.reusable && lane.replies == 0) {
            // Later: this may run inside a signal of one of the manager's replies.
            lane.manager->deleteLater();
            it = m_lanes.erase(it);
            continue;
        }
        if (!lane.busy && lane.reusable) {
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
