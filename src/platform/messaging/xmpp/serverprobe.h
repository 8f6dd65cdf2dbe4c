#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

#include <functional>

// Asks the chat server to open a stream, and nothing more: whether the route carries data both
// ways right now. libstrophe spends a session's resumption on the first connection it is given,
// whether that connection reaches the server or not, so the session learns this before it risks
// the resumption on a connection. The probe has no time-out of its own: its owner gives up on
// it by deleting it.
class ServerProbe final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerProbe)
public:
    using Done = std::function<void(bool answered)>;

    ServerProbe(const QString &host, quint16 port, const QString &domain, QObject *parent);

    // Answers once, on a later turn of the event loop: true when the server opened a stream and
    // showed its features, false when the connection failed or closed first or the server sent
    // something else.
    void start(Done done);

    // What the first bytes a server sent say so far: the opening of a stream with its features
    // as the first thing in it, something else, or not enough yet to tell.
    enum class Opening { Incomplete, Features, Other };
    static Opening readOpening(const QByteArray &seen);

private:
    void onReadyRead();
    void finish(bool answered);

    QString m_host;
    quint16 m_port = 0;
    QString m_domain;
    QTcpSocket m_socket;
    QByteArray m_seen;
    Done m_done;
};
