#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// The connections POSTs leave on. A POST goes once (PostOnce), so it must not leave on a
// kept-alive connection that the server is just closing as idle: the server never sees it, and
// the sender can only report an unknown outcome. Servers close idle connections after a second
// or more, so a POST goes on a connection only when that connection finished a request less
// than kReuseWithin ago, and on a new one otherwise.
//
// Qt keeps a host's idle connections for its own reuse and cannot be told to leave one out, so
// each connection here is a network manager of its own that carries one request at a time, to
// one origin: what it holds is the connection its last request used. A manager whose connection
// can no longer be reused is closed once its replies are gone. Nothing else (GETs in
// particular) goes through here: those keep the shared manager and Qt's own sending again.
//
// An origin gets at most kPerOrigin connections, as Qt gives a host: each holds a thread and
// descriptors, and servers refuse a client that opens many. Further POSTs wait and each takes
// the next connection that frees, which has then just been used: first the learner's own
// requests in the order they came, then background work (uploads the learner does not wait
// for) in the order it came. A request of the learner's behind a long run of uploads so waits
// for one upload at most, and a burst of uploads still has every connection.
class PostConnections final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PostConnections)
public:
    // Idle time after which a connection takes no more POSTs: half the shortest idle time-out
    // servers are set to in practice (1 s; nginx's default is 75 s), leaving room for the
    // answer's way back. The idle time starts when the reply's end reaches the main thread.
    static constexpr std::chrono::milliseconds kReuseWithin {500};
    // Connections open to one origin at a time, at most.
    static constexpr int kPerOrigin = 6;

    // Who waits for a POST. Learner is the default: a new kind of request is never starved.
    enum class Kind { Learner, Background };

    // Every connection keeps its cookies in `cookies` (the app's one jar), which stays with its
    // owner; without one, in a jar of this object's own.
    explicit PostConnections(QObject *parent = nullptr, QNetworkCookieJar *cookies = nullptr);
    ~PostConnections() override;

    // Posts `body` once with `request` (PostOnce::post) on a connection chosen as above, at once
    // or when its turn comes. The reply belongs to the caller, who deletes it when done; its
    // manager stays until then. Aborting it before its turn ends it as cancelled, unsent.
    QNetworkReply *post(const QNetworkRequest &request, QByteArray body, Kind kind = Kind::Learner);

    // Runs `left` once, on the reply's thread, when `reply` (one of post()'s still waiting for
    // a connection) leaves on one; never for a reply that has left or ended already, or that
    // is no reply of post(). The reply's own time limits can then count from the moment the
    // server could first have seen it.
    static void whenLeft(QNetworkReply *reply, std::function<void()> left);

    // Managers open (in use, reusable, or waiting for their replies to go).
    int managerCount() const { return int(m_lanes.size()); }
    // POSTs waiting for a connection.
    int waitingCount() const;

private:
    struct Lane;
    class LaneReply;
    using Queue = std::deque<QPointer<LaneReply>>;
    // An origin's waiting POSTs, oldest first in each line.
    struct Waiting
    {
        Queue learner;
        Queue background;
    };

    Lane *laneFor(const QString &origin);
    static LaneReply *nextToSend(Waiting &waiting);
    void send(Lane *lane, LaneReply *reply);
    void dispatch(const QString &origin);
    void finished(Lane *lane, bool reusable);
    void replyGone(Lane *lane, const QObject *reply);
    void closeIdle();
    void sweep();
    void useJar(QNetworkCookieJar *jar);
    void giveJar(QNetworkAccessManager *manager) const;

    std::vector<std::unique_ptr<Lane>> m_lanes;
    QHash<QString, Waiting> m_waiting; // origin -> POSTs waiting for a connection
    QPointer<QNetworkCookieJar> m_cookies;
    QTimer *m_sweep;
};
