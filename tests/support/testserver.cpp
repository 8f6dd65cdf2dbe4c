/*
 * Serves tests on loopback through QAbstractHttpServer. handleRequest decodes each request into a
 * Request and records it, then goes through per-path rules in a fixed order: loss to an idle
 * close, the connection limit, dropped and closed answers, holding, uploads, queued bodies,
 * query-matched bodies and finally the reply set for the path. Held requests keep only their
 * socket and are answered later by writing raw HTTP through answerHeld. Idle closing lives on each
 * socket itself, as a named child timer and a timestamp property that startIdle sets and
 * lostToIdleClose reads.
 */
#include "support/testserver.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

namespace {

// Methods outside this list are recorded as "OTHER".
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

QString percentDecoded(QByteArray text)
{
    // '+' must become a space before percent-decoding: "a+b%2B" gives "a b+", while the reverse
    // order would turn the decoded plus into a space too.
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// The value of `key` in a header such as `form-data; name="a"; filename="b.jpg"`.
std::optional<QString> headerParameter(const QByteArray &header, const QByteArray &key)
{
    const QByteArray needle = key + '=';
    qsizetype at = 0;
    while ((at = header.indexOf(needle, at)) >= 0) {
        // The match must start a parameter, so looking for "name" in `filename="b"; name="a"`
        // skips the hit inside "filename" and returns "a".
        const bool wordStart = at == 0 || header.at(at - 1) == ' ' || header.at(at - 1) == ';';
        if (!wordStart) {
            at += needle.size();
            continue;
        }
        qsizetype from = at + needle.size();
        // A quoted value runs to the closing quote or the end of the header, a backslash keeping
        // the next character; an unquoted one runs to the next ';', trimmed.
        if (from < header.size() && header.at(from) == '"') {
            QByteArray value;
            for (++from; from < header.size() && header.at(from) != '"'; ++from) {
                if (header.at(from) == '\\' && from + 1 < header.size())
                    ++from;
                value += header.at(from);
            }
            return QString::fromUtf8(value);
        }
        const qsizetype end = header.indexOf(';', from);
        return QString::fromUtf8(header.mid(from, end < 0 ? -1 : end - from).trimmed());
    }
    return std::nullopt;
}

// The idle close's state, kept on each connection that has answered once.
constexpr char kIdleSince[] = "testServerIdleSinceMs";
// startIdle and lostToIdleClose find the timer again by this object name, so each socket has at
// most one.
constexpr char kIdleTimer[] = "testServerIdleClose";

// A monotonic clock, so changes to the wall clock do not shift idle times.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Only parts with a non-null fileName count, so a plain field of the same name is never returned.
const TestServer::Part *TestServer::Request::file(const QString &name) const
{
    for (const Part &part : parts) {
        if (part.name == name && !part.fileName.isNull())
            return &part;
    }
    return nullptr;
}

TestServer::TestServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // Port 0 lets the system pick a free port; m_port keeps the one listen reports.
    m_port = listen(QHostAddress::LocalHost, 0);
}

TestServer::~TestServer() = default;

void TestServer::useSelfSignedCertificate()
{
    const auto read = [](const char *name) {
        QFile file(QString::fromUtf8(ZHITU_TEST_SUPPORT_DATA "/") + QLatin1StringView(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("test server: cannot read %s", qPrintable(file.fileName()));
        return file.readAll();
    };
    const QSslCertificate certificate(read("selfsigned.crt"));
    const QSslKey key(read("selfsigned.key"), QSsl::Ec);
    if (certificate.isNull() || key.isNull())
        qFatal("test server: the test key pair cannot be read");
    // Only servers that listen after the set-up speak HTTPS: a new port replaces the plain one.
    sslSetup(certificate, key);
    const QList<QTcpServer *> plain = servers();
    m_port = listen(QHostAddress::LocalHost, 0);
    for (QTcpServer *server : plain)
        server->close();
    m_tls = true;
}

QString TestServer::origin() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1"))
        .arg(m_port);
}

QString TestServer::baseUrl() const
{
    return origin() + QStringLiteral("/api/");
}

void TestServer::setReply(const QString &path, const Reply &reply)
{
    // Replaces any reply already set for the path.
    m_replies.insert(path, reply);
}

void TestServer::setJson(const QString &path, const QByteArray &json, int status)
{
    setReply(path, Reply {status, "application/json", json});
}

void TestServer::setJsonWhen(
    const QString &path, const QString &key, const QString &value, const QByteArray &json)
{
    // Entries are appended and the first match wins, so a later call with the same key and value
    // never overrides an earlier one.
    m_queryReplies[path].append({key, value, json});
}

const TestServer::Request &TestServer::last() const
{
    // A static object, so the returned reference stays valid when no request arrived.
    static const Request empty;
    return m_requests.isEmpty() ? empty : m_requests.constLast();
}

QList<TestServer::Request> TestServer::requestsTo(const QString &path) const
{
    QList<Request> to;
    std::copy_if(m_requests.cbegin(), m_requests.cend(), std::back_inserter(to),
        [&path](const Request &request) { return request.path == path; });
    return to;
}

QMap<QString, QString> TestServer::decodeForm(const QByteArray &body)
{
    QMap<QString, QString> fields;
    // Empty pieces are skipped, a piece without '=' gives a null value (left(-1) keeps all of it),
    // and a repeated key keeps its last value: "a=1&&b&a=3" gives a = "3", b null.
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        fields.insert(
            percentDecoded(pair.left(eq)), eq < 0 ? QString() : percentDecoded(pair.mid(eq + 1)));
    }
    return fields;
}

QList<TestServer::Part> TestServer::decodeMultipart(
    const QByteArray &contentType, const QByteArray &body)
{
    QList<Part> parts;
    const std::optional<QString> boundaryText = headerParameter(contentType, "boundary");
    // Without a boundary parameter no parts are found.
    if (!boundaryText || boundaryText->isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundaryText->toUtf8();
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype from = at + delimiter.size();
        // "--" right after a delimiter marks the closing one and ends the parts.
        if (body.mid(from, 2) == "--")
            break; // closing delimiter
        if (body.mid(from, 2) == "\r\n")
            from += 2;
        // A part ends at CRLF plus the next delimiter; without one the body is cut short and the
        // part is dropped.
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), from);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(from, next - from);
        // Headers end at the blank line; a part without one is all head and has empty data.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        const QByteArray head = split < 0 ? chunk : chunk.left(split);
        Part part;
        part.data = split < 0 ? QByteArray() : chunk.mid(split + 4);
        // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes.
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name").value_or(QString());
                if (const auto fileName = headerParameter(value, "filename"))
                    part.fileName = fileName->isNull() ? QStringLiteral("") : *fileName;
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        parts.append(part);
        // Skip the CRLF so that at points at the next delimiter itself.
        at = next + 2;
    }
    return parts;
}

