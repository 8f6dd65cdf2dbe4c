/*
 * Serves resource files and in-memory uploads over a raw socket, with byte ranges. serve checks
 * the method and path, looks for a matching upload first and otherwise resolves the path to a file
 * under the root. It writes the head itself, then sends the body from memory at once, or through a
 * FileSender that reads the file in chunks as the socket drains. storeUpload numbers uploads from
 * m_nextUpload and keeps a running total in m_uploadBytes against the overall cap. resolve is the
 * only way from a request to the disk, and it works on canonical paths.
 */
#include "resourcefiles.h"

#include "byterange.h"
#include "httpreply.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QMimeDatabase>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace {

// Each upload may be up to 5 MiB and all uploads of a run together 64 MiB. storeUpload only ever
// adds, so once the total is reached every further upload is refused.
constexpr qint64 kMaxUploadBytes = 5 * 1024 * 1024;
constexpr qint64 kMaxAllUploadsBytes = 64 * 1024 * 1024;
// FileSender reads 64 KiB at a time and stops reading once 256 KiB wait in the socket, so under
// 320 KiB of a file is ever queued.
constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kMaxQueued = 256 * 1024;
const QString kUploads = QStringLiteral("uploads/");

QByteArray requestHeader(const QHttpServerRequest &request, QByteArrayView name)
{
    // Header names are compared without regard to case and the first match wins; an absent header
    // gives an empty array.
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray mimeTypeOf(const QString &path)
{
    // Matching by extension only avoids reading file contents; an unknown extension gives
    // application/octet-stream.
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}

// Streams a slice of a file to the connection, topping up the socket's buffer as it drains,
// so a large file never sits in memory. Lives as a child of the socket: a dropped connection
// ends the transfer.
class FileSender final : public QObject
{
public:
    // Parenting to the socket ties the sender's life to the connection. The first pump runs at
    // once, so sending starts without waiting for a bytesWritten signal.
    FileSender(QTcpSocket *socket, std::unique_ptr<QFile> file, qint64 remaining)
        : QObject(socket)
        , m_socket(socket)
        , m_file(std::move(file))
        , m_remaining(remaining)
    {
        connect(socket, &QTcpSocket::bytesWritten, this, &FileSender::pump);
        pump();
    }

private:
    void pump()
    {
        while (m_remaining > 0 && m_socket->bytesToWrite() < kMaxQueued) {
            const QByteArray chunk = m_file->read(qMin(kChunk, m_remaining));
            if (chunk.isEmpty()) {
                // The file shrank under us: the promised length cannot be kept.
                m_socket->abort();
                break;
            }
            m_socket->write(chunk);
            m_remaining -= chunk.size();
        }
        // The sender deletes itself once every byte is queued or the connection is gone. Until
        // then, each bytesWritten calls pump again.
        if (m_remaining <= 0 || m_socket->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    }

    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<QFile> m_file;
    qint64 m_remaining;
};

} // namespace

ResourceFiles::ResourceFiles(const QString &root, QString baseUrl)
    : m_root(root)
    , m_baseUrl(std::move(baseUrl))
    , m_canonicalRoot(QFileInfo(root).canonicalFilePath())
{ }

QString ResourceFiles::resolve(const QString &relativePath) const
{
    // canonicalFilePath is empty for a folder that did not exist at construction, and then every
    // path is refused. NUL and backslash are refused before splitting.
    if (m_canonicalRoot.isEmpty() || relativePath.isEmpty() || relativePath.contains(QChar(0))
        || relativePath.contains(QLatin1Char('\\')))
        return {};
    // Empty segments are dropped, so "a//b/" resolves as "a/b".
    const QStringList segments = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};
    for (const QString &segment : segments) {
        if (segment.startsWith(QLatin1Char('.')))
            return {}; // "..", "." and hidden files
    }
    const QFileInfo info(m_root.filePath(segments.join(QLatin1Char('/'))));
    const QString canonical = info.canonicalFilePath();
    // A symbolic link that points out of the folder is refused as well.
    if (canonical.isEmpty() || !canonical.startsWith(m_canonicalRoot + QLatin1Char('/'))
        || !QFileInfo(canonical).isFile())
        return {};
    return canonical;
}

QString ResourceFiles::storeUpload(const QByteArray &data)
{
    // Example: with 62 MiB already stored, a 3 MiB picture is refused even though it is under the
    // single-picture limit.
    if (data.isEmpty() || data.size() > kMaxUploadBytes
        || m_uploadBytes + data.size() > kMaxAllUploadsBytes)
        return {};
    // Paths run "uploads/1.jpg", "uploads/2.jpg" and so on; a refused upload takes no number.
    const QString path = kUploads + QString::number(m_nextUpload++) + QStringLiteral(".jpg");
    m_uploads.insert(path, data);
    m_uploadBytes += data.size();
    return path;
}

void ResourceFiles::serve(
    const QHttpServerRequest &request, const QString &relativePath, QTcpSocket *socket)
{
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    if (method != QHttpServerRequest::Method::Get && !head) {
        writeReply(socket, HttpReply::text(405, "method not allowed\n"), false);
        return;
    }
    const QStringList segments = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        // Any ".." segment is refused with 403 before any lookup, where resolve alone would have
        // answered 404.
        if (segment == QLatin1String("..") || relativePath.contains(QLatin1Char('\\'))) {
            writeReply(socket, HttpReply::text(403, "forbidden\n"), head);
            return;
        }
    }

    QByteArray memory;
    std::unique_ptr<QFile> file;
    qint64 size = 0;
    QByteArray type;
    // Uploads are matched on the path with empty segments dropped, so "uploads//1.jpg" finds
    // "uploads/1.jpg". An upload wins over a file of the same name on disk.
    if (const auto upload = m_uploads.constFind(segments.join(QLatin1Char('/')));
        upload != m_uploads.cend()) {
        memory = *upload;
        size = memory.size();
        type = "image/jpeg";
    } else {
        const QString path = resolve(relativePath);
        if (path.isEmpty()) {
            writeReply(socket, HttpReply::text(404, "not found\n"), head);
            return;
        }
        file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            writeReply(socket, HttpReply::text(404, "not found\n"), head);
            return;
        }
        size = file->size();
        type = mimeTypeOf(path);
    }

    QList<QPair<QByteArray, QByteArray>> headers {
        {"Content-Type", type}, {"Accept-Ranges", "bytes"}};
    const ByteRange range = ByteRange::parse(requestHeader(request, "range"), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        writeHead(socket, 416, headers, 0);
        return;
    }
    int status = 200;
    if (range.kind == ByteRange::Kind::Partial) {
        status = 206;
        headers.append({"Content-Range",
            "bytes " + QByteArray::number(range.first) + '-' + QByteArray::number(range.last) + '/'
                + QByteArray::number(size)});
    }
    // An empty resource sends a zero length whatever range was parsed.
    const qint64 length = size == 0 ? 0 : range.length();
    writeHead(socket, status, headers, length);
    // HEAD gets the same head and length as GET, only without the body.
    if (head || length == 0)
        return;
    if (file) {
        // The seek moves the file to the range start. FileSender then owns the file, and both are
        // freed with the socket.
        file->seek(range.first);
        new FileSender(socket, std::move(file), length);
    } else {
        // An upload is at most 5 MiB, so its slice from range.first is written in one call.
        socket->write(memory.mid(range.first, length));
    }
}
