#include "support/tcpproxy.h"

#include <QTcpSocket>

TcpProxy::TcpProxy(const QString &targetHost, quint16 targetPort, QObject *parent)
    : QObject(parent)
    , m_host(targetHost)
    , m_targetPort(targetPort)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TcpProxy::accept);
}

TcpProxy::~TcpProxy()
{
    dropAll();
}

void TcpProxy::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_accepted;
        if (m_closeNew) {
            client->abort();
            client->deleteLater();
            continue;
        }
        auto *server = new QTcpSocket(this);
        client->setParent(this);
        m_links.append(Link {client, server});
        // Bytes from the client wait in its socket until the server side is connected.
        auto toServer = [this, client, server, connection = m_accepted] {
            if (server->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray data = client->readAll();
            if (!data.isEmpty() && !m_openings.contains(connection))
                m_openings.insert(connection, data);
            server->write(m_clientFilter ? m_clientFilter(data) : data);
        };
        connect(client, &QTcpSocket::readyRead, server, toServer);
        connect(server, &QTcpSocket::connected, server, toServer);
        const bool swallow = m_swallowOn && m_swallowOn(m_accepted);
        connect(server, &QTcpSocket::readyRead, client,
            [this, client, server, swallow, connection = m_accepted] {
                const QByteArray data = server->readAll();
                if (!m_swallowReplies && !swallow)
                    client->write(m_serverFilter ? m_serverFilter(connection, data) : data);
            });
        auto close = [this, client, server] {
            for (qsizetype i = 0; i < m_links.size(); ++i) {
                if (m_links[i].client == client) {
                    m_links.removeAt(i);
                    break;
                }
            }
            client->disconnect(this);
            server->disconnect(this);
            client->abort();
            server->abort();
            client->deleteLater();
            server->deleteLater();
        };
        connect(client, &QTcpSocket::disconnected, this, close);
        connect(server, &QTcpSocket::disconnected, this, close);
        server->connectToHost(m_host, m_targetPort);
    }
}

void TcpProxy::dropAll()
{
    const QList<Link> links = std::exchange(m_links, {});
    for (const Link &link : links) {
        link.client->disconnect();
        link.server->disconnect();
        link.client->abort();
        link.server->abort();
        link.client->deleteLater();
        link.server->deleteLater();
    }
}