bool TestServer::admit(QTcpSocket *socket)
{
    // A socket is counted once, on its first request, and every later request on it passes.
    if (m_open.contains(socket))
        return true;
    // A limit of 0 or less admits everything; a refused request is answered here and never
    // recorded.
    if (m_connectionLimit > 0 && m_open.size() >= m_connectionLimit) {
        ++m_refused;
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n");
        socket->flush();
        // Queued, so the disconnect happens only after control returns to the event loop.
        QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        return false;
    }
    m_open.insert(socket);
    m_peakOpen = std::max(m_peakOpen, int(m_open.size()));
    // Both signals remove the socket; removing one already gone changes nothing.
    const auto gone = [this, socket] { m_open.remove(socket); };
    connect(socket, &QAbstractSocket::disconnected, this, gone);
    connect(socket, &QObject::destroyed, this, gone);
    return true;
}

bool TestServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The idle check comes first, so a request lost to the idle close is not counted as a
    // connection either; returning true tells the base class the request was handled.
    if (lostToIdleClose(socket) || !admit(socket))
        return true;
    Request seen;
    seen.method = methodName(request.method());
    seen.path = request.url().path();
    seen.rawPath = request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    const QUrlQuery query(request.url());
    for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
        seen.query.insert(percentDecoded(key.toUtf8()), percentDecoded(value.toUtf8()));
    // Names are stored in lower case; for a repeated header the last value wins.
    for (const auto &[name, value] : request.headers())
        seen.headers.insert(name.toLower(), value);
    seen.body = request.body();
    const QByteArray contentType = seen.header("content-type");
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        seen.form = decodeForm(seen.body);
    } else if (contentType.startsWith("multipart/form-data")) {
        seen.parts = decodeMultipart(contentType, seen.body);
        // Only plain fields go into form; file parts are found through parts or file().
        for (const Part &part : std::as_const(seen.parts)) {
            if (part.fileName.isNull())
                seen.form.insert(part.name, QString::fromUtf8(part.data));
        }
    }
    m_requests.append(seen);

    // Drops and closes are checked after the request is recorded, so the test still sees it;
    // operator[] adds a zero count for paths never set.
    if (int &drops = m_drops[seen.path]; drops > 0) {
        --drops;
        // The start of an answer, then the connection goes: a client resends a request whose
        // connection closed before any answer, but never one whose answer broke off.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Content-Length: 100\r\n\r\n{");
        socket->flush();
        QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        return true;
    }
    if (int &closes = m_closes[seen.path]; closes > 0) {
        --closes;
        QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        return true;
    }
    // Counts down answered requests; the one arriving at zero is held itself, so
    // holdRepliesAfter(p, 2) answers two requests and holds the third.
    if (const auto after = m_holdAfter.find(seen.path); after != m_holdAfter.end()) {
        if (*after > 0) {
            --*after;
        } else {
            m_holdAfter.erase(after);
            m_holding.insert(seen.path);
        }
    }
    if (m_holding.contains(seen.path)) {
        // A responder cannot outlive its request: the answer is written by hand later.
        m_held.emplace_back(seen.path, QPointer<QTcpSocket>(socket));
        return true;
    }
    startIdle(socket); // every road below answers at once
    QHttpServerResponder responder = makeResponder(request, socket);
    if (!m_uploadPath.isEmpty() && seen.path == m_uploadPath && seen.method == "POST") {
        // The number follows the count of replies set, so with three replies already set the first
        // upload is served at "/chat/files/4".
        const QString served = QStringLiteral("/chat/files/%1").arg(m_replies.size() + 1);
        setReply(served, Reply {200, seen.header("content-type"), seen.body});
        QJsonObject answer;
        answer.insert(QStringLiteral("url"), QString(origin() + served));
        responder.write(QJsonDocument(answer).toJson(QJsonDocument::Compact),
            QByteArrayLiteral("application/json"), QHttpServerResponder::StatusCode::Ok);
        return true;
    }
    // Queued bodies are used first in, first out, always with status 200, before query matches and
    // the path's own reply.
    if (QList<QByteArray> &queued = m_queued[seen.path]; !queued.isEmpty()) {
        responder.write(queued.takeFirst(), QByteArrayLiteral("application/json"),
            QHttpServerResponder::StatusCode::Ok);
        return true;
    }
    for (const auto &[key, value, json] : m_queryReplies.value(seen.path)) {
        if (seen.query.contains(key) && seen.query.value(key) == value) {
            responder.write(
                json, QByteArrayLiteral("application/json"), QHttpServerResponder::StatusCode::Ok);
            return true;
        }
    }
    answer(seen.path, responder);
    return true;
}

