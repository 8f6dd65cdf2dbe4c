#include "support/holdingserver.h"

#include <QTcpSocket>

HoldingServer::HoldingServer(QByteArray contentType, qint64 announced, qint64 sent)
    : m_contentType(std::move(contentType))
    , m_announced(announced)
    , m_sent(sent)
{
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    });
}

QString HoldingServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void HoldingServer::answer(QTcpSocket *socket) const
{
    socket->readAll();
    const bool chunked = m_announced < 0;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\n"
        + (chunked ? QByteArray("Transfer-Encoding: chunked")
                   : "Content-Length: " + QByteArray::number(m_announced))
        + "\r\n\r\n");
    const QByteArray piece(256 * 1024, ' ');
    for (qint64 done = 0; done < m_sent; done += piece.size()) {
        const QByteArray part = piece.left(m_sent - done);
        socket->write(
            chunked ? QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n" : part);
    }
}
