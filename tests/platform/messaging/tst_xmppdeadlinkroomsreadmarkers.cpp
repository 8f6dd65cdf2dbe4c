// Rooms and read markers across a link that died without a word, against a real server
// (prosody on 127.0.0.1): a new session joins the learner's rooms again before it writes to
// them, a read marker reaches the other side, and a room join written into the dead link
// reports the room's answer, once.
#include "deadlinktestsupport.h"

#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXmppDeadLinkRoomsReadMarkers : public QObject, private DeadLinkTest
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

    // A new session is no occupant of the rooms the old one was in, and a room refuses what a
    // stranger says. The rooms joined before are joined again before anything is written to
    // them: a room text, typed while the link was down or once the new session began, reaches
    // the others once.
    void aNewSessionRejoinsTheLearnersRooms_data()
    {
        QTest::addColumn<bool>("typedWhileDown");
        QTest::newRow("typed while the link is down") << true;
        QTest::newRow("typed in the new session") << false;
    }

    void aNewSessionRejoinsTheLearnersRooms()
    {
        QFETCH(bool, typedWhileDown);
        const QString tag = typedWhileDown ? u"j1"_s : u"j2"_s;
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString room = u"lobby_"_s + tag;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, m_prosody.port(), kefu));
        for (App *a : {&app, &service}) {
            std::optional<MessagingError> joined;
            a->client->joinChatroom(
                room, this, [&](const QString &, const MessagingError &e) { joined = e; });
            QTRY_VERIFY_WITH_TIMEOUT(joined.has_value(), TestWaits::kHangMs);
            QCOMPARE(*joined, MessagingError());
        }
        QVERIFY(app.roundTrip());

        killLink(proxy);
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        const MessagePtr said
            = ChatMessage::create(room, amy, room, MessageBody::textBody(u"大家好"_s + tag));
        said->chatType = ChatType::ChatRoom;
        std::optional<MessagingError> answer;
        const auto send = [&] {
            app.client->sendMessage(
                said, this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        };
        if (typedWhileDown)
            send();
        reviveLink(proxy, app, [](const QByteArray &data) {
            return QByteArray(data).replace("previd=\"", "previd=\"gone");
        });
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        if (!typedWhileDown)
            send();

        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kHangMs);
        QCOMPARE(*answer, MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 1, TestWaits::kHangMs);
        QVERIFY(service.roundTrip());
        QCOMPARE(service.received.size(), 1);
        QCOMPARE(service.received.first()->conversationId, room);
        QCOMPARE(service.received.first()->body.text, said->body.text);
    }

    // A read marker is recorded once the server has it. One written into a dead link goes out
    // again with the next stream, resumed or new; one given while the link is down goes out
    // with the next one.
    void aReadMarkerReachesTheOtherSideAcrossADrop_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("written into a dead link, the stream resumed") << u"resumed"_s;
        QTest::newRow("written into a dead link, a new stream") << u"new"_s;
        QTest::newRow("given while the link is down") << u"down"_s;
    }

    void aReadMarkerReachesTheOtherSideAcrossADrop()
    {
        QFETCH(QString, when);
        const auto [amy, kefu] = learnerAndService(m_prosody, u"m"_s + when);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, m_prosody.port(), kefu));
        const MessagePtr question
            = ChatMessage::create(amy, kefu, amy, MessageBody::textBody(u"看到了吗"_s));
        std::optional<MessagingError> sent;
        service.client->sendMessage(
            question, this, [&](const MessagePtr &, const MessagingError &e) { sent = e; });
        QTRY_COMPARE_WITH_TIMEOUT(app.received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(*sent, MessagingError());
        const MessagePtr seen = app.received.first();

        killLink(proxy);
        if (when == u"down")
            QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        app.client->sendReadAck(seen);
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        QVERIFY(!seen->isReadAcked);

        if (when == u"new") {
            // The server no longer knows the stream: a new one begins.
            reviveLink(proxy, app, [](const QByteArray &data) {
                return QByteArray(data).replace("previd=\"", "previd=\"gone");
            });
        } else {
            reviveLink(proxy, app);
        }
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(question->isReadAcked, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(seen->isReadAcked, TestWaits::kHangMs);
        app.client.reset();
        start(app, proxy.port());
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(app.client->message(kefu, seen->messageId)->isReadAcked);
    }

    // A room join written into a link that went silent: its time runs out before the dead link
    // is noticed, and it is not reported timed out; the next stream (the old one resumed, or a
    // new one) has the room's answer, which the join reports, once. When no link comes back
    // within the join's time after the dead one was given up, the learner is told (a network
    // failure), and the room is not asked again when one does. On a link that answers, a room
    // that stays silent still times the join out, once.
    void aJoinWrittenIntoADeadLinkReportsTheRoomsAnswer_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("dead, the stream resumed") << u"resumed"_s;
        QTest::newRow("dead, a new stream") << u"new"_s;
        QTest::newRow("dead, no link back for the join's time") << u"none"_s;
        QTest::newRow("alive, the room silent") << u"alive"_s;
    }

    void aJoinWrittenIntoADeadLinkReportsTheRoomsAnswer()
    {
        QFETCH(QString, link);
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, u"jd"_s + link);
        const QString room = u"hall_"_s + link;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app;
        start(app, proxy.port());
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(app.roundTrip()); // the server has answered that the stream can be resumed

        const QByteArray toRoom = QString(u"to=\""_s + room + u'@').toUtf8();
        bool joinWritten = false;
        if (link == u"alive") {
            // Everything passes but the join, which the room never sees.
            proxy.setClientFilter([&](const QByteArray &data) {
                joinWritten = joinWritten || data.contains(toRoom);
                static const QRegularExpression join(
                    u"<presence [^>]*to=\"hall_[^>]*>.*?</presence>"_s);
                return QString::fromUtf8(data).remove(join).toUtf8();
            });
        } else {
            killLink(proxy);
            proxy.setClientFilter([&](const QByteArray &data) {
                joinWritten = joinWritten || data.contains(toRoom);
                return QByteArray();
            });
        }
        QList<MessagingError> answers;
        app.client->joinChatroom(
            room, this, [&](const QString &, const MessagingError &e) { answers << e; });
        QTRY_VERIFY_WITH_TIMEOUT(joinWritten, TestWaits::kHangMs);
        Clock::advance(std::chrono::seconds(16));
        if (link == u"alive") {
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
            QCOMPARE(answers.first().code, MessagingError::Timeout);
            QVERIFY(app.client->isConnected());
            QVERIFY(app.roundTrip());
            QCOMPARE(answers.size(), 1);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        QVERIFY(answers.isEmpty());

        if (link == u"none") {
            // Every new connection is refused: the join's time after the link was given up is
            // all the learner waits.
            proxy.setCloseNewConnections(true);
            const int refusedBefore = proxy.accepted();
            Clock::advance(std::chrono::seconds(14));
            QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() > refusedBefore, TestWaits::kHangMs);
            QVERIFY(answers.isEmpty());
            Clock::advance(std::chrono::seconds(2));
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
            QCOMPARE(answers.first().code, MessagingError::ServerUnreachable);
            QVERIFY(!app.client->isConnected());

            // The relay lets connections through again: the failure told stands. The room is
            // not asked again, and the learner told nothing more.
            QSignalSpy rooms(app.client.get(), &MessagingClient::groupListChanged);
            proxy.setCloseNewConnections(false);
            int joins = 0; // a join asks the room for its history; a leave does not
            reviveLink(proxy, app, [&](const QByteArray &data) {
                joins += int(data.count("<history"));
                return data;
            });
            QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
            QVERIFY(app.roundTrip());
            Clock::advance(std::chrono::seconds(16));
            QVERIFY(app.roundTrip());
            QCOMPARE(joins, 0);
            QCOMPARE(rooms.size(), 0);
            QCOMPARE(answers.size(), 1);
            return;
        }
        if (link == u"new") {
            // The server no longer knows the stream: a new one begins.
            reviveLink(proxy, app, [](const QByteArray &data) {
                return QByteArray(data).replace("previd=\"", "previd=\"gone");
            });
        } else {
            reviveLink(proxy, app);
        }
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
        QCOMPARE(answers.first(), MessagingError());
        Clock::advance(std::chrono::seconds(16));
        QVERIFY(app.roundTrip());
        QCOMPARE(answers.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestXmppDeadLinkRoomsReadMarkers)
#include "tst_xmppdeadlinkroomsreadmarkers.moc"
