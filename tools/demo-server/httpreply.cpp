/*
 * Builds HTTP/1.1 replies and writes them to a raw QTcpSocket. The three factories fill an
 * HttpReply with a status, a Content-Type header and a body. writeHead emits the status line, the
 * given headers and a Content-Length. writeReply sends that head, then the body unless only the
 * head was asked for.
 */
#include "httpreply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace {

// Any status not listed gets a generic phrase: 302, for example, goes out as "302 Unknown", while
// 503 becomes "Internal Server Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    default:
        return status >= 500 ? "Internal Server Error" : "Unknown";
    }
}

} // namespace

HttpReply HttpReply::json(const QJsonObject &object, int status)
{
    return {status, {{"Content-Type", "application/json; charset=utf-8"}},
        QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

HttpReply HttpReply::text(int status, const QByteArray &text)
{
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, text};
}

HttpReply HttpReply::html(const QByteArray &html)
{
    return {200, {{"Content-Type", "text/html; charset=utf-8"}}, html};
}

void writeHead(QTcpSocket *socket, int status, const QList<QPair<QByteArray, QByteArray>> &headers,
    qint64 contentLength)
{
    QByteArray head
        = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    // Content-Length is always the last header and is followed by the blank line, so callers must
    // not pass one in `headers`. Any body has to be written after this call.
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n\r\n";
    socket->write(head);
}

void writeReply(QTcpSocket *socket, const HttpReply &reply, bool headOnly)
{
    // The length comes from the body even when headOnly is set, so a HEAD reply announces the size
    // a GET would send.
    writeHead(socket, reply.status, reply.headers, reply.body.size());
    if (!headOnly)
        socket->write(reply.body);
}
