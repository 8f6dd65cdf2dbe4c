#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A TCP relay on 127.0.0.1 between a client and a server, for tests of broken connections: it
// can cut every connection, or keep forwarding one way while swallowing the answers.
class TcpProxy final : public QObject
{
    Q_OBJECT
public:
    TcpProxy(const QString &targetHost, quint16 targetPort, QObject *parent = nullptr);
    ~TcpProxy() override;

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_links.size()); }

    // Closes every relayed connection, as a dropped network would.
    void dropAll();
    // While set, what the server answers is thrown away (the client's data still goes through).
    void setSwallowReplies(bool swallow) { m_swallowReplies = swallow; }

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
};
