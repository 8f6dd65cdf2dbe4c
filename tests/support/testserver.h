#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerResponder>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

// A local HTTP server for tests: listens on 127.0.0.1 at a random port, answers each path with
// the reply a test set for it, and records every request that arrived, with its query, form
// fields, multipart parts and headers decoded, so a test can check what a client really sent.
//
//   TestServer server;
//   server.setJson(u"/api/sign_in"_s, R"({"ret":0,"user_info":{"id":"7"}})");
//   ... run the client against server.baseUrl() ...
//   QCOMPARE(server.last().form.value(u"login_name"_s), u"amy"_s);
class TestServer final : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestServer)
public:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json"; // empty: no Content-Type header
        QByteArray body;
    };

    struct Part
    {
        QString name;
        QString fileName; // null for a plain form field
        QByteArray contentType;
        QByteArray data;
    };

    struct Request
    {
        QByteArray method; // "GET", "POST", "DELETE", ...
        QString path; // decoded, e.g. "/api/sign_in"
        QByteArray rawPath; // as it came, still percent-encoded, query included
        QMap<QString, QString> query;
        QMap<QString, QString> form; // urlencoded body fields, or the plain multipart fields
        QList<Part> parts; // every multipart part in order (fields and files)
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        const Part *file(const QString &name) const;
    };

    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    // From now on the server speaks HTTPS, on a new port, with a self-signed certificate for
    // 127.0.0.1 (a test-only key pair in data/), which default trust evaluation refuses.
    void useSelfSignedCertificate();

    quint16 port() const { return m_port; }
    QString origin() const; // "http://127.0.0.1:PORT" ("https://" once it speaks HTTPS)
    QString baseUrl() const; // origin() + "/api/"

    // The reply for `path` (decoded path without query). Paths without one answer 404.
    void setReply(const QString &path, const Reply &reply);
    void setJson(const QString &path, const QByteArray &json, int status = 200);
    // Requests to `path` whose query has `key` = `value` get `json` instead of the path's reply
    // (a list endpoint that answers by a filter, such as "order_status").
    void setJsonWhen(
        const QString &path, const QString &key, const QString &value, const QByteArray &json);
    void clearReplies()
    {
        m_replies.clear();
        m_queryReplies.clear();
        m_redirects.clear();
        m_replyHeaders.clear();
    }
    // Replies to `path` also carry the header `name: value` (a "Set-Cookie", say).
    void addReplyHeader(const QString &path, const QByteArray &name, const QByteArray &value)
    {
        m_replyHeaders[path].append({name, value});
    }
    // Answers `path` with a 302 whose "Location" is `location`.
    void setRedirect(const QString &path, const QByteArray &location)
    {
        m_redirects.insert(path, location);
    }
    // Takes file uploads at `path` (a POST of the raw bytes, as the chat's attachments go): each
    // is served from then on at "/chat/files/<n>" with the type it was sent with, and the reply
    // is {"url": "<that address>"}.
    void acceptUploads(const QString &path = QStringLiteral("/chat/upload"))
    {
        m_uploadPath = path;
    }

    // Holds the answers to `path`: its requests are recorded at once but answered only by
    // releaseHeld(), with the reply set for the path by then (a reply still on its way).
    void holdReplies(const QString &path);
    // The same once `answered` more requests to `path` have been answered as usual.
    void holdRepliesAfter(const QString &path, int answered) { m_holdAfter[path] = answered; }
    // Answers the held requests (of `path`, or all when empty) and stops holding their paths.
    void releaseHeld(const QString &path = {});
    // Answers the request held longest and keeps holding: exactly one connection frees.
    void releaseOldestHeld();
    int heldCount() const { return int(m_held.size()); }

    // The next `count` requests to `path` are recorded (the server acts on them) but their
    // answer breaks off after its first bytes: a reply lost on its way back.
    void dropReplies(const QString &path, int count = 1) { m_drops[path] += count; }
    // The next `count` requests to `path` are recorded (the server acts on them), then the
    // connection closes before a byte of the answer: a server that crashed or a proxy that gave
    // up. Qt's HTTP layer sends such a request again by itself unless it cannot.
    void closeBeforeReply(const QString &path, int count = 1) { m_closes[path] += count; }
    // The next requests to `path` take these replies in turn, before the one set for the path
    // (a server that fails some of them).
    void queueJson(const QString &path, const QList<QByteArray> &jsons);

    // From now on a connection that has been idle for `idle` since its last answer is closed, as
    // servers close kept-alive connections. A request that arrives less than `lag` before that
    // close crossed it on the way, as it would on a link whose round trip takes `lag` (loopback
    // has none): it is lost with the connection, neither recorded nor answered.
    void closeIdleConnections(std::chrono::milliseconds idle,
        std::chrono::milliseconds lag = std::chrono::milliseconds(40));

    // From now on at most `max` connections are served at a time, as a server limiting its
    // connections per client does: a request on one more is refused with a 503 (not recorded)
    // and its connection closed.
    void limitConnections(int max) { m_connectionLimit = max; }
    // Connections that carried a request and are still open; the most there were at a time;
    // the requests refused for the limit.
    int openConnections() const { return int(m_open.size()); }
    int peakConnections() const { return m_peakOpen; }
    int refusedCount() const { return m_refused; }

    const QList<Request> &requests() const { return m_requests; }
    // The requests to `path` in the order they arrived. Requests that leave on different
    // connections reach the server in either order: a test finds each by its path.
    QList<Request> requestsTo(const QString &path) const;
    const Request &last() const; // the most recent request (an empty one when none arrived)
    int count() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }

    // Decoders, public for the demo server and for tests of the decoders themselves.
    static QMap<QString, QString> decodeForm(const QByteArray &body);
    static QList<Part> decodeMultipart(const QByteArray &contentType, const QByteArray &body);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answer(const QString &path, QHttpServerResponder &responder) const;
    // Writes the reply set for `path` straight to a held connection.
    void answerHeld(const QString &path, QTcpSocket *socket) const;
    // Counts the connection of a request; false when the limit refuses it.
    bool admit(QTcpSocket *socket);
    // The idle close: a connection answered goes idle; a request on it ends that, or is lost.
    void startIdle(QTcpSocket *socket) const;
    bool lostToIdleClose(QTcpSocket *socket) const;

    quint16 m_port = 0;
    QSet<QString> m_holding;
    QHash<QString, int> m_holdAfter;
    QHash<QString, int> m_drops;
    QHash<QString, int> m_closes;
    QHash<QString, QList<QByteArray>> m_queued;
    // Held requests: the path and the connection the answer goes to later.
    std::vector<std::pair<QString, QPointer<QTcpSocket>>> m_held;
    bool m_tls = false;
    QHash<QString, Reply> m_replies;
    // Path -> (query key, value, reply), the first match winning.
    QHash<QString, QList<std::tuple<QString, QString, QByteArray>>> m_queryReplies;
    QHash<QString, QByteArray> m_redirects;
    QHash<QString, QList<std::pair<QByteArray, QByteArray>>> m_replyHeaders;
    QSet<const QObject *> m_open;
    int m_peakOpen = 0;
    int m_connectionLimit = 0; // 0: no limit
    int m_refused = 0;
    QString m_uploadPath;
    QList<Request> m_requests;
    std::chrono::milliseconds m_idleClose {0};
    std::chrono::milliseconds m_idleLag {0};
};
