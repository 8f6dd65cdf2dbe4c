#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A TCP relay on 127.0.0.1 between a client and a server, for tests of broken connections: it
// can cut every connection, keep forwarding one way while swallowing the answers, close new
// connections at once, or rewrite what either side sends.
class TcpProxy final : public QObject
{
    Q_OBJECT
public:
    TcpProxy(const QString &targetHost, quint16 targetPort, QObject *parent = nullptr);
    ~TcpProxy() override;

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_links.size()); }
    // Every connection taken so far, open or not.
    int accepted() const { return m_accepted; }

    // Closes every relayed connection, as a dropped network would.
    void dropAll();
    // While set, what the server answers is thrown away (the client's data still goes through).
    void setSwallowReplies(bool swallow) { m_swallowReplies = swallow; }
    // The same for single connections: those for which `which` answers true, asked with each
    // connection's number (1 for the first taken) as it is taken.
    void setSwallowRepliesOn(std::function<bool(int connection)> which)
    {
        m_swallowOn = std::move(which);
    }
    // While set, a new connection is closed as soon as it is taken.
    void setCloseNewConnections(bool close) { m_closeNew = close; }
    // Sees what a client sends, as it comes, and answers what is relayed in its place (nothing:
    // withheld). None: relayed as it is.
    void setClientFilter(std::function<QByteArray(const QByteArray &)> filter)
    {
        m_clientFilter = std::move(filter);
    }
    // The same for what the server answers, with the connection's number (1 for the first).
    void setServerFilter(std::function<QByteArray(int connection, const QByteArray &)> filter)
    {
        m_serverFilter = std::move(filter);
    }
    // What the client sent first on a connection (its stream's opening), as it came.
    QByteArray opening(int connection) const { return m_openings.value(connection); }

private:
    struct Link
    {
        QTcpSocket *client = nullptr;
        QTcpSocket *server = nullptr;
    };
    void accept();

    QTcpServer m_server;
    QString m_host;
    quint16 m_targetPort;
    QList<Link> m_links;
    bool m_swallowReplies = false;
    bool m_closeNew = false;
    int m_accepted = 0;
    std::function<QByteArray(const QByteArray &)> m_clientFilter;
    std::function<QByteArray(int, const QByteArray &)> m_serverFilter;
    std::function<bool(int)> m_swallowOn;
    QHash<int, QByteArray> m_openings;
};
