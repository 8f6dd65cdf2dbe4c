#pragma once

#include "platform/app/instancelock.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class QLocalServer;
class QLocalSocket;

// Receives the URLs the app is asked to open: the ones on its own command line, and the ones a
// second launch forwards to the running instance. The instance is the process that holds the
// data folder's InstanceLock (two launches at the same moment cannot both get it); it listens on
// a local socket that only the same user can open. A launch that does not get the lock hands its
// URLs over that socket and quits; it waits for a holder that is still starting to listen. A
// lock file that no running process holds but that the volume does not let it replace (full,
// read-only) keeps nobody out: then the socket decides, as where no lock can be kept at all. A
// socket file is taken over as left behind only by the lock's holder, or when nobody accepts on
// it. Every URL goes to the
// router hook once; URLs that arrive before a router is set wait for it.
//
//   OpenUrlReceiver receiver;
//   if (receiver.start(OpenUrlReceiver::urlsFromArguments(args)) == OpenUrlReceiver::Forwarded)
//       return 0; // the running instance has them
//   receiver.setRouter([](const QUrl &url) { ... });
class OpenUrlReceiver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenUrlReceiver)
public:
    enum Role {
        Primary, // this instance receives; its own URLs went to the router queue
        Forwarded, // another instance runs for this user and data folder and took the URLs
                   // (if any); this launch has nothing more to do
        Alone, // no socket could be set up: this instance receives its own URLs only
        Unanswered, // another instance holds the data folder but took no URLs within
                    // HandOverTimeout; this launch must not run on the folder either
    };
    using Router = std::function<void(const QUrl &)>;

    // `serverName` defaults to defaultServerName(), `lockFile` to InstanceLock::defaultFilePath().
    explicit OpenUrlReceiver(
        const QString &serverName = {}, const QString &lockFile = {}, QObject *parent = nullptr);
    ~OpenUrlReceiver() override;

    // Forwards `urls` to a running instance, or becomes the receiving instance and queues them.
    Role start(const QList<QUrl> &urls);

    void setRouter(Router router);
    // Hands one URL to the router (or queues it until there is one).
    void receive(const QUrl &url);

    QString serverName() const { return m_serverName; }

    // A socket path private to this user and data folder: the user's runtime folder (owner-only)
    // and a name made of the user id and a hash of the data folder.
    static QString defaultServerName();
    static QString serverNameFor(const QString &runtimeDir, uint userId, const QString &dataDir);
    // The absolute URLs (with a scheme) among positional command-line arguments.
    static QList<QUrl> urlsFromArguments(const QStringList &positional);

    static constexpr std::chrono::milliseconds ForwardTimeout {2000};
    // How long a launch waits for the lock's holder to take its URLs.
    static constexpr std::chrono::milliseconds HandOverTimeout {5000};
    static constexpr qsizetype MaxUrlBytes = 16 * 1024;

private:
    bool forward(const QList<QUrl> &urls);
    Role receiveHere(const QList<QUrl> &urls, bool socketFileIsLeftOver);
    bool listen(bool socketFileIsLeftOver);
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QString m_serverName;
    InstanceLock m_lock;
    QLocalServer *m_server = nullptr;
    Router m_router;
    QList<QUrl> m_pending;
};
