// A room join the learner was told had failed, against a real server (prosody on 127.0.0.1)
// behind a relay: the learner's membership stays what it was before that join. A join that went
// into a link that died without a word leaves no room behind it once the link is back, whether
// the room screen was closed or stayed open, and opening the room again joins it; a room the
// learner was in stays the learner's. The room's late answers to a join and a leave undo no
// join asked after them.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QPointer>
#include <QRegularExpression>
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

    // Starts and signs in the learner's app, through `proxy` (quick to give up a silent link),
    // and customer service's, straight to the server; customer service then joins `room`.
    // Whether all of it went through.
    bool signInWithServiceInRoom(App &app, TcpProxy &proxy, const QString &amy, App &service,
        const QString &kefu, const QString &room)
    {
        app.start(m_prosody.sessionConfig(proxy.port(), true));
        service.start(m_prosody.sessionConfig(m_prosody.port(), false));
        if (!app.login(amy).ok() || !service.login(kefu).ok())
            return false;
        QList<MessagingError> joined;
        openRoom(service, room, service.client.get(), joined);
        return QTest::qWaitFor([&] { return !joined.isEmpty(); }, TestWaits::kHangMs)
            && joined.first().ok();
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

    // The link the learner's join went into is noticed dead and given up, and no new one comes
    // in the join's time (the relay closes every new connection): the learner is told the join
    // failed, once, a network failure within 20 s of giving the link up. `givenUp` runs as soon
    // as the link is given up.
    static void waitForTheJoinsFailure(App &app, TcpProxy &proxy,
        const QList<MessagingError> &answers, const std::function<void()> &givenUp = {})
    {
        const qsizetype told = answers.size();
        Clock::advance(std::chrono::seconds(16));
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        const qint64 givenUpAt = Clock::nowMSecs();
        proxy.setCloseNewConnections(true);
        if (givenUp)
            givenUp();
        const int refusedBefore = proxy.accepted();
        Clock::advance(std::chrono::seconds(14));
        QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() > refusedBefore, TestWaits::kHangMs);
        QCOMPARE(answers.size(), told);
        Clock::advance(std::chrono::seconds(2));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), told + 1, TestWaits::kHangMs);
        QCOMPARE(answers.last().code, MessagingError::ServerUnreachable);
        QVERIFY(Clock::nowMSecs() - givenUpAt <= 20'000);
    }

    // The relay lets the learner's app through again and the app is told the network is back:
    // the stream is resumed, or (`newStream`) the server no longer knows it and a new one
    // begins. `seen` sees what the app writes.
    static void bringTheLinkBack(App &app, TcpProxy &proxy, bool newStream,
        const std::function<void(const QByteArray &)> &seen = {})
    {
        proxy.setCloseNewConnections(false);
        proxy.setClientFilter([newStream, seen](const QByteArray &data) {
            if (seen)
                seen(data);
            return newStream ? QByteArray(data).replace("previd=\"", "previd=\"gone") : data;
        });
        // The server's answer to the app's resumption.
        const auto resumption = std::make_shared<QByteArray>();
        proxy.setServerFilter([resumption](int, const QByteArray &data) {
            if (data.contains("<resumed") || data.contains("<failed"))
                *resumption = data.contains("<resumed") ? "resumed" : "failed";
            return data;
        });
        proxy.setSwallowReplies(false);
        app.client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QCOMPARE(*resumption, newStream ? "failed" : "resumed");
        QVERIFY(app.roundTrip());
    }

    // The room's texts the learner has stored, by their text.
    static QStringList storedTexts(App &app, const QString &room)
    {
        QStringList texts;
        for (const MessagePtr &m : app.client->loadMessages(room, {}, 100))
            texts << m->body.text;
        return texts;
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
        // Customer service is in the room, which holds a text from before.
        QVERIFY(signInWithServiceInRoom(app, proxy, amy, service, kefu, room));
        QSignalSpy came(service.client.get(), &MessagingClient::chatroomUserJoined);
        QSignalSpy went(service.client.get(), &MessagingClient::chatroomUserLeft);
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
        waitForTheJoinsFailure(app, proxy, answers, [&] {
            if (screen == u"before")
                roomScreen.reset();
        });
        if (QTest::currentTestFailed())
            return;
        if (screen == u"after")
            roomScreen.reset();

        // The link comes back.
        QSignalSpy occupants(app.client.get(), &MessagingClient::chatroomUserJoined);
        int joinsAsked = 0; // a join asks the room for its history; a leave does not
        bringTheLinkBack(app, proxy, newStream,
            [&](const QByteArray &data) { joinsAsked += int(data.count("<history")); });
        if (QTest::currentTestFailed())
            return;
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

    // The learner is in the room (joined once, its screen closed since) when it opens the room
    // again into a link that died without a word, and is told that join failed (or, the last
    // row, does not open it again). Once the link is back (the stream resumed, or a new one),
    // the learner is still in the room: customer service sees the learner there, every text
    // said in the room is stored once, and customer service leaving is reported.
    void aFailedJoinOfARoomTheLearnerIsInKeepsTheLearnerIn_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("newStream");
        QTest::addColumn<QString>("screen"); // opened again and "left" or "open"; or "none"
        QTest::newRow("resumed, screen left") << u"k1"_s << false << u"left"_s;
        QTest::newRow("resumed, screen open") << u"k2"_s << false << u"open"_s;
        QTest::newRow("a new stream, screen left") << u"k3"_s << true << u"left"_s;
        QTest::newRow("resumed, not opened again") << u"k4"_s << false << u"none"_s;
    }

    void aFailedJoinOfARoomTheLearnerIsInKeepsTheLearnerIn()
    {
        QFETCH(QString, tag);
        QFETCH(bool, newStream);
        QFETCH(QString, screen);
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString room = u"lounge_"_s + tag;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        QVERIFY(signInWithServiceInRoom(app, proxy, amy, service, kefu, room));
        QSignalSpy came(service.client.get(), &MessagingClient::chatroomUserJoined);
        QSignalSpy went(service.client.get(), &MessagingClient::chatroomUserLeft);

        // The learner opens the room and leaves its screen: in the room, its texts stored.
        QList<MessagingError> answers;
        {
            QObject firstScreen;
            openRoom(app, room, &firstScreen, answers);
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
        }
        QCOMPARE(answers.first(), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(presence(came, went, amy), 1, TestWaits::kHangMs);
        QVERIFY(say(service, kefu, room, u"早先的话"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            storedTexts(app, room), QStringList {u"早先的话"_s}, TestWaits::kHangMs);
        QVERIFY(app.roundTrip()); // the server has answered that the stream can be resumed

        // The link dies without a word as the learner opens the room again: told it failed.
        const QByteArray toRoom = QString(u"to=\""_s + room + u'@').toUtf8();
        bool joinWritten = false;
        proxy.setSwallowReplies(true);
        proxy.setClientFilter([&](const QByteArray &data) {
            joinWritten = joinWritten || data.contains(toRoom);
            return QByteArray();
        });
        auto roomScreen = std::make_unique<QObject>();
        if (screen == u"none") {
            QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
            proxy.setCloseNewConnections(true);
        } else {
            openRoom(app, room, roomScreen.get(), answers);
            QTRY_VERIFY_WITH_TIMEOUT(joinWritten, TestWaits::kHangMs);
            waitForTheJoinsFailure(app, proxy, answers);
            if (QTest::currentTestFailed())
                return;
        }
        if (screen != u"open")
            roomScreen.reset();

        // The link comes back; customer service says 30 texts in the room.
        QSignalSpy left(app.client.get(), &MessagingClient::chatroomUserLeft);
        bringTheLinkBack(app, proxy, newStream);
        if (QTest::currentTestFailed())
            return;
        QStringList said {u"早先的话"_s};
        for (int i = 1; i <= 30; ++i) {
            said << u"第%1句"_s.arg(i);
            QVERIFY(say(service, kefu, room, said.last()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedTexts(app, room).size(), said.size(), TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QStringList stored = storedTexts(app, room);
        stored.sort();
        said.sort();
        QCOMPARE(stored, said);
        QCOMPARE(answers.size(), screen == u"none" ? 1 : 2);
        QVERIFY(service.roundTrip());
        QCOMPARE(presence(came, went, amy), 1);

        // Customer service leaves the room: the learner hears of it.
        service.client->leaveChatroom(room);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(left.cbegin(), left.cend(),
                [&](const QList<QVariant> &r) { return r.at(1).toString() == kefu; }),
            TestWaits::kHangMs);
    }

    // On a link that answers, the room holds back its answers past the join's time: the learner
    // is told the join timed out, which leaves the room, and opens the room again before the
    // room answers. The room then answers all three in order (joined, left, joined): the
    // second join is answered, once, and the learner is in the room. A new stream (a network
    // change) joins it again, and a text said there afterwards is stored.
    void aLeavesLateAnswerUndoesNoLaterJoin()
    {
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, u"late"_s);
        const QString room = u"hall_late"_s;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        QVERIFY(signInWithServiceInRoom(app, proxy, amy, service, kefu, room));

        // What the app writes to the room waits in the relay until `release`; the rest passes.
        static const QRegularExpression toTheRoom(
            u"<presence [^>]*to=\"hall_late@[^>]*(/>|>.*?</presence>)"_s);
        QList<QByteArray> held;
        bool release = false;
        proxy.setClientFilter([&](const QByteArray &data) -> QByteArray {
            QString rest = QString::fromUtf8(data);
            for (auto it = toTheRoom.globalMatch(rest); it.hasNext();)
                held << it.next().captured().toUtf8();
            rest.remove(toTheRoom);
            if (!std::exchange(release, false))
                return rest.toUtf8();
            return std::exchange(held, {}).join() + rest.toUtf8();
        });

        QList<MessagingError> answers;
        QObject roomScreen;
        openRoom(app, room, &roomScreen, answers);
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, TestWaits::kHangMs);
        Clock::advance(std::chrono::seconds(16));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
        QCOMPARE(answers.first().code, MessagingError::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 2, TestWaits::kHangMs); // the leave
        openRoom(app, room, &roomScreen, answers);
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 3, TestWaits::kHangMs);

        // The room gets the three, in order, before the request of a round trip.
        release = true;
        QVERIFY(app.roundTrip());
        QVERIFY(held.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kHangMs);
        QCOMPARE(answers.last(), MessagingError());
        QVERIFY(app.roundTrip());

        // The network changes: a new stream.
        int joinsAsked = 0;
        proxy.setClientFilter([&](const QByteArray &data) {
            joinsAsked += int(data.count("<history"));
            return QByteArray(data).replace("previd=\"", "previd=\"gone");
        });
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        app.client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QCOMPARE(joinsAsked, 1);
        QVERIFY(say(service, kefu, room, u"换网之后"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            storedTexts(app, room), QStringList {u"换网之后"_s}, TestWaits::kHangMs);
        QCOMPARE(answers.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestXmppFailedJoin)
#include "tst_xmppfailedjoin.moc"
