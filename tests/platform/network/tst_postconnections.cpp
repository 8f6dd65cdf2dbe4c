// The connections POSTs leave on: reused only while freshly used, closed when idle, never
// disturbing a POST on its way, a few per server with the rest waiting their turn (the learner's
// own requests before background work), one cookie jar for all.
#include "platform/network/postconnections.h"
#include "support/processusage.h"
#include "support/tcpproxy.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QNetworkRequest formRequest(const QString &url)
{
    QNetworkRequest request {QUrl(url)};
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

// Sends one POST and deletes its reply once it finished, as every caller does; `done` is set to
// whether it went through.
QNetworkReply *send(PostConnections &posts, const QString &url, std::optional<bool> &done,
    PostConnections::Kind kind = PostConnections::Kind::Learner)
{
    done.reset();
    QNetworkReply *reply = posts.post(formRequest(url), "a=1", kind);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &done] {
        done = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
    });
    return reply;
}

struct Burst
{
    int finished = 0;
    int failed = 0; // did not go through
    int mostManagers = 0; // managers open when one finished, at most
};

// Sends `count` POSTs to `url` with the bodies "n=0", "n=1", ..., each deleted once finished.
void burst(PostConnections &posts, const QString &url, int count, Burst &seen,
    PostConnections::Kind kind = PostConnections::Kind::Learner)
{
    for (int i = 0; i < count; ++i) {
        QNetworkReply *reply = posts.post(formRequest(url), "n=" + QByteArray::number(i), kind);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &seen, &posts] {
            ++seen.finished;
            seen.failed += reply->error() != QNetworkReply::NoError
                || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200;
            seen.mostManagers = std::max(seen.mostManagers, posts.managerCount());
            reply->deleteLater();
        });
    }
}

// The cookies a request carried, sorted.
QList<QByteArray> cookiesOf(const TestServer::Request &request)
{
    QList<QByteArray> cookies = request.header("cookie").split(';');
    for (QByteArray &cookie : cookies)
        cookie = cookie.trimmed();
    std::sort(cookies.begin(), cookies.end());
    return cookies;
}

// An HTTP server on a thread of its own, so that requests arrive while the test's main thread
// is busy: it answers every request at once with an empty JSON object and counts the requests.
class ServerOnItsOwnThread
{
public:
    ServerOnItsOwnThread()
        : m_context(new QObject)
    {
        m_context->moveToThread(&m_thread);
        // Its objects go on its own thread, as it ends.
        QObject::connect(
            &m_thread, &QThread::finished, m_context, [context = m_context] { delete context; },
            Qt::DirectConnection);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }

    ~ServerOnItsOwnThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    QString url() const { return u"http://127.0.0.1:%1/p"_s.arg(m_port); }

    // Waits until `count` requests in all have arrived, or `limit` has passed; answers whether
    // they have.
    bool waitForRequests(int count, std::chrono::milliseconds limit)
    {
        if (!m_arrived.tryAcquire(count, int(limit.count())))
            return false;
        m_arrived.release(count);
        return true;
    }

private:
    void listen()
    {
        auto *server = new QTcpServer(m_context);
        server->listen(QHostAddress::LocalHost);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket, pending = QByteArray()]() mutable {
                        pending += socket->readAll();
                        answerComplete(socket, pending);
                    });
            }
        });
    }

    // Answers each whole request at the front of `pending` and takes it out.
    void answerComplete(QTcpSocket *socket, QByteArray &pending)
    {
        for (;;) {
            const qsizetype headerEnd = pending.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            qsizetype length = 0;
            for (const QByteArray &line : pending.left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (pending.size() < headerEnd + 4 + length)
                return;
            pending.remove(0, headerEnd + 4 + length);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 2\r\n\r\n{}");
            m_arrived.release();
        }
    }

    QThread m_thread;
    QObject *m_context; // lives on m_thread
    quint16 m_port = 0;
    QSemaphore m_arrived;
};

} // namespace

