#include "platform/services/oauth/loopbackcallback.h"

#include "platform/core/randomtoken.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// A browser's request head is far below this; anything larger is not a callback.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
// A connection that sends no complete request head in this time is dropped.
constexpr int kRequestTimeoutMs = 10000;
} // namespace

LoopbackCallback::LoopbackCallback(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return;
    m_redirectUri.setScheme(QStringLiteral("http"));
    m_redirectUri.setHost(QStringLiteral("127.0.0.1"));
    m_redirectUri.setPort(m_server->serverPort());
    m_redirectUri.setPath(QStringLiteral("/") + randomToken128());
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        }
    });
}

LoopbackCallback::~LoopbackCallback() = default;

bool LoopbackCallback::isListening() const
{
    return m_server->isListening();
}

void LoopbackCallback::close()
{
    m_server->close();
}

void LoopbackCallback::readRequest(QTcpSocket *socket)
{
    const QByteArray head = socket->peek(kMaxRequestHead + 1);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestHead)
            socket->abort();
        return;
    }
    socket->readAll();
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // "GET /path?query HTTP/1.1"
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine.at(0) != "GET") {
        reply(socket, 405, "method not allowed\n");
        return;
    }
    const QUrl target = QUrl::fromEncoded(requestLine.at(1), QUrl::StrictMode);
    const QUrlQuery query(target);
    const bool carriesAnswer = query.hasQueryItem(QStringLiteral("code"))
        || query.hasQueryItem(QStringLiteral("state"))
        || query.hasQueryItem(QStringLiteral("error"));
    if (m_answered || !target.isValid() || target.path() != m_redirectUri.path()
        || !carriesAnswer) {
        reply(socket, 404, "not found\n");
        return;
    }
    m_answered = true;
    reply(socket, 200, m_callbackText.toUtf8());
    emit answered(query);
}

void LoopbackCallback::reply(QTcpSocket *socket, int status, const QByteArray &body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
