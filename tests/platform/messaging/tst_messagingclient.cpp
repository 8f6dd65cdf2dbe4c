// The messaging client's rules, over the in-process fake server.
#include "platform/core/clock.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "support/fakes/fakemessaging.h"
#include "support/fulldisk.h"
#include "support/waits.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// JSON written with single quotes, for readability in tables.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}
} // namespace

class TestMessagingClient : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    FakeMessaging m_chat;
    std::unique_ptr<MessagingClient> m_client;
    QList<MessagePtr> m_received;

    MessagingError logIn(const QString &user = u"zt_amy"_s)
    {
        m_chat.transport->accounts.insert(user, u"pw"_s);
        std::optional<MessagingError> answer;
        m_client->login(user, u"pw"_s, this, [&](const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kTryMs))
            return MessagingError::Timeout;
        return *answer;
    }

    MessagePtr text(const QString &body, const QString &to = u"zt_kefu"_s)
    {
        return ChatMessage::create(
            to, m_client->currentUsername(), to, MessageBody::textBody(body));
    }

    // Sends; the answers land in `answers` as they come.
    void send(const MessagePtr &m, QList<MessagingError> *answers, bool resend = false)
    {
        auto done = [answers](const MessagePtr &, const MessagingError &e) { answers->append(e); };
        if (resend)
            m_client->resendMessage(m, this, done);
        else
            m_client->sendMessage(m, this, done);
    }

    // The client's store in `root` (a RAM disk), customer service known, catch-ups left open
    // for the test to end.
    void useStoreIn(const QString &root)
    {
        m_client->setDataRoot(root);
        m_client->setServiceAccount(u"zt_kefu"_s);
        m_chat.transport->finishCatchUp = false;
    }

    // Customer service's text "k<n>", archived as "arch-<n>": from the catch-up or live.
    void arriveFromService(int n, bool archived, qint64 stamp, bool receiptRequested = false)
    {
        IncomingStanza in;
        in.id = u"k%1"_s.arg(n);
        in.from = u"zt_kefu"_s;
        in.body = in.id;
        in.receiptRequested = receiptRequested;
        in.stamp = stamp;
        in.archiveId = u"arch-%1"_s.arg(n);
        in.archived = archived;
        m_chat.transport->receiveStanza(in);
    }

    // Customer service's text `text` in `room`, as the transport hands it over.
    static IncomingStanza roomText(const QString &room, const QString &id, const QString &text)
    {
        IncomingStanza said;
        said.id = id;
        said.from = room;
        said.nick = u"zt_kefu"_s;
        said.chatType = ChatType::ChatRoom;
        said.body = text;
        return said;
    }

    QStringList storedIdsFrom(const QString &conversation)
    {
        QStringList ids;
        for (const MessagePtr &m : m_client->loadMessages(conversation, {}, 100))
            ids << m->messageId;
        return ids;
    }

