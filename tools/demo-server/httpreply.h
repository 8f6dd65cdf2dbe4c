// Writing HTTP/1.1 replies straight to the connection, so that files stream in pieces and
// partial replies carry exactly the headers a resuming client checks.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;
class QJsonObject;

struct HttpReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpReply json(const QJsonObject &object, int status = 200);
    static HttpReply text(int status, const QByteArray &text);
    static HttpReply html(const QByteArray &html);
};

// Sends the reply; with `headOnly` the headers (Content-Length included) go without the body.
void writeReply(QTcpSocket *socket, const HttpReply &reply, bool headOnly);

// The status line and headers of a reply whose body the caller sends itself.
void writeHead(QTcpSocket *socket, int status, const QList<QPair<QByteArray, QByteArray>> &headers,
    qint64 contentLength);
