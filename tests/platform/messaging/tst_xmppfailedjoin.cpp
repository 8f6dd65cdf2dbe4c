// A room join the learner was told had failed, against a real server (prosody on 127.0.0.1)
// behind a relay: the join went into a link that died without a word, and once the link is back
// the learner is in no room behind that answer, whether the room screen was closed or stayed
// open. Opening the room again joins it.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using App = ChatTestApp;

class TestXmppFailedJoin : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    // Joins the room as the room screen does: the client receives the answer, which is noted,
    // and a screen closed before the room let the learner in leaves it again.
    static void openRoom(
        App &app, const QString &room, QObject *screen, QList<MessagingError> &answers)
    {
        MessagingClient *chat = app.client.get();
        const QPointer<QObject> open(screen);
        chat->joinChatroom(
            room, chat, [chat, room, open, &answers](const QString &, const MessagingError &e) {
                answers << e;
                if (!open && !e) {
                    chat->leaveChatroom(room);
                    chat->deleteConversation(room, true);
                }
            });
    }

    // Customer service says `text` in the room; whether the server took it.
    bool say(App &service, const QString &kefu, const QString &room, const QString &text)
    {
        const MessagePtr said = ChatMessage::create(room, kefu, room, MessageBody::textBody(text));
        said->chatType = ChatType::ChatRoom;
        std::optional<MessagingError> answer;
        service.client->sendMessage(
            said, this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
            && answer->ok();
    }

    // How many times, by customer service's reports, `nick` came into the room, less the times
    // it went.
    static int presence(const QSignalSpy &came, const QSignalSpy &went, const QString &nick)
    {
        int in = 0;
        for (const QList<QVariant> &report : came)
            in += report.at(1).toString() == nick ? 1 : 0;
        for (const QList<QVariant> &report : went)
            in -= report.at(1).toString() == nick ? 1 : 0;
        return in;
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

    // The learner opens the room while the link is dead (the server gets the join, or nothing),
    // the link is given up and none comes back within the join's time: the learner is told the
    // join failed, once. The room screen is closed before that, after it, or left open. When
    // the link comes back (the stream resumed, or a new one), the room is not asked again; a
    // server that let the learner in meanwhile keeps the resumed stream in the room, which
    // leaves it. Nothing of the room is stored or reported, and customer service, in the room,
    // no longer sees the learner there. Opening the room again joins it, once.
    void aJoinToldFailedLeavesNoJoinBehind_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("serverGotJoin");
        QTest::addColumn<bool>("newStream"); // the server no longer knows the old stream
        QTest::addColumn<QString>("screen"); // "before", "after" (closed then) or "open"
        QTest::newRow("never got, resumed, screen closed before the failure")
            << u"f1"_s << false << false << u"before"_s;
        QTest::newRow("never got, resumed, screen closed after the failure")
            << u"f2"_s << false << false << u"after"_s;
        QTest::newRow("never got, resumed, screen open") << u"f3"_s << false << false << u"open"_s;
        QTest::newRow("never got, a new stream, screen open")
            << u"f4"_s << false << true << u"open"_s;
        QTest::newRow("let in, resumed, screen closed before the failure")
            << u"f5"_s << true << false << u"before"_s;
        QTest::newRow("let in, resumed, screen closed after the failure")
            << u"f6"_s << true << false << u"after"_s;
        QTest::newRow("let in, resumed, screen open") << u"f7"_s << true << false << u"open"_s;
    }

    void aJoinToldFailedLeavesNoJoinBehind()
    {
        QFETCH(QString, tag);
        QFETCH(bool, serverGotJoin);
        QFETCH(bool, newStream);
        QFETCH(QString, screen);
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString room = u"hall_"_s + tag;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        app.start(m_prosody.sessionConfig(proxy.port(), true));
        service.start(m_prosody.sessionConfig(m_prosody.port(), false));
        QCOMPARE(app.login(amy), MessagingError());
        QCOMPARE(service.login(kefu), MessagingError());
        // Customer service is in the room, which holds a text from before.
        QSignalSpy came(service.client.get(), &MessagingClient::chatroomUserJoined);
        QSignalSpy went(service.client.get(), &MessagingClient::chatroomUserLeft);
        QList<MessagingError> serviceJoined;
        openRoom(service, room, service.client.get(), serviceJoined);
        QTRY_COMPARE_WITH_TIMEOUT(serviceJoined.size(), 1, TestWaits::kHangMs);
        QCOMPARE(serviceJoined.first(), MessagingError());
        QVERIFY(say(service, kefu, room, u"早先的话"_s));
        QVERIFY(app.roundTrip()); // the server has answered that the stream can be resumed

        // The link dies without a word while the learner opens the room.
        const QByteArray toRoom = QString(u"to=\""_s + room + u'@').toUtf8();
        bool joinWritten = false;
        proxy.setSwallowReplies(true);
        proxy.setClientFilter([&](const QByteArray &data) {
            joinWritten = joinWritten || data.contains(toRoom);
            return serverGotJoin ? data : QByteArray();
        });
        QSignalSpy rooms(app.client.get(), &MessagingClient::groupListChanged);
        auto roomScreen = std::make_unique<QObject>();
        QList<MessagingError> answers;
        openRoom(app, room, roomScreen.get(), answers);
        QTRY_VERIFY_WITH_TIMEOUT(joinWritten, TestWaits::kHangMs);
        if (serverGotJoin)
            QTRY_COMPARE_WITH_TIMEOUT(presence(came, went, amy), 1, TestWaits::kHangMs);
        Clock::advance(std::chrono::seconds(16));
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        const qint64 givenUpAt = Clock::nowMSecs();

        // No link comes back in the join's time: the learner is told.
        proxy.setCloseNewConnections(true);
        if (screen == u"before")
            roomScreen.reset();
        const int refusedBefore = proxy.accepted();
        Clock::advance(std::chrono::seconds(14));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() > refusedBefore, TestWaits::kHangMs);
        QVERIFY(answers.isEmpty());
        Clock::advance(std::chrono::seconds(2));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
        QCOMPARE(answers.first().code, MessagingError::ServerUnreachable);
        QVERIFY(Clock::nowMSecs() - givenUpAt <= 20'000);
        if (screen == u"after")
            roomScreen.reset();

        // The link comes back.
        QSignalSpy occupants(app.client.get(), &MessagingClient::chatroomUserJoined);
        int joinsAsked = 0; // a join asks the room for its history; a leave does not
        proxy.setCloseNewConnections(false);
        proxy.setClientFilter([&](const QByteArray &data) {
            joinsAsked += int(data.count("<history"));
            return newStream ? QByteArray(data).replace("previd=\"", "previd=\"gone") : data;
        });
        QByteArray resumption; // the server's answer to the app's resumption
        proxy.setServerFilter([&](int, const QByteArray &data) {
            if (data.contains("<resumed") || data.contains("<failed"))
                resumption = data.contains("<resumed") ? "resumed" : "failed";
            return data;
        });
        proxy.setSwallowReplies(false);
        app.client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QCOMPARE(resumption, newStream ? "failed" : "resumed");
        QVERIFY(app.roundTrip());
        // A text said in the room afterwards reaches whoever is in it.
        QVERIFY(say(service, kefu, room, u"后来的话"_s));
        Clock::advance(std::chrono::seconds(16));
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(joinsAsked, 0);
        QCOMPARE(rooms.size(), 0);
        QVERIFY(occupants.isEmpty());
        QVERIFY(app.received.isEmpty());
        QVERIFY(app.client->loadMessages(room, {}, 10).isEmpty());
        QCOMPARE(presence(came, went, amy), 0);

        // The learner opens the room again: joined, once.
        roomScreen = std::make_unique<QObject>();
        openRoom(app, room, roomScreen.get(), answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kHangMs);
        QCOMPARE(answers.last(), MessagingError());
        QVERIFY(say(service, kefu, room, u"再来的话"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(app.received.cbegin(), app.received.cend(),
                [](const MessagePtr &m) { return m->body.text == u"再来的话"_s; }),
            TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QCOMPARE(answers.size(), 2);
        QCOMPARE(joinsAsked, 1);
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(presence(came, went, amy), 1);
        for (const MessagePtr &m : std::as_const(app.received))
            QCOMPARE(m->conversationId, room);
    }
};

QTEST_GUILESS_MAIN(TestXmppFailedJoin)
#include "tst_xmppfailedjoin.moc"
