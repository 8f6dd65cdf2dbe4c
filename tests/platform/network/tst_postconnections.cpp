// The connections POSTs leave on: reused only while freshly used, closed when idle, never
// disturbing a POST on its way.
#include "platform/network/postconnections.h"
#include "support/testserver.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Sends one POST and deletes its reply once it finished, as every caller does; `done` is set to
// whether it went through.
QNetworkReply *send(PostConnections &posts, const QString &url, std::optional<bool> &done)
{
    done.reset();
    QNetworkReply *reply = posts.post(QNetworkRequest(QUrl(url)), "a=1");
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &done] {
        done = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
    });
    return reply;
}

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
            QTRY_VERIFY(done.has_value());
            QVERIFY(*done);
            QCOMPARE(posts.managerCount(), 1);
        }
        send(posts, other.origin() + u"/p"_s, done);
        QTRY_VERIFY(done.has_value());
        QVERIFY(*done);
        QCOMPARE(posts.managerCount(), 2);
        QTRY_COMPARE(posts.managerCount(), 0);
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
        QTRY_COMPARE(server.heldCount(), 1);
        std::optional<bool> quick;
        send(posts, server.origin() + u"/quick"_s, quick);
        QTRY_VERIFY(quick.has_value());
        QVERIFY(*quick);
        QCOMPARE(posts.managerCount(), 2);
        QTRY_COMPARE(posts.managerCount(), 1); // the quick one's connection closed as idle
        QVERIFY(!slow.has_value());
        QByteArray body;
        QObject::connect(
            held, &QNetworkReply::readyRead, held, [&body, held] { body += held->readAll(); });
        server.releaseHeld();
        QTRY_VERIFY(slow.has_value());
        QVERIFY(*slow);
        QCOMPARE(body, R"({"slow":1})");
        QCOMPARE(server.count(), 2);
    }
};

QTEST_MAIN(TstPostConnections)
#include "tst_postconnections.moc"
