#include "platform/app/openurlreceiver.h"

#include "platform/core/appdirs.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcOpenUrl, "zhitu.openurl", QtInfoMsg)

namespace {

// How often a launch looks again for an instance that holds the lock but does not listen yet.
constexpr std::chrono::milliseconds kHandOverPoll {20};

// The user id at the other end of a connected local socket, or -1.
qint64 peerUserId(qintptr descriptor)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return qint64(cred.uid);
}

bool sameUser(const QLocalSocket &socket)
{
    return peerUserId(socket.socketDescriptor()) == qint64(::getuid());
}

// One URL per line, percent-encoded so no URL contains a line break.
QByteArray encodeUrls(const QList<QUrl> &urls)
{
    QByteArray out;
    for (const QUrl &url : urls)
        out += url.toEncoded() + '\n';
    return out;
}

// True only when connecting to `name` fails in a way that means no instance listens (no socket
// file, or a file nobody accepts on). Anything else, or any doubt, answers false.
bool nobodyListens(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || !name.startsWith(u'/') || size_t(path.size()) >= sizeof address.sun_path)
        return false; // a bare name: Qt looks it up in its own way
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const int error = errno;
    ::close(fd);
    return rc != 0 && (error == ENOENT || error == ECONNREFUSED);
}

// A folder that exists, belongs to us and that only we can enter.
bool isOwnerOnlyFolder(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

OpenUrlReceiver::OpenUrlReceiver(
    const QString &serverName, const QString &lockFile, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName.isEmpty() ? defaultServerName() : serverName)
    , m_lock(lockFile)
{ }

OpenUrlReceiver::~OpenUrlReceiver()
{
    // The socket file goes before the lock: once the lock is free, the next instance may already
    // have put its own socket file in the same place.
    delete m_server;
    m_server = nullptr;
}

OpenUrlReceiver::Role OpenUrlReceiver::start(const QList<QUrl> &urls)
{
    const QDeadlineTimer deadline(HandOverTimeout);
    for (;;) {
        switch (m_lock.tryTake()) {
        case InstanceLock::Held:
            // No other instance runs: a socket file in our place was left by one that ended.
            return receiveHere(urls, true);
        case InstanceLock::LeftOver:
        case InstanceLock::Unusable:
            // Without a lock of our own only the socket tells whether an instance runs.
            if (forward(urls))
                return Forwarded;
            return receiveHere(urls, nobodyListens(m_serverName));
        case InstanceLock::HeldElsewhere:
            // The holder listens right after it took the lock; until then it is starting.
            if (forward(urls))
                return Forwarded;
            break;
        }
        if (deadline.hasExpired()) {
            qCWarning(lcOpenUrl, "another instance holds this data folder but took no URLs");
            return Unanswered;
        }
        QThread::msleep(static_cast<unsigned long>(kHandOverPoll.count()));
    }
}

OpenUrlReceiver::Role OpenUrlReceiver::receiveHere(
    const QList<QUrl> &urls, bool socketFileIsLeftOver)
{
    for (const QUrl &url : urls)
        receive(url);
    return listen(socketFileIsLeftOver) ? Primary : Alone;
}

void OpenUrlReceiver::setRouter(Router router)
{
    m_router = std::move(router);
    if (!m_router)
        return;
    const QList<QUrl> pending = std::exchange(m_pending, {});
    for (const QUrl &url : pending)
        m_router(url);
}

void OpenUrlReceiver::receive(const QUrl &url)
{
    if (!url.isValid())
        return;
    if (m_router)
        m_router(url);
    else
        m_pending.append(url);
}

bool OpenUrlReceiver::forward(const QList<QUrl> &urls)
{
    // Most starts find nobody: one non-blocking connect() says so without Qt's socket machinery.
    if (nobodyListens(m_serverName))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(ForwardTimeout.count())))
        return false;
    // Only hand URLs to an instance of this same user.
    if (!sameUser(socket)) {
        qCWarning(lcOpenUrl, "the local socket belongs to another user; not forwarding");
        return false;
    }
    socket.write(encodeUrls(urls));
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(ForwardTimeout.count())))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

bool OpenUrlReceiver::listen(bool socketFileIsLeftOver)
{
    m_server = new QLocalServer(this);
    // In a folder only we can enter, the socket is bound in place and then made owner-only: the
    // folder keeps everyone else out meanwhile. Elsewhere Qt binds it in a private folder of its
    // own and moves it over, which costs a handful of file-system round trips at every start.
    const bool privateFolder = isOwnerOnlyFolder(QFileInfo(m_serverName).absolutePath());
    if (!privateFolder)
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A file in the way is removed only when it is known to be left over from an instance
        // that ended without cleaning up; a running instance's socket is never taken.
        if (socketFileIsLeftOver)
            QLocalServer::removeServer(m_serverName);
        if (!socketFileIsLeftOver || !m_server->listen(m_serverName)) {
            qCWarning(lcOpenUrl) << "cannot receive opened URLs:" << m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    if (privateFolder)
        QFile::setPermissions(m_server->fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, &OpenUrlReceiver::onNewConnection);
    return true;
}

void OpenUrlReceiver::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!sameUser(*socket)) {
            qCWarning(lcOpenUrl, "refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        onReadyRead(socket); // data may already be waiting
    }
}

void OpenUrlReceiver::onReadyRead(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.size() > MaxUrlBytes) {
            qCWarning(lcOpenUrl, "dropped an over-long forwarded URL");
            socket->abort();
            return;
        }
        if (line.isEmpty())
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // Where it came from, not what it carries (a payment's return holds its result).
        qCInfo(lcOpenUrl).noquote()
            << "a link handed over by another launch:" << url.scheme() + u"://" + url.host();
        receive(url);
    }
}

QString OpenUrlReceiver::defaultServerName()
{
    QString data = AppDirs::root();
    if (data.isEmpty())
        data = AppDirs::documentDir();
    return serverNameFor(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), uint(::getuid()), data);
}

QString OpenUrlReceiver::serverNameFor(
    const QString &runtimeDir, uint userId, const QString &dataDir)
{
    const QByteArray hash = QCryptographicHash::hash(
        QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    const QString name = QStringLiteral("zhitu-%1-%2").arg(userId).arg(QString::fromLatin1(hash));
    // Without a runtime folder Qt puts a bare name in the temporary folder.
    return runtimeDir.isEmpty() ? name : runtimeDir + u'/' + name;
}

QList<QUrl> OpenUrlReceiver::urlsFromArguments(const QStringList &positional)
{
    QList<QUrl> urls;
    for (const QString &argument : positional) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !url.isRelative())
            urls.append(url);
    }
    return urls;
}