void TestServer::queueJson(const QString &path, const QList<QByteArray> &jsons)
{
    m_queued[path] += jsons;
}

void TestServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void TestServer::answer(const QString &path, QHttpServerResponder &responder) const
{
    // A redirect wins over any reply set for the same path.
    if (const auto to = m_redirects.constFind(path); to != m_redirects.cend()) {
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Found);
        responder.writeHeader("Location", *to);
        responder.writeHeader("Content-Length", "0");
        responder.writeBody(QByteArray());
        return;
    }
    const auto it = m_replies.constFind(path);
    if (it == m_replies.cend()) {
        responder.write(QByteArrayLiteral("no reply set"), QByteArrayLiteral("text/plain"),
            QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    const auto status = static_cast<QHttpServerResponder::StatusCode>(it->status);
    const auto headers = m_replyHeaders.constFind(path);
    // write(body, type, status) sends only Content-Type, so extra headers, or leaving out
    // Content-Type, need the status line, headers and Content-Length written by hand.
    if (it->contentType.isEmpty() || headers != m_replyHeaders.cend()) {
        responder.writeStatusLine(status);
        if (!it->contentType.isEmpty())
            responder.writeHeader("Content-Type", it->contentType);
        if (headers != m_replyHeaders.cend()) {
            for (const auto &[name, value] : *headers)
                responder.writeHeader(name, value);
        }
        responder.writeHeader("Content-Length", QByteArray::number(it->body.size()));
        responder.writeBody(it->body);
    } else {
        responder.write(it->body, it->contentType, status);
    }
}

void TestServer::holdReplies(const QString &path)
{
    m_holding.insert(path);
}

void TestServer::releaseHeld(const QString &path)
{
    if (path.isEmpty())
        m_holding.clear();
    else
        m_holding.remove(path);
    // The list is taken whole and rebuilt, so requests that stay held keep their order; an empty
    // path stops holding every path.
    auto held = std::exchange(m_held, {});
    for (auto &[heldPath, socket] : held) {
        if (path.isEmpty() || heldPath == path)
            answerHeld(heldPath, socket);
        else
            m_held.emplace_back(heldPath, socket);
    }
}

// m_holding is left unchanged, so new requests to the path are still held.
void TestServer::releaseOldestHeld()
{
    if (m_held.empty())
        return;
    const auto [path, socket] = m_held.front();
    m_held.erase(m_held.begin());
    answerHeld(path, socket);
}

// Writes the response by hand with "Held" as its reason phrase; redirects and extra reply headers
// do not apply, and a path without a reply gets 404 "no reply set".
void TestServer::answerHeld(const QString &path, QTcpSocket *socket) const
{
    if (!socket)
        return; // the client went away
    const auto it = m_replies.constFind(path);
    const int status = it == m_replies.cend() ? 404 : it->status;
    const QByteArray body = it == m_replies.cend() ? QByteArrayLiteral("no reply set") : it->body;
    const QByteArray type = it == m_replies.cend() || it->contentType.isEmpty()
        ? QByteArrayLiteral("text/plain")
        : it->contentType;
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Held\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    startIdle(socket);
}

void TestServer::closeIdleConnections(std::chrono::milliseconds idle, std::chrono::milliseconds lag)
{
    // An idle time of zero or less turns the idle close off again.
    m_idleClose = idle;
    m_idleLag = lag;
}

void TestServer::startIdle(QTcpSocket *socket) const
{
    if (m_idleClose <= std::chrono::milliseconds::zero())
        return;
    // The timer is a child of the socket, so it is deleted with it; each answer restarts it and
    // records when the idle time began.
    auto *timer = socket->findChild<QTimer *>(QLatin1StringView(kIdleTimer));
    if (!timer) {
        timer = new QTimer(socket);
        timer->setObjectName(QLatin1StringView(kIdleTimer));
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
    }
    socket->setProperty(kIdleSince, steadyMs());
    timer->start(m_idleClose);
}

bool TestServer::lostToIdleClose(QTcpSocket *socket) const
{
    auto *timer = socket->findChild<QTimer *>(QLatin1StringView(kIdleTimer));
    // A stopped timer means the previous request stopped it and this one is not idle.
    if (!timer || !timer->isActive())
        return false; // a new connection, or one still busy with a request
    // Stopped so the connection is not closed while this request is handled; answering it starts
    // the timer again.
    timer->stop();
    const qint64 idleFor = steadyMs() - socket->property(kIdleSince).toLongLong();
    // With idle 1000 ms and lag 40 ms, a request 950 ms after the last answer is served, one 970
    // ms after it is lost.
    if (idleFor < (m_idleClose - m_idleLag).count())
        return false;
    // Closed as idle while the request was on its way: the server never read it.
    QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
    return true;
}
