/*
 * Keeps chat attachments in memory for the run. A POST to "upload" appends the body and its
 * Content-Type to a list and answers the new file's address. A request for "files/<n>" serves the
 * n-th entry back with the stored type. Nothing here removes entries, so each address stays valid
 * while the server runs.
 */
#include "chatuploads.h"

#include "httpreply.h"

#include <QHttpServerRequest>
#include <QJsonObject>
#include <QUrl>

const QString ChatUploads::Prefix = QStringLiteral("/chat/");

namespace {
constexpr qsizetype kLargestUpload = 20 * 1024 * 1024;
}

void ChatUploads::answer(
    const QHttpServerRequest &request, const QString &origin, QTcpSocket *socket)
{
    const QString rest = request.url().path().mid(Prefix.size());
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    if (rest == u"upload" && request.method() == QHttpServerRequest::Method::Post) {
        const QByteArray body = request.body();
        if (body.isEmpty() || body.size() > kLargestUpload) {
            writeReply(socket, HttpReply::text(400, "empty or too large\n"), false);
            return;
        }
        QByteArray type = request.value("Content-Type");
        // A post without a Content-Type is stored, and later served, as generic binary.
        if (type.isEmpty())
            type = "application/octet-stream";
        m_files.append({type, body});
        // The number in the address is the list size after appending, so the first upload is
        // files/1; serving subtracts one to index the list.
        const QString url = origin + Prefix + QStringLiteral("files/%1").arg(m_files.size());
        writeReply(socket, HttpReply::json(QJsonObject {{QStringLiteral("url"), url}}), false);
        return;
    }
    bool ok = false;
    // A path other than files/<number>, or a number outside 1..size, leaves ok false or fails the
    // range check and gets the 404.
    const qsizetype n = rest.startsWith(u"files/") ? rest.mid(6).toLongLong(&ok) : 0;
    if (!ok || n < 1 || n > m_files.size()) {
        writeReply(socket, HttpReply::text(404, "not found\n"), head);
        return;
    }
    const File &file = m_files.at(n - 1);
    HttpReply reply;
    reply.headers.append({"Content-Type", file.type});
    reply.body = file.data;
    writeReply(socket, reply, head);
}