class TstPostConnections final : public QObject
{
    Q_OBJECT

private slots:
    // POSTs that follow each other at once share a connection; one to another server does not
    // take it; once idle, every connection closes.
    void freshConnectionsAreSharedThenClosed()
    {
        TestServer one;
        TestServer other;
        one.setJson(u"/p"_s, "{}");
        other.setJson(u"/p"_s, "{}");
        PostConnections posts;
        std::optional<bool> done;
        for (int i = 0; i < 3; ++i) {
            send(posts, one.origin() + u"/p"_s, done);
            QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), TestWaits::kTryMs);
            QVERIFY(*done);
            QCOMPARE(posts.managerCount(), 1);
        }
        send(posts, other.origin() + u"/p"_s, done);
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), TestWaits::kTryMs);
        QVERIFY(*done);
        QCOMPARE(posts.managerCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(posts.managerCount(), 0, TestWaits::kTryMs);
        QCOMPARE(one.count() + other.count(), 4);
    }

    // A POST that waits for its answer keeps its connection to itself, and closing the idle
    // ones around it does not touch it.
    void postOnItsWayIsLeftAlone()
    {
        TestServer server;
        server.setJson(u"/slow"_s, R"({"slow":1})");
        server.setJson(u"/quick"_s, "{}");
        server.holdReplies(u"/slow"_s);
        PostConnections posts;
        std::optional<bool> slow;
        QNetworkReply *held = send(posts, server.origin() + u"/slow"_s, slow);
        QTRY_COMPARE_WITH_TIMEOUT(server.heldCount(), 1, TestWaits::kTryMs);
        std::optional<bool> quick;
        send(posts, server.origin() + u"/quick"_s, quick);
        QTRY_VERIFY_WITH_TIMEOUT(quick.has_value(), TestWaits::kTryMs);
        QVERIFY(*quick);
        QCOMPARE(posts.managerCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(posts.managerCount(), 1,
            TestWaits::kTryMs); // the quick one's connection closed as idle
        QVERIFY(!slow.has_value());
        QByteArray body;
        QObject::connect(
            held, &QNetworkReply::readyRead, held, [&body, held] { body += held->readAll(); });
        server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(slow.has_value(), TestWaits::kTryMs);
        QVERIFY(*slow);
        QCOMPARE(body, R"({"slow":1})");
        QCOMPARE(server.count(), 2);
    }

    // When a connection frees, the POST waiting for it leaves at once, while the main thread
    // still works on the answer that freed it (here: waits for the server to see the next
    // POST). Qt starts a request from a queued call; left queued, it would wait for the main
    // thread to get round to it. The POSTs have no body, which Qt would ask the main thread for.
    void waitingPostLeavesWhileTheMainThreadIsBusy()
    {
        ServerOnItsOwnThread server;
        PostConnections posts;
        constexpr int kPosts = PostConnections::kPerOrigin + 1;
        std::optional<bool> allArrived;
        int finished = 0;
        for (int i = 0; i < kPosts; ++i) {
            QNetworkReply *reply = posts.post(formRequest(server.url()), QByteArray());
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                ++finished;
                if (!allArrived)
                    allArrived = server.waitForRequests(kPosts, std::chrono::seconds(30));
                reply->deleteLater();
            });
        }
        QCOMPARE(posts.waitingCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished, kPosts, 60000);
        QVERIFY(allArrived.value_or(false));
    }

    // A thousand POSTs at once to a server that refuses a client more than 20 connections: each
    // arrives once, on a few connections that each take the next waiting POST as they free, and
    // the threads and descriptors they hold do not grow with the number of POSTs (past the
    // lowered limit of open files the process would abort).
    void burstStaysOnAFewConnections()
    {
        constexpr int kPosts = 1000;
        TestServer server;
        server.setJson(u"/p"_s, "{}");
        server.limitConnections(20);
        const ProcessUsage::OpenFileLimit limit(256);
        const int threadsBefore = ProcessUsage::threads();
        const int filesBefore = ProcessUsage::openFiles();
        PostConnections posts;
        Burst seen;
        ProcessUsage::Peak peak;
        burst(posts, server.origin() + u"/p"_s, kPosts, seen);
        QCOMPARE(posts.waitingCount(), kPosts - PostConnections::kPerOrigin);
        QTRY_COMPARE_WITH_TIMEOUT(seen.finished, kPosts, 60000);
        peak.sample();
        QCOMPARE(seen.failed, 0);
        QCOMPARE(server.refusedCount(), 0);
        QCOMPARE(server.count(), kPosts);
        QSet<QString> bodies;
        for (const auto &request : server.requests())
            bodies.insert(request.form.value(u"n"_s));
        QCOMPARE(bodies.size(), kPosts);
        QCOMPARE(server.peakConnections(), PostConnections::kPerOrigin);
        QCOMPARE(seen.mostManagers, PostConnections::kPerOrigin);
        // A thread per connection; a socket at each end and the thread's wake-up per connection.
        QCOMPARE_LE(peak.threads(), threadsBefore + PostConnections::kPerOrigin + 2);
        QCOMPARE_LE(peak.openFiles(), filesBefore + 4 * PostConnections::kPerOrigin + 4);
        QTRY_COMPARE_WITH_TIMEOUT(posts.managerCount(), 0, TestWaits::kTryMs);
    }

    // A burst keeps its connections: each takes the next waiting POST as it frees, so a thousand
    // POSTs open no more connections than may be open at once (not one for every second POST),
    // whether they are the learner's or background work.
    void burstReusesItsConnections_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("the learner's") << false;
        QTest::newRow("background") << true;
    }
    void burstReusesItsConnections()
    {
        QFETCH(bool, background);
        const int lanes = PostConnections::kPerOrigin;
        constexpr int kPosts = 1000;
        TestServer server;
        server.setJson(u"/p"_s, "{}");
        TcpProxy counting(u"127.0.0.1"_s, server.port());
        PostConnections posts;
        Burst seen;
        burst(posts, u"http://127.0.0.1:%1/p"_s.arg(counting.port()), kPosts, seen,
            background ? PostConnections::Kind::Background : PostConnections::Kind::Learner);
        QTRY_COMPARE_WITH_TIMEOUT(seen.finished, kPosts, 60000);
        QCOMPARE(seen.failed, 0);
        QCOMPARE(server.count(), kPosts);
        QCOMPARE(seen.mostManagers, lanes);
        // One more at most for a connection that closed as idle while a busy machine stalled.
        QCOMPARE_GE(counting.accepted(), lanes);
        QCOMPARE_LE(counting.accepted(), lanes + 1);
    }

    // A freed connection goes to the learner's waiting requests before background work, each
    // kind in the order it came: behind any number of slow uploads, a request of the learner's
    // waits for one of them at most.
    void learnersRequestsGoBeforeBackgroundWork()
    {
        constexpr int kUploads = 60;
        const int kHeldUploads = PostConnections::kPerOrigin;
        TestServer server;
        server.setJson(u"/own"_s, "{}");
        server.holdReplies(u"/own"_s);
        for (int i = 0; i < kUploads; ++i) {
            const QString path = u"/up/%1"_s.arg(i);
            server.setJson(path, "{}");
            if (i < kHeldUploads)
                server.holdReplies(path);
        }
        // Declared before the connections, whose end may still report to them.
        std::vector<std::optional<bool>> uploads(kUploads);
        std::optional<bool> first, second, third;
        PostConnections posts;
        for (int i = 0; i < kUploads; ++i) {
            send(posts, server.origin() + u"/up/%1"_s.arg(i), uploads[size_t(i)],
                PostConnections::Kind::Background);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.heldCount(), kHeldUploads, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(server.count(), kHeldUploads);

        send(posts, server.origin() + u"/own?first"_s, first);
        send(posts, server.origin() + u"/own?second"_s, second);
        send(posts, server.origin() + u"/own?third"_s, third);
        QTest::qWait(50);
        QCOMPARE(server.count(), kHeldUploads); // every connection is busy

        const QByteArray learners[] = {"/own?first", "/own?second", "/own?third"};
        for (int i = 0; i < 3; ++i) {
            server.releaseHeld(u"/up/%1"_s.arg(i));
            QTRY_COMPARE_WITH_TIMEOUT(server.count(), kHeldUploads + i + 1, TestWaits::kTryMs);
            QCOMPARE(server.last().rawPath, learners[i]);
        }
        // The waiting uploads then go in the order they came, on the one connection freed next.
        server.releaseHeld(u"/up/3"_s);
        QTRY_COMPARE_WITH_TIMEOUT(server.count(), kUploads + 3, TestWaits::kHangMs);
        for (int i = kHeldUploads; i < kUploads; ++i)
            QCOMPARE(server.requests().at(i + 3).path, u"/up/%1"_s.arg(i));
        server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(uploads.cbegin(), uploads.cend(),
                                     [](const auto &done) { return done.has_value() && *done; }),
            TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(first && second && third, TestWaits::kTryMs);
        QVERIFY(*first && *second && *third);
        QCOMPARE(server.peakConnections(), PostConnections::kPerOrigin);
    }

    // Waiting POSTs leave in the order they came, each on the connection that has just freed; one
    // aborted or deleted while it waits never leaves, and its caller hears of the abort once.
    void waitingPostsTakeFreedConnectionsInOrder()
    {
        TestServer server;
        server.setJson(u"/p"_s, "{}");
        PostConnections posts;
        std::vector<std::optional<bool>> held(PostConnections::kPerOrigin);
        for (int i = 0; i < PostConnections::kPerOrigin; ++i) {
            const QString path = u"/h%1"_s.arg(i);
            server.setJson(path, "{}");
            server.holdReplies(path);
            send(posts, server.origin() + path, held[size_t(i)]);
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            server.heldCount(), PostConnections::kPerOrigin, TestWaits::kTryMs);
        std::optional<bool> first, aborted, deleted, second;
        send(posts, server.origin() + u"/p?first"_s, first);
        QNetworkReply *toAbort = send(posts, server.origin() + u"/p?aborted"_s, aborted);
        int abortedFinished = 0;
        QObject::connect(
            toAbort, &QNetworkReply::finished, toAbort, [&abortedFinished] { ++abortedFinished; });
        delete send(posts, server.origin() + u"/p?deleted"_s, deleted);
        send(posts, server.origin() + u"/p?second"_s, second);
        QCOMPARE(posts.waitingCount(), 3);
        toAbort->abort();
        QVERIFY(aborted.has_value() && !*aborted);
        QCOMPARE(toAbort->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(posts.waitingCount(), 2);
        QTest::qWait(50);
        QCOMPARE(server.count(), PostConnections::kPerOrigin);

        server.releaseHeld(u"/h3"_s);
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), TestWaits::kTryMs);
        QVERIFY(*first);
        QCOMPARE(server.requests().at(PostConnections::kPerOrigin).rawPath, "/p?first");
        server.releaseHeld(u"/h0"_s);
        QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), TestWaits::kTryMs);
        QVERIFY(*second);
        QCOMPARE(server.requests().at(PostConnections::kPerOrigin + 1).rawPath, "/p?second");
        server.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(held.cbegin(), held.cend(),
                                     [](const auto &done) { return done.has_value() && *done; }),
            TestWaits::kTryMs);
        QCOMPARE(server.count(), PostConnections::kPerOrigin + 2);
        QCOMPARE(server.peakConnections(), PostConnections::kPerOrigin);
        QCOMPARE(abortedFinished, 1);
        QVERIFY(!deleted.has_value());
    }

    // Every connection keeps its cookies in the jar it was given, which stays its owner's: a
    // cookie set on one POST goes with a POST on a later connection and with the owner's own
    // requests, and one the owner had goes with the POSTs.
    void connectionsShareTheGivenCookieJar()
    {
        TestServer server;
        server.setJson(u"/p"_s, "{}");
        server.setJson(u"/login"_s, "{}");
        server.addReplyHeader(u"/login"_s, "Set-Cookie", "sid=abc; Path=/");
        QNetworkAccessManager shared;
        QNetworkCookieJar *jar = shared.cookieJar();
        jar->insertCookie([] {
            QNetworkCookie cookie("theme", "dark");
            cookie.setDomain(u"127.0.0.1"_s);
            cookie.setPath(u"/"_s);
            return cookie;
        }());
        auto posts = std::make_unique<PostConnections>(nullptr, jar);
        std::optional<bool> done;
        send(*posts, server.origin() + u"/login"_s, done);
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), TestWaits::kTryMs);
        QCOMPARE(cookiesOf(server.last()), QList<QByteArray> {"theme=dark"});
        QTRY_COMPARE_WITH_TIMEOUT(
            posts->managerCount(), 0, TestWaits::kTryMs); // the next POST goes on a new connection
        send(*posts, server.origin() + u"/p"_s, done);
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), TestWaits::kTryMs);
        const QList<QByteArray> both {"sid=abc", "theme=dark"};
        QCOMPARE(cookiesOf(server.last()), both);
        QNetworkReply *get = shared.get(QNetworkRequest(QUrl(server.origin() + u"/p"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(get->isFinished(), TestWaits::kTryMs);
        delete get;
        QCOMPARE(cookiesOf(server.last()), both);

        QObject *const owner = &shared;
        QCOMPARE(jar->parent(), owner);
        posts.reset();
        QCOMPARE(shared.cookieJar(), jar); // still there, still the owner's
        QCOMPARE(jar->parent(), owner);
    }
};

QTEST_MAIN(TstPostConnections)
#include "tst_postconnections.moc"
