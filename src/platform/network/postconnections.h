#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class QNetworkAccessManager;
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
class PostConnections final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PostConnections)
public:
    // Idle time after which a connection takes no more POSTs: half the shortest idle time-out
    // servers are set to in practice (1 s; nginx's default is 75 s), leaving room for the
    // answer's way back. The idle time starts when the reply's end reaches the main thread.
    static constexpr std::chrono::milliseconds kReuseWithin {500};

    explicit PostConnections(QObject *parent = nullptr);
    ~PostConnections() override;

    // Posts `body` once with `request` (PostOnce::post) on a connection chosen as above. The
    // reply belongs to the caller, who deletes it when done; its manager stays until then.
    QNetworkReply *post(const QNetworkRequest &request, QByteArray body);

    // Managers open (in use, reusable, or waiting for their replies to go).
    int managerCount() const { return int(m_lanes.size()); }

private:
    struct Lane;
    Lane *laneFor(const QString &origin);
    void finished(Lane *lane, bool reusable);
    void replyGone(Lane *lane);
    void closeIdle();

    std::vector<std::unique_ptr<Lane>> m_lanes;
    QTimer *m_sweep;
};