private slots:
    void init()
    {
        Clock::setManual(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        m_client = FakeMessaging::create(&m_chat);
        m_client->setDataRoot(
            m_dir.path() + u'/' + QString::number(QDateTime::currentMSecsSinceEpoch()));
        m_received.clear();
        connect(m_client.get(), &MessagingClient::messagesReceived, this,
            [this](const QList<MessagePtr> &m) { m_received += m; });
    }
    void cleanup()
    {
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        m_client.reset();
        Clock::setReal();
    }

    void aLoginWithoutAnswerGivesUpAfterFifteenSeconds()
    {
        m_chat.transport->answerLogin = false;
        QList<MessagingError> answers;
        m_client->login(u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &e) { answers << e; });
        Clock::advance(std::chrono::seconds(14));
        QVERIFY(answers.isEmpty());
        Clock::advance(std::chrono::seconds(1));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().code, MessagingError::Timeout);
        QVERIFY(!m_client->isLoggedIn());
    }

    void aSendEndsDeliveredOrFailed_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("taken") << int(FakeMessagingTransport::SendMode::Accept)
                               << int(MessageStatus::Delivered) << int(MessagingError::None);
        QTest::newRow("refused") << int(FakeMessagingTransport::SendMode::Reject)
                                 << int(MessageStatus::Failed) << int(MessagingError::Rejected);
        QTest::newRow("no answer in 30 s")
            << int(FakeMessagingTransport::SendMode::Silent) << int(MessageStatus::Failed)
            << int(MessagingError::Timeout);
    }

    void aSendEndsDeliveredOrFailed()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, error);
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode(mode);
        QSignalSpy changed(m_client.get(), &MessagingClient::messageStatusChanged);
        MessagePtr m = text(u"您好"_s);
        QList<MessagingError> answers;
        send(m, &answers);
        QCOMPARE(m->status, MessageStatus::Delivering);
        // The server's answer, where one comes, is in before the clock moves.
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->sent.size(), 1, TestWaits::kTryMs);
        if (FakeMessagingTransport::SendMode(mode) != FakeMessagingTransport::SendMode::Silent)
            QTRY_VERIFY_WITH_TIMEOUT(m->status != MessageStatus::Delivering, TestWaits::kTryMs);
        Clock::advance(std::chrono::seconds(30));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(int(answers.first().code), error);
        QCOMPARE(int(m->status), status);
        QCOMPARE(changed.size(), 1);
        // The store says the same after a restart of the client.
        const QString id = m->messageId;
        m.reset();
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(int(m_client->message(u"zt_kefu"_s, id)->status), status);
    }

    // A text the store cannot take (a full disk) is not sent: it shows failed, and a resend
    // once there is room sends it once.
    void aTextTheStoreRefusesIsNotSent()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        m_client->setDataRoot(disk.path());
        QCOMPARE(logIn(), MessagingError());
        QVERIFY(disk.fill());
        const MessagePtr m = text(u"存不下的字"_s);
        QList<MessagingError> answers;
        send(m, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.first().code, MessagingError::StoreUnavailable);
        QCOMPARE(m->status, MessageStatus::Failed);
        QTest::qWait(20);
        QVERIFY(m_chat.transport->sent.isEmpty());

        disk.free();
        send(m, &answers, true);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kTryMs);
        QCOMPARE(answers.last(), MessagingError());
        QCOMPARE(m->status, MessageStatus::Delivered);
        QCOMPARE(m_chat.transport->sent.size(), 1);
        QCOMPARE(m_client->message(u"zt_kefu"_s, m->messageId)->status, MessageStatus::Delivered);
        m_client->logout();
    }

    void oneIdIsNeverInFlightTwice()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Manual;
        MessagePtr m = text(u"重发"_s);
        QList<MessagingError> first, second;
        send(m, &first);
        send(m, &second, true);
        QTRY_COMPARE_WITH_TIMEOUT(second.size(), 1, TestWaits::kTryMs);
        QCOMPARE(second.first().code, MessagingError::InProgress);
        QCOMPARE(m_chat.transport->sent.size(), 1);
        QCOMPARE(m->status, MessageStatus::Delivering);

        m_chat.transport->reject(m->messageId);
        QCOMPARE(m->status, MessageStatus::Failed);
        send(m, &second, true);
        QCOMPARE(m_chat.transport->sent.size(), 2);
        QCOMPARE(m_chat.transport->sent.last().id, m->messageId); // the same id again
        m_chat.transport->accept(m->messageId);
        QCOMPARE(m->status, MessageStatus::Delivered);
        QCOMPARE(m_client->loadMessages(u"zt_kefu"_s, QString(), 10).size(), 1);
        QCOMPARE(first.size(), 1);
    }

    // A text that failed for want of an answer is shown sent once the server's answer or the
    // other party's receipt comes after all; a resend still waiting for the link is then not
    // handed over. A text the server refused stays failed.
    void aFailedTextIsShownSentWhenItArrivedAfterAll_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("status");
        QTest::newRow("the server's late answer") << u"answer"_s << int(MessageStatus::Delivered);
        QTest::newRow("the other party's receipt") << u"receipt"_s << int(MessageStatus::Delivered);
        QTest::newRow("a receipt while a resend waits")
            << u"resent"_s << int(MessageStatus::Delivered);
        QTest::newRow("an answer after a refusal") << u"refused"_s << int(MessageStatus::Failed);
    }

    void aFailedTextIsShownSentWhenItArrivedAfterAll()
    {
        QFETCH(QString, then);
        QFETCH(int, status);
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Manual;
        MessagePtr m = text(u"到了吗"_s);
        QList<MessagingError> answers;
        send(m, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->sent.size(), 1, TestWaits::kTryMs);
        if (then == u"refused")
            m_chat.transport->reject(m->messageId);
        else
            Clock::advance(std::chrono::seconds(30));
        QCOMPARE(m->status, MessageStatus::Failed);
        QCOMPARE(m_chat.transport->abandoned, QStringList {m->messageId});
        if (then == u"resent") {
            m_chat.transport->reachable = false;
            m_chat.transport->dropConnection();
            send(m, &answers, true);
        }

        QSignalSpy changed(m_client.get(), &MessagingClient::messageStatusChanged);
        if (then == u"receipt" || then == u"resent")
            m_chat.transport->acknowledge(u"zt_kefu"_s, m->messageId);
        else
            m_chat.transport->accept(m->messageId);
        QCOMPARE(int(m->status), status);
        QCOMPARE(changed.size(), status == int(MessageStatus::Delivered) ? 1 : 0);
        if (then == u"resent") {
            QCOMPARE(answers.size(), 2);
            QCOMPARE(answers.last(), MessagingError());
            m_chat.transport->reachable = true;
            Clock::advance(std::chrono::seconds(1));
            QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
            QTest::qWait(5);
            QCOMPARE(m_chat.transport->sent.size(), 1);
        }
        const QString id = m->messageId;
        m.reset();
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(int(m_client->message(u"zt_kefu"_s, id)->status), status);
    }

    // A read acknowledgement counts once the server has the marker. A marker given while the
    // link is down, or lost with it, goes out with the next session; one still on its way
    // covers its messages, so a second request for them sends nothing.
    void aReadMarkerCountsOnceTheServerHasIt_data()
    {
        QTest::addColumn<bool>("linkDownFirst");
        QTest::newRow("given while the link is down") << true;
        QTest::newRow("lost with the link") << false;
    }

    void aReadMarkerCountsOnceTheServerHasIt()
    {
        QFETCH(bool, linkDownFirst);
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->receive(u"zt_kefu"_s, u"第一条"_s, {}, u"k1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, u"第二条"_s, {}, u"k2"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, TestWaits::kTryMs);
        m_chat.transport->reachable = false;
        if (linkDownFirst)
            m_chat.transport->dropConnection();
        m_client->sendReadAcks(m_received);
        m_client->sendReadAcks(m_received);
        if (!linkDownFirst) {
            QCOMPARE(m_chat.transport->displayed.size(), 1);
            m_chat.transport->dropConnection(); // before the server's answer
        }
        QTest::qWait(5);
        QVERIFY(!m_received.first()->isReadAcked && !m_received.last()->isReadAcked);

        m_chat.transport->reachable = true;
        Clock::advance(std::chrono::seconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_received.last()->isReadAcked, TestWaits::kTryMs);
        QVERIFY(m_received.first()->isReadAcked);
        const auto marker = std::pair(u"zt_kefu"_s, u"k2"_s);
        QCOMPARE(m_chat.transport->displayed.last(), marker);
        QCOMPARE(m_chat.transport->displayed.size(), linkDownFirst ? 1 : 2);
        m_client->sendReadAcks(m_received);
        QCOMPARE(m_chat.transport->displayed.size(), linkDownFirst ? 1 : 2);

        m_received.clear();
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QVERIFY(m_client->message(u"zt_kefu"_s, u"k1"_s)->isReadAcked);
        QVERIFY(m_client->message(u"zt_kefu"_s, u"k2"_s)->isReadAcked);
    }

    // A send while the link is down brings it back at once, not when the back-off ends (which
    // grows to as long as the message may wait); the waiting messages go out in order.
    void sendsWaitForTheReconnectInOrder()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->reachable = false;
        m_chat.transport->dropConnection();
        for (int ms = 250; ms <= 16'000; ms *= 2) // failed reconnects, ever further apart
            Clock::advance(std::chrono::milliseconds(ms)), QTest::qWait(1);
        const int opens = m_chat.transport->opens;
        QVERIFY(!m_client->isConnected());
        QVERIFY(m_client->isLoggedIn());
        m_chat.transport->reachable = true;
        MessagePtr a = text(u"一"_s), b = text(u"二"_s);
        QList<MessagingError> answers;
        send(a, &answers);
        send(b, &answers);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_client->isConnected(), TestWaits::kTryMs); // the clock stands still
        QCOMPARE(m_chat.transport->opens, opens + 1);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->sent.size(), 2);
        QCOMPARE(m_chat.transport->sent[0].body, u"一"_s);
        QCOMPARE(m_chat.transport->sent[1].body, u"二"_s);
    }

    // The network coming back ends the back-off too; a reconnect still scheduled then finds
    // nothing to do.
    void theNetworkComingBackReconnectsAtOnce()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->reachable = false;
        m_chat.transport->dropConnection();
        for (int ms = 250; ms <= 16'000; ms *= 2)
            Clock::advance(std::chrono::milliseconds(ms)), QTest::qWait(1);
        // The last attempt hangs on the route that went away.
        m_chat.transport->answerLogin = false;
        Clock::advance(std::chrono::seconds(30));
        const int opens = m_chat.transport->opens;
        m_chat.transport->answerLogin = true;
        m_chat.transport->reachable = true;
        m_client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->opens, opens + 1);
        Clock::advance(std::chrono::seconds(31));
        QTest::qWait(5);
        QCOMPARE(m_chat.transport->opens, opens + 1);
    }

    void aRefusedLoginEndsTheSessionButADroppedLinkDoesNot()
    {
        QCOMPARE(logIn(), MessagingError());
        QSignalSpy state(m_client.get(), &MessagingClient::loginStateChanged);
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"changed"_s);
        m_chat.transport->dropConnection();
        Clock::advance(std::chrono::milliseconds(250));
        QTRY_COMPARE_WITH_TIMEOUT(state.size(), 1, TestWaits::kTryMs);
        QCOMPARE(state.first().first().toBool(), false);
        QVERIFY(!m_client->isLoggedIn());
    }

    // A catch-up by time brings a text from the archive while the server still kept its own
    // copy for the learner, which comes after it (in the same turn or a later one): the sender
    // gets one receipt. Sent again later (the sender did not hear), it gets another.
    void aTextFromTheArchiveAndTheServersOwnCopyGetOneReceipt_data()
    {
        QTest::addColumn<bool>("sameTurn");
        QTest::newRow("in one turn") << true;
        QTest::newRow("one after the other") << false;
    }

    void aTextFromTheArchiveAndTheServersOwnCopyGetOneReceipt()
    {
        QFETCH(bool, sameTurn);
        m_client->setServiceAccount(u"zt_kefu"_s);
        QCOMPARE(logIn(), MessagingError());
        const qint64 written = Clock::nowMSecs() - 60'000;
        arriveFromService(1, true, written, true);
        if (!sameTurn)
            QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->receipts.size(), 1, TestWaits::kTryMs);
        arriveFromService(1, false, written, true);
        arriveFromService(2, false, written + 1, true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedIdsFrom(u"zt_kefu"_s), QStringList({u"k1"_s, u"k2"_s}), TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->receipts.size(), 2); // sent as they are stored
        arriveFromService(1, false, 0, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->receipts.size(), 3, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->receipts.count(m_chat.transport->receipts.first()), 2);
    }

    void arrivalsAreStoredOnceAndAcknowledged()
    {
        m_client->setServiceAccount(u"zt_kefu"_s);
        QCOMPARE(logIn(), MessagingError());
        // A receipt tells the sender the message is safe: it is on disk when the receipt goes.
        QStringList storedWhenAcknowledged;
        m_chat.transport->onReceipt = [&](const QString &to, const QString &id) {
            if (m_client->message(to, id))
                storedWhenAcknowledged << id;
        };
        m_chat.transport->receive(u"zt_kefu"_s, u"您好[:D]"_s, {}, u"k1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, u"您好[:D]"_s, {}, u"k1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, u"第二条"_s, {}, u"k2"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, TestWaits::kTryMs);
        QTest::qWait(5);
        QCOMPARE(m_received.size(), 2);
        QCOMPARE(m_chat.transport->receipts.size(), 3); // the sender asked three times
        QCOMPARE(storedWhenAcknowledged, QStringList({u"k1"_s, u"k1"_s, u"k2"_s}));
        const ConversationInfo c = m_client->conversation(u"zt_kefu"_s, ChatType::Chat, false);
        QCOMPARE(c.unreadCount, 2);
        QCOMPARE(c.latestMessage->messageId, u"k2"_s);
        m_client->markAllMessagesAsRead(u"zt_kefu"_s);
        QVERIFY(m_received.first()->isRead); // the objects in hand follow
        QCOMPARE(m_client->conversation(u"zt_kefu"_s, ChatType::Chat, false).unreadCount, 0);
    }

    // Every new session asks the server for what it archived after the last message stored
    // here (or, for a store that never had such a mark, after its newest message's time).
    void eachSessionCatchesUpFromTheLastStoredArrival()
    {
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.size(), 1);
        QVERIFY(m_chat.transport->catchUps.last().afterId.isEmpty());
        QCOMPARE(m_chat.transport->catchUps.last().sinceMs, 0);

        IncomingStanza in;
        in.id = u"k1"_s;
        in.from = u"zt_kefu"_s;
        in.body = u"您好"_s;
        in.archiveId = u"arch-7"_s;
        in.stamp = Clock::nowMSecs() - 1000;
        m_chat.transport->receiveStanza(in);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        m_chat.transport->dropConnection();
        Clock::advance(std::chrono::milliseconds(250));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->catchUps.size(), 2);
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-7"_s);
        QVERIFY(m_chat.transport->catchUps.last().sinceMs <= in.stamp);

        // The end of a catch-up marks where the next one starts, even when it stored nothing.
        emit m_chat.transport->catchUpFinished(u"arch-9"_s, true);
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-9"_s);
    }

    // The archive drops old entries, the mark's own too: the catch-up then goes by the
    // archive's time on that entry, less ten minutes for the clocks, and without one from the
    // archive's oldest entry; never by a text stored since (the learner's own, or one that
    // came while a catch-up cut short kept the mark back), which may lie past texts still
    // unread; never by the first start's probe, which would pass over everything after the
    // mark. A first start that found the archive empty left no mark: the window of 30 days
    // back, not a probe again, since texts the server handed a later session may never have
    // been stored.
    void aMarkTheArchiveMayHaveDroppedComesWithATime_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("timed"); // the archive's time on the mark's entry came with it
        QTest::addColumn<QString>("later"); // a text stored after the mark: "sent", "received"
        QTest::addColumn<qint64>("sinceBeforeNow"); // ms; 0: none
        constexpr qint64 minutes10 = 10 * 60'000;
        constexpr qint64 hours2 = 2 * 3600'000; // the entry came an hour before the sign-out
        QTest::newRow("a mark and a text sent") << true << false << u"sent"_s << qint64(0);
        QTest::newRow("a mark alone") << true << false << QString() << qint64(0);
        QTest::newRow("a mark with its time") << true << true << QString() << hours2 + minutes10;
        QTest::newRow("a mark with its time and a text received since")
            << true << true << u"received"_s << hours2 + minutes10;
        QTest::newRow("a first start on an empty archive")
            << false << false << QString() << 30LL * 24 * 3600'000;
    }

    void aMarkTheArchiveMayHaveDroppedComesWithATime()
    {
        QFETCH(bool, marked);
        QFETCH(bool, timed);
        QFETCH(QString, later);
        QFETCH(qint64, sinceBeforeNow);
        QCOMPARE(logIn(), MessagingError());
        if (marked) {
            emit m_chat.transport->catchUpFinished(
                u"arch-3"_s, true, timed ? Clock::nowMSecs() - 3600'000 : 0);
        }
        if (later == u"sent") {
            QList<MessagingError> answers;
            send(text(u"视频打不开"_s), &answers);
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        } else if (later == u"received") {
            m_chat.transport->receive(u"zt_kefu"_s, u"您好"_s, {}, u"k1"_s);
            QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        }
        m_client->logout();
        Clock::advance(std::chrono::hours(1));
        QCOMPARE(logIn(), MessagingError());
        const ArchiveCursor cursor = m_chat.transport->catchUps.last();
        QCOMPARE(cursor.afterId, marked ? u"arch-3"_s : QString());
        QCOMPARE(cursor.sinceMs, sinceBeforeNow == 0 ? 0 : Clock::nowMSecs() - sinceBeforeNow);
    }

    // A stamp comes from outside (a sender can write one into its message): one later than the
    // arrival counts as the arrival, so that no message stays below the later ones.
    void aStampIsNeverLaterThanTheArrival_data()
    {
        QTest::addColumn<qint64>("stamp"); // ms from now; 0: none
        QTest::addColumn<qint64>("stored"); // ms from now
        QTest::newRow("none") << qint64(0) << qint64(0);
        QTest::newRow("earlier") << qint64(-90'000) << qint64(-90'000);
        QTest::newRow("a little later") << qint64(1500) << qint64(0);
        QTest::newRow("in a century") << qint64(100LL * 365 * 86'400'000) << qint64(0);
    }

    void aStampIsNeverLaterThanTheArrival()
    {
        QFETCH(qint64, stamp);
        QFETCH(qint64, stored);
        QCOMPARE(logIn(), MessagingError());
        IncomingStanza in;
        in.id = u"k1"_s;
        in.from = u"zt_kefu"_s;
        in.body = u"您好"_s;
        in.stamp = stamp ? Clock::nowMSecs() + stamp : 0;
        m_chat.transport->receiveStanza(in);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_received.first()->timestamp, Clock::nowMSecs() + stored);
        QCOMPARE(m_client->message(u"zt_kefu"_s, u"k1"_s)->timestamp, Clock::nowMSecs() + stored);
    }

    // A message the learner deleted that comes again is not stored or reported again, and it
    // moves the mark, as one stored is. Sent again by its sender, who did not hear the receipt,
    // it is acknowledged again; the archive's copy that a catch-up reads once more is not.
    void aDeletedMessageComingAgainIsOnlyAcknowledged_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<int>("receipts");
        QTest::newRow("sent again") << false << 2;
        QTest::newRow("read again from the archive") << true << 1;
    }

    void aDeletedMessageComingAgainIsOnlyAcknowledged()
    {
        QFETCH(bool, archived);
        QFETCH(int, receipts);
        m_client->setServiceAccount(u"zt_kefu"_s);
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->receive(u"zt_kefu"_s, u"您好"_s, {}, u"k1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QVERIFY(m_client->deleteMessage(u"zt_kefu"_s, u"k1"_s));

        IncomingStanza again;
        again.id = u"k1"_s;
        again.from = u"zt_kefu"_s;
        again.body = u"您好"_s;
        again.receiptRequested = true;
        again.archiveId = u"arch-5"_s;
        again.archived = archived;
        m_chat.transport->receiveStanza(again);
        // A new text after it: once that is in, the copy has been dealt with.
        m_chat.transport->receive(u"zt_kefu"_s, u"还在吗"_s, {}, u"k2"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->receipts.size(), receipts + 1);
        QCOMPARE(m_chat.transport->receipts.count(std::pair(u"zt_kefu"_s, u"k1"_s)), receipts);
        QVERIFY(!m_client->message(u"zt_kefu"_s, u"k1"_s));

        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-5"_s);
    }

    // A live message can be newer than archive entries the catch-up has not read yet: it moves
    // the mark only once this session's catch-up has read the archive to its end. A catch-up
    // cut short is marked where it stopped; one cut by a lost link at its last stored entry.
    void liveArrivalsMoveTheMarkOnlyAfterACompleteCatchUp_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("mark");
        QTest::newRow("read to the end") << u"complete"_s << u"arch-live"_s;
        QTest::newRow("cut short") << u"cut"_s << u"arch-2"_s;
        QTest::newRow("link lost") << u"lost"_s << u"arch-1"_s;
    }

    void liveArrivalsMoveTheMarkOnlyAfterACompleteCatchUp()
    {
        QFETCH(QString, end);
        QFETCH(QString, mark);
        m_chat.transport->finishCatchUp = false;
        QCOMPARE(logIn(), MessagingError());
        auto arrive = [this](const QString &id, const QString &archiveId, bool archived) {
            IncomingStanza in;
            in.id = id;
            in.from = u"zt_kefu"_s;
            in.body = id;
            in.stamp = Clock::nowMSecs() - 1000;
            in.archiveId = archiveId;
            in.archived = archived;
            m_chat.transport->receiveStanza(in);
        };
        arrive(u"k1"_s, u"arch-1"_s, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        if (end == u"lost")
            m_chat.transport->dropConnection();
        else
            emit m_chat.transport->catchUpFinished(u"arch-2"_s, end == u"complete");
        arrive(u"k9"_s, u"arch-live"_s, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, TestWaits::kTryMs);

        m_client->logout();
        m_chat.transport->finishCatchUp = true;
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, mark);
    }

    // An arrival the store refuses (a full disk) holds the mark before it, in the catch-up or
    // as it is sent; the archive's later messages wait for the next read too, though there is
    // room for them now. That read comes once the refused one is stored on the clock, or at
    // the next sign-in, and goes on from the last stored entry, as every catch-up does: the
    // device's clock has no say. Each text is acknowledged once, once it is stored.
    void aRefusedArrivalHoldsTheMarkUntilItIsStored_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("catch-up, tried again on the clock") << false << false;
        QTest::newRow("catch-up, signed in again") << false << true;
        QTest::newRow("live, tried again on the clock") << true << false;
        QTest::newRow("live, signed in again") << true << true;
    }

    void aRefusedArrivalHoldsTheMarkUntilItIsStored()
    {
        QFETCH(bool, live);
        QFETCH(bool, signInAgain);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        useStoreIn(disk.path());
        QCOMPARE(logIn(), MessagingError());
        auto arrive = [this](int n, bool archived) {
            arriveFromService(n, archived, archived ? Clock::nowMSecs() - 1000 : 0, true);
        };
        auto storedIds = [this] { return storedIdsFrom(u"zt_kefu"_s); };
        QSignalSpy notStored(m_client.get(), &MessagingClient::arrivalsNotStored);
        arrive(1, true);
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(), QStringList {u"k1"_s}, TestWaits::kTryMs);
        emit m_chat.transport->catchUpFinished(u"arch-1"_s, true);
        // The learner has been here before: this session reads on from the mark.
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-1"_s);
        if (live)
            emit m_chat.transport->catchUpFinished(QString(), true);

        QVERIFY(disk.fill());
        arrive(2, !live);
        arrive(3, !live);
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kTryMs);
        QVERIFY(m_client->hasUnstoredArrivals());
        disk.free();
        arrive(4, !live);
        if (!live)
            emit m_chat.transport->catchUpFinished(u"arch-4"_s, true);
        QTest::qWait(5);
        QCOMPARE(storedIds(), QStringList {u"k1"_s});
        QCOMPARE(m_chat.transport->receipts.size(), 1); // only for what is on disk

        // The new session reads the archive from the mark, which the retried text moved.
        const int opens = m_chat.transport->opens;
        if (signInAgain) {
            m_client->logout();
            QCOMPARE(logIn(), MessagingError());
            QCOMPARE(storedIds(), QStringList {u"k1"_s});
        } else {
            Clock::advance(std::chrono::seconds(10));
            QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->opens, opens + 1, TestWaits::kTryMs);
            QCOMPARE(storedIds(), QStringList({u"k1"_s, u"k2"_s}));
            QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        }
        QCOMPARE(
            m_chat.transport->catchUps.last().afterId, signInAgain ? u"arch-1"_s : u"arch-2"_s);
        QVERIFY(!m_client->hasUnstoredArrivals());
        // The new session's catch-up brings them again, once each and in order.
        for (int n = signInAgain ? 2 : 3; n <= 4; ++n)
            arrive(n, true);
        emit m_chat.transport->catchUpFinished(u"arch-4"_s, true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedIds(), QStringList({u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s}), TestWaits::kTryMs);
        QCOMPARE(m_received.size(), 4);
        QCOMPARE(notStored.size(), 1);
        QStringList acknowledged;
        for (const auto &[to, id] : std::as_const(m_chat.transport->receipts))
            acknowledged << id;
        QCOMPARE(acknowledged, QStringList({u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s}));
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-4"_s);
        m_client->logout();
    }

    // However a batch of arrivals ends unstored (its transaction cannot begin, its commit fails,
    // SQLite will not take it back, or the store is closed when it comes), the refusal is
    // recorded and the mark stays before it; the clock's retry opens the store again if it
    // closed, and the read from the mark brings the rest, each text acknowledged once.
    void aBatchThatEndsUnstoredIsRecordedAndHoldsTheMark_data()
    {
        QTest::addColumn<int>("step"); // a MessageStore::FailingStep
        QTest::addColumn<bool>("closedBefore"); // the store closed at an earlier write
        QTest::newRow("no transaction") << int(MessageStore::FailingStep::Begin) << false;
        QTest::newRow("commit rolled back") << int(MessageStore::FailingStep::Commit) << false;
        QTest::newRow("rollback refused")
            << int(MessageStore::FailingStep::CommitAndRollback) << false;
        QTest::newRow("store not open")
            << int(MessageStore::FailingStep::CommitAndRollback) << true;
    }

    void aBatchThatEndsUnstoredIsRecordedAndHoldsTheMark()
    {
        QFETCH(int, step);
        QFETCH(bool, closedBefore);
        const QString root
            = m_dir.path() + u"/points-"_s + QString::fromLatin1(QTest::currentDataTag());
        useStoreIn(root);
        auto storedIds = [this] { return storedIdsFrom(u"zt_kefu"_s); };
        auto record = [&root] {
            QDirIterator files(
                root, {u"messages.sqlite"_s}, QDir::Files, QDirIterator::Subdirectories);
            MessageStore store;
            return files.hasNext() && store.open(files.next())
                ? store.mark(u"archive.refusedSince"_s)
                : u"?"_s;
        };
        QCOMPARE(logIn(), MessagingError());
        arriveFromService(1, true, Clock::nowMSecs() - 1000, true);
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(), QStringList {u"k1"_s}, TestWaits::kTryMs);
        emit m_chat.transport->catchUpFinished(u"arch-1"_s, true);
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        emit m_chat.transport->catchUpFinished(QString(), true);

        QSignalSpy notStored(m_client.get(), &MessagingClient::arrivalsNotStored);
        MessageStore::setFailingStepForTests(MessageStore::FailingStep(step));
        if (closedBefore) {
            m_client->markMessagesAsRead(u"zt_kefu"_s, m_received);
            MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        }
        arriveFromService(2, false, 0, true);
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kTryMs);
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        QVERIFY(m_client->hasUnstoredArrivals());
        arriveFromService(3, false, 0, true); // waits for the read from the mark
        QTest::qWait(5);
        QCOMPARE(m_received.size(), 1);
        QCOMPARE(m_chat.transport->receipts.size(), 1);

        const int opens = m_chat.transport->opens;
        Clock::advance(std::chrono::seconds(10));
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->opens, opens + 1, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-2"_s);
        QCOMPARE(record(), u"mark"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        arriveFromService(3, true, Clock::nowMSecs() - 1000, true);
        emit m_chat.transport->catchUpFinished(u"arch-3"_s, true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedIds(), QStringList({u"k1"_s, u"k2"_s, u"k3"_s}), TestWaits::kTryMs);
        QCOMPARE(record(), QString());
        QStringList acknowledged;
        for (const auto &[to, id] : std::as_const(m_chat.transport->receipts))
            acknowledged << id;
        QCOMPARE(acknowledged, QStringList({u"k1"_s, u"k2"_s, u"k3"_s}));
        QCOMPARE(notStored.size(), 1);
        m_client->logout();
    }

    // A first start marks the newest archive entry without reading what lies before it; what
    // the server held for the learner then arrives on its own, older than that mark. Refused by
    // a full disk, it is read again from the archive by time, on a later sign-in or a restart.
    void aRefusedMessageOlderThanTheMarkIsReadAgain_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("signed in again") << false;
        QTest::newRow("restarted") << true;
    }

    void aRefusedMessageOlderThanTheMarkIsReadAgain()
    {
        QFETCH(bool, restart);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        useStoreIn(disk.path());
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, QString()); // the first start's probe
        QCOMPARE(m_chat.transport->catchUps.last().sinceMs, 0);
        emit m_chat.transport->catchUpFinished(u"arch-9"_s, true);
        const qint64 written = Clock::nowMSecs() - 60'000;
        auto arrive = [&](int n, bool archived) { arriveFromService(n, archived, written + n); };
        auto storedIds = [this] { return storedIdsFrom(u"zt_kefu"_s); };
        QSignalSpy notStored(m_client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(disk.fill());
        for (int n = 1; n <= 3; ++n)
            arrive(n, false);
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kTryMs);
        QCOMPARE(storedIds(), QStringList());
        disk.free();

        m_client->logout();
        if (restart) {
            m_client.reset();
            m_client = FakeMessaging::create(&m_chat);
            useStoreIn(disk.path());
        }
        QCOMPARE(logIn(), MessagingError());
        const ArchiveCursor reread = m_chat.transport->catchUps.last();
        QCOMPARE(reread.afterId, QString());
        QVERIFY(reread.sinceMs > 0);
        QVERIFY(reread.sinceMs <= written + 1);
        for (int n = 1; n <= 3; ++n)
            arrive(n, true);
        emit m_chat.transport->catchUpFinished(u"arch-9"_s, true);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedIds(), QStringList({u"k1"_s, u"k2"_s, u"k3"_s}), TestWaits::kTryMs);
        // Read whole: the mark alone says where the next read starts.
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-9"_s);
        m_client->logout();
    }

    // A read by the time of a refused message older than the mark moves the mark as it stores
    // what it brings: a session that ends early goes on from the last stored entry, not from
    // that time again.
    void aReadByTimeThatEndsEarlyGoesOnFromWhereItGot()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        useStoreIn(disk.path());
        QCOMPARE(logIn(), MessagingError());
        emit m_chat.transport->catchUpFinished(u"arch-9"_s, true); // the first start's probe
        const qint64 written = Clock::nowMSecs() - 60'000;
        QSignalSpy notStored(m_client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(disk.fill());
        arriveFromService(1, false, written + 1);
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kTryMs);
        disk.free();

        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        QCOMPARE(m_chat.transport->catchUps.last().afterId, QString());
        QVERIFY(m_chat.transport->catchUps.last().sinceMs <= written + 1);
        arriveFromService(1, true, written + 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            storedIdsFrom(u"zt_kefu"_s), QStringList {u"k1"_s}, TestWaits::kTryMs);
        m_chat.transport->dropConnection();
        Clock::advance(std::chrono::milliseconds(250));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-1"_s);
        m_client->logout();
    }

    // While the store refuses, the refused message is tried again with a growing pause, and no
    // new session is opened for a read that would meet the same full disk.
    void aStoreThatStaysFullIsTriedLessOften()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        m_client->setDataRoot(disk.path());
        m_chat.transport->finishCatchUp = false;
        QCOMPARE(logIn(), MessagingError());
        QVERIFY(disk.fill());
        IncomingStanza in;
        in.id = u"k1"_s;
        in.from = u"zt_kefu"_s;
        in.body = u"您好"_s;
        in.archiveId = u"arch-1"_s;
        in.archived = true;
        m_chat.transport->receiveStanza(in);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->hasUnstoredArrivals(), TestWaits::kTryMs);
        const int opens = m_chat.transport->opens;
        // Tried after 10, 20 and 40 s: each time refused.
        for (int seconds : {10, 20, 40}) {
            Clock::advance(std::chrono::seconds(seconds));
            QTest::qWait(5);
            QVERIFY(m_client->hasUnstoredArrivals());
        }
        QCOMPARE(m_chat.transport->opens, opens);
        // Freed now, it goes with the next try, 80 s after the last.
        disk.free();
        Clock::advance(std::chrono::seconds(79));
        QTest::qWait(5);
        QCOMPARE(m_chat.transport->opens, opens);
        Clock::advance(std::chrono::seconds(1));
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->opens, opens + 1, TestWaits::kTryMs);
        QVERIFY(m_client->message(u"zt_kefu"_s, u"k1"_s));
        m_client->logout();
    }

    void commandsAreReportedNotStored()
    {
        QCOMPARE(logIn(), MessagingError());
        QSignalSpy commands(m_client.get(), &MessagingClient::commandMessagesReceived);
        m_chat.transport->receive(
            u"zt_kefu"_s, u"refresh"_s, json("{'v':1,'kind':'cmd','action':'refresh'}"));
        QCOMPARE(commands.size(), 1);
        QTest::qWait(5);
        QVERIFY(m_received.isEmpty());
        QVERIFY(m_client->allConversations().isEmpty());
    }

    void aDamagedPayloadKeepsTheText()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->receive(u"zt_kefu"_s, u"看图"_s, "{\"v\":1,\"kind\":\"image\",");
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_received.first()->body.kind, BodyKind::Text);
        QCOMPARE(m_received.first()->body.text, u"看图"_s);
    }

    void acknowledgementsCountOnlyFromTheOneWritten()
    {
        QCOMPARE(logIn(), MessagingError());
        MessagePtr m = text(u"给客服"_s);
        QList<MessagingError> answers;
        send(m, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QSignalSpy read(m_client.get(), &MessagingClient::readAcksReceived);
        m_chat.transport->markDisplayed(u"zt_mallory"_s, m->messageId);
        m_chat.transport->acknowledge(u"zt_mallory"_s, m->messageId);
        QVERIFY(!m->isReadAcked && !m->isDeliverAcked);
        m_chat.transport->markDisplayed(u"zt_kefu"_s, m->messageId);
        QVERIFY(m->isReadAcked);
        QCOMPARE(read.size(), 1);
    }

    // A read marker says that the messages before it were seen too (a reader sends one for a
    // run of messages): the earlier sends to that party count with it, in one report, and the
    // store keeps it. A send that failed, or a later one, does not count.
    void aReadMarkerCoversTheSendsBeforeIt()
    {
        QCOMPARE(logIn(), MessagingError());
        QList<MessagingError> answers;
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Reject;
        const MessagePtr failed = text(u"没发出去"_s);
        send(failed, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Accept;
        QList<MessagePtr> sent;
        for (int i = 0; i < 3; ++i) {
            sent << text(u"第%1句"_s.arg(i));
            send(sent.last(), &answers);
        }
        const MessagePtr later = text(u"之后"_s);
        send(later, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 5, TestWaits::kTryMs);

        QSignalSpy read(m_client.get(), &MessagingClient::readAcksReceived);
        m_chat.transport->markDisplayed(u"zt_kefu"_s, sent.last()->messageId);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().first().value<QList<MessagePtr>>(), sent);
        QVERIFY(!failed->isReadAcked);
        QVERIFY(!later->isReadAcked);

        QStringList ids;
        for (const MessagePtr &m : std::as_const(sent))
            ids << m->messageId;
        sent.clear();
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        for (const QString &id : std::as_const(ids))
            QVERIFY(m_client->message(u"zt_kefu"_s, id)->isReadAcked);
        QVERIFY(!m_client->message(u"zt_kefu"_s, later->messageId)->isReadAcked);
    }

    // Customer service and the account's contacts get receipts and have their voice clips and
    // previews fetched by themselves; a stranger's message is stored, and nothing more.
    void strangersGetNoReceiptAndNoDownload_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("known");
        QTest::newRow("customer service") << u"zt_kefu"_s << true;
        QTest::newRow("a contact") << u"zt_lina"_s << true;
        QTest::newRow("a stranger") << u"zt_spam"_s << false;
    }

    void strangersGetNoReceiptAndNoDownload()
    {
        QFETCH(QString, sender);
        QFETCH(bool, known);
        m_client->setServiceAccount(u"zt_kefu"_s);
        m_chat.transport->roster = {u"zt_lina"_s};
        QCOMPARE(logIn(), MessagingError());
        const QUrl clip = m_chat.files->host("#!AMR\n");
        m_chat.transport->receive(sender, QString(),
            json("{'v':1,'kind':'voice','url':'") + clip.toEncoded() + json("','duration':3}"),
            u"v1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        if (known) {
            QTRY_COMPARE_WITH_TIMEOUT(m_received.first()->body.downloadStatus,
                DownloadStatus::Succeeded, TestWaits::kTryMs);
        }
        QTest::qWait(5);
        QCOMPARE(m_chat.transport->receipts.size(), known ? 1 : 0);
        QCOMPARE(m_chat.files->downloads, known ? 1 : 0);
        QCOMPARE(m_received.first()->body.downloadStatus,
            known ? DownloadStatus::Succeeded : DownloadStatus::Pending);
        // The learner can still fetch it by hand.
        std::optional<MessagingError> answer;
        m_client->downloadAttachment(m_received.first(), this,
            [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kTryMs);
        QCOMPARE(*answer, MessagingError());
    }

    // In a room anyone may take any nickname: a voice clip is fetched by itself only when the
    // room revealed customer service or a contact behind the nickname.
    void aRoomNicknameIsNoIdentity_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("customer service's name, no account shown")
            << u"zt_kefu"_s << QString() << false;
        QTest::newRow("a contact's name over a stranger") << u"zt_lina"_s << u"zt_spam"_s << false;
        QTest::newRow("customer service under another name")
            << u"客服小王"_s << u"zt_kefu"_s << true;
        QTest::newRow("a contact") << u"lina"_s << u"zt_lina"_s << true;
    }

    void aRoomNicknameIsNoIdentity()
    {
        QFETCH(QString, nick);
        QFETCH(QString, occupant);
        QFETCH(bool, fetched);
        m_client->setServiceAccount(u"zt_kefu"_s);
        m_chat.transport->roster = {u"zt_lina"_s};
        QCOMPARE(logIn(), MessagingError());
        IncomingStanza in;
        in.id = u"r1"_s;
        in.from = u"lobby"_s;
        in.chatType = ChatType::ChatRoom;
        in.nick = nick;
        in.occupant = occupant;
        in.payload = json("{'v':1,'kind':'voice','url':'")
            + m_chat.files->host("#!AMR\n").toEncoded() + json("','duration':3}");
        m_chat.transport->receiveStanza(in);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_received.first()->from, nick); // shown by its nickname all the same
        if (fetched) {
            QTRY_COMPARE_WITH_TIMEOUT(m_received.first()->body.downloadStatus,
                DownloadStatus::Succeeded, TestWaits::kTryMs);
        }
        QTest::qWait(5);
        QCOMPARE(m_chat.files->downloads, fetched ? 1 : 0);
    }

    // A join the learner was told failed stays failed: the room's answer that comes after all
    // (it crossed the failure) reports nothing, the transport is told to leave the room, and
    // the room's occupants and texts are neither reported nor stored. Joining again is answered.
    void aJoinToldFailedStaysFailed()
    {
        QCOMPARE(logIn(), MessagingError());
        const QString room = u"hall"_s;
        m_chat.transport->silentRooms = {room};
        QSignalSpy rooms(m_client.get(), &MessagingClient::groupListChanged);
        QSignalSpy occupants(m_client.get(), &MessagingClient::chatroomUserJoined);
        QList<MessagingError> answers;
        const auto join = [&] {
            m_client->joinChatroom(
                room, this, [&](const QString &, const MessagingError &e) { answers << e; });
        };
        join();
        Clock::advance(std::chrono::seconds(16)); // the room silent on a link that answers
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.first().code, MessagingError::Timeout);
        QCOMPARE(m_chat.transport->leftRooms, QStringList {room});

        // The room's answer, an occupant and a text come all the same; then a chat text.
        m_chat.transport->answerJoin(room);
        m_chat.transport->roomEvent(room, u"zt_kefu"_s, true);
        IncomingStanza said = roomText(room, u"h1"_s, u"晚到的话"_s);
        m_chat.transport->receiveStanza(said);
        m_chat.transport->receive(u"zt_kefu"_s, u"您好"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_received.first()->conversationId, u"zt_kefu"_s);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(rooms.size(), 0);
        QVERIFY(occupants.isEmpty());
        QVERIFY(storedIdsFrom(room).isEmpty());

        // Joined anew, the room is the learner's again.
        m_chat.transport->silentRooms.clear();
        m_chat.transport->rooms = {room};
        join();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kTryMs);
        QCOMPARE(answers.last(), MessagingError());
        QCOMPARE(rooms.size(), 1);
        said.id = u"h2"_s;
        m_chat.transport->receiveStanza(said);
        QTRY_COMPARE_WITH_TIMEOUT(storedIdsFrom(room), QStringList {u"h2"_s}, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->leftRooms, QStringList {room});
    }

    // A join told failed leaves the learner's membership as the client knew it before that
    // join. A room the learner is in stays the learner's: the transport is not told to leave it,
    // and its texts and occupants keep coming. One the learner has left, been put out of, or
    // was in during an earlier login, is left, and nothing of it comes.
    void aFailedJoinLeavesTheMembershipAsItWas_data()
    {
        QTest::addColumn<QString>("before"); // what became of the learner's first join
        QTest::addColumn<bool>("stillIn");
        QTest::newRow("in the room") << u"in"_s << true;
        QTest::newRow("left it") << u"left"_s << false;
        QTest::newRow("put out of it") << u"put out"_s << false;
        QTest::newRow("the room refused a join since") << u"refused"_s << false;
        QTest::newRow("in it before signing out") << u"signed out"_s << false;
    }

    void aFailedJoinLeavesTheMembershipAsItWas()
    {
        QFETCH(QString, before);
        QFETCH(bool, stillIn);
        QCOMPARE(logIn(), MessagingError());
        const QString room = u"hall"_s;
        QList<MessagingError> answers;
        const auto join = [&] {
            m_client->joinChatroom(
                room, this, [&](const QString &, const MessagingError &e) { answers << e; });
        };
        m_chat.transport->rooms = {room};
        join();
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.first(), MessagingError());
        if (before == u"left") {
            m_client->leaveChatroom(room);
        } else if (before == u"put out") {
            m_chat.transport->removeFromRoom(room);
        } else if (before == u"refused") {
            m_chat.transport->rooms.clear();
            join();
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, TestWaits::kTryMs);
            QCOMPARE(answers.last().code, MessagingError::RoomJoinFailed);
        } else if (before == u"signed out") {
            m_client->logout();
            QCOMPARE(logIn(), MessagingError());
        }
        const QStringList leftBefore = m_chat.transport->leftRooms;

        // The room stays silent on a link that answers: the join times out.
        m_chat.transport->silentRooms = {room};
        const qsizetype told = answers.size();
        QSignalSpy occupants(m_client.get(), &MessagingClient::chatroomUserJoined);
        join();
        Clock::advance(std::chrono::seconds(16));
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), told + 1, TestWaits::kTryMs);
        QCOMPARE(answers.last().code, MessagingError::Timeout);
        QCOMPARE(m_chat.transport->leftRooms.size(), leftBefore.size() + (stillIn ? 0 : 1));

        // The room's members come and speak.
        m_chat.transport->roomEvent(room, u"zt_kefu"_s, true);
        m_chat.transport->receiveStanza(roomText(room, u"h1"_s, u"大家好"_s));
        m_chat.transport->receive(u"zt_kefu"_s, u"您好"_s);
        QTRY_VERIFY_WITH_TIMEOUT(storedIdsFrom(u"zt_kefu"_s).size() == 1, TestWaits::kTryMs);
        QCOMPARE(storedIdsFrom(room), stillIn ? QStringList {u"h1"_s} : QStringList());
        QCOMPARE(occupants.size(), stillIn ? 1 : 0);
    }

    // Each download is capped by its kind: a clip that says it is larger is never asked for, one
    // that turns out larger is not kept.
    void aVoiceClipPastItsLimitIsNotFetched_data()
    {
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<int>("requests");
        QTest::newRow("says it is too large") << qint64(2 << 20) << qint64(10) << 0;
        QTest::newRow("is too large") << qint64(0) << qint64(2 << 20) << 1;
    }

    void aVoiceClipPastItsLimitIsNotFetched()
    {
        QFETCH(qint64, declared);
        QFETCH(qint64, actual);
        QFETCH(int, requests);
        m_client->setServiceAccount(u"zt_kefu"_s);
        QCOMPARE(logIn(), MessagingError());
        const QUrl clip = m_chat.files->host(QByteArray(actual, 'a'));
        m_chat.transport->receive(u"zt_kefu"_s, QString(),
            json("{'v':1,'kind':'voice','url':'") + clip.toEncoded()
                + json("','duration':3,'length':") + QByteArray::number(declared) + '}',
            u"v1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_received.first()->body.downloadStatus, DownloadStatus::Failed, TestWaits::kTryMs);
        QCOMPARE(m_chat.files->downloads, requests);
        QVERIFY(m_received.first()->body.localPath.isEmpty());
    }

    void attachmentsComeOnlyFromTheUploadHost()
    {
        m_client->setServiceAccount(u"zt_kefu"_s);
        QCOMPARE(logIn(), MessagingError());
        const QUrl good = m_chat.files->host("#!AMR\n");
        m_chat.transport->receive(u"zt_kefu"_s, QString(),
            json("{'v':1,'kind':'voice','url':'") + good.toEncoded() + json("','duration':3}"),
            u"v1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, QString(),
            json("{'v':1,'kind':'voice','url':'https://evil.example/x.amr','duration':3}"),
            u"v2"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, TestWaits::kTryMs);
        // Voice clips come by themselves.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_received[0]->body.downloadStatus, DownloadStatus::Succeeded, TestWaits::kTryMs);
        QVERIFY(m_received[0]->body.localPath.endsWith(u".amr"_s));
        QFile clip(m_received[0]->body.localPath);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        QCOMPARE(clip.readAll(), QByteArray("#!AMR\n"));
        QCOMPARE(m_received[1]->body.downloadStatus, DownloadStatus::Failed);
        QCOMPARE(m_chat.files->downloads, 1); // the other address was never asked for

        std::optional<MessagingError> answer;
        m_client->downloadAttachment(
            m_received[1], this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kTryMs);
        QCOMPARE(answer->code, MessagingError::ForbiddenAddress);
    }

    void aPictureGoesUpWithAPreview()
    {
        QCOMPARE(logIn(), MessagingError());
        QImage big(800, 600, QImage::Format_RGB32);
        big.fill(Qt::red);
        const QString file = m_dir.filePath(u"big.png"_s);
        QVERIFY(big.save(file));
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = file;
        body.displayName = u"image.png"_s;
        MessagePtr m = ChatMessage::create(u"zt_kefu"_s, u"zt_amy"_s, u"zt_kefu"_s, body);
        QList<MessagingError> answers;
        send(m, &answers);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.first(), MessagingError());
        QCOMPARE(m_chat.files->files.size(), 2);
        const QImage preview
            = QImage::fromData(m_chat.files->files.value(QUrl(m->body.thumbnailRemotePath)));
        QVERIFY(!preview.isNull());
        QVERIFY(preview.width() * preview.height() <= 40'000);
        QCOMPARE(m_chat.transport->sent.size(), 1);
        QVERIFY(m_chat.transport->sent.first().payload.contains(m->body.remotePath.toUtf8()));
    }
};

QTEST_MAIN(TestMessagingClient)
#include "tst_messagingclient.moc"
