// What became of a text typed into a link that died without a word, against a real server
// (prosody on 127.0.0.1): the resumed stream's count of what the server got tells, or the
// learner's archive when the server no longer knows the stream. What the server got is shown
// sent, written nowhere twice; what it never got is written again or shown failed.
#include "deadlinktestsupport.h"

#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/waits.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXmppDeadLinkTextFate : public QObject, private DeadLinkTest
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

    // A text typed into a link that died without a word. The stream is resumed, and the
    // server's count of what it got tells what became of the text: one the server took is
    // shown sent, even after it showed failed, and never written again; one it never got is
    // written again by the stream while the learner still waits for it, and stays failed
    // once its time ran out (unless the learner resent it). The other side gets it once, or
    // not at all.
    void aTextTypedIntoADeadLinkIsSettledByTheResumedStream_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("lost"); // what the dead link lost: "answers", "ping", "all"
        QTest::addColumn<bool>("outOfTime"); // its 30 s pass before the link is back
        QTest::addColumn<bool>("resent"); // by the learner, while it showed failed
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("copies"); // that reach the other side
        QTest::newRow("taken, its answer lost")
            << u"t1"_s << u"answers"_s << true << false << int(MessageStatus::Delivered) << 1;
        QTest::newRow("taken, its answer lost, resent")
            << u"t2"_s << u"answers"_s << true << true << int(MessageStatus::Delivered) << 1;
        QTest::newRow("taken, the ping after it lost")
            << u"t3"_s << u"ping"_s << true << false << int(MessageStatus::Delivered) << 1;
        QTest::newRow("never taken, still waited for")
            << u"t4"_s << u"all"_s << false << false << int(MessageStatus::Delivered) << 1;
        QTest::newRow("never taken, out of time")
            << u"t5"_s << u"all"_s << true << false << int(MessageStatus::Failed) << 0;
        QTest::newRow("never taken, resent")
            << u"t6"_s << u"all"_s << true << true << int(MessageStatus::Delivered) << 1;
    }

    void aTextTypedIntoADeadLinkIsSettledByTheResumedStream()
    {
        QFETCH(QString, tag);
        QFETCH(QString, lost);
        QFETCH(bool, outOfTime);
        QFETCH(bool, resent);
        QFETCH(int, status);
        QFETCH(int, copies);
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString text = u"断线时打的字"_s + tag;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        // Customer service's own link counts the copies its server hands it.
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        int handed = 0;
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            handed += int(data.count(text.toUtf8()));
            return data;
        });
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, kefuLink.port(), kefu));
        QVERIFY(app.roundTrip()); // the server has answered that the stream can be resumed

        killLink(proxy, lost != u"all");
        if (lost == u"ping") {
            // What the app writes reaches the server, but for the pings that follow texts.
            proxy.setClientFilter([](const QByteArray &data) {
                static const QRegularExpression ping(
                    u"<iq [^>]*><ping xmlns=\"urn:xmpp:ping\"/></iq>"_s);
                return QString::fromUtf8(data).remove(ping).toUtf8();
            });
        }
        const MessagePtr sent = ChatMessage::create(kefu, amy, kefu, MessageBody::textBody(text));
        QList<MessagingError> answers;
        const auto done = [&](const MessagePtr &, const MessagingError &e) { answers << e; };
        app.client->sendMessage(sent, this, done);
        if (lost != u"all")
            QTRY_COMPARE_WITH_TIMEOUT(handed, 1, TestWaits::kHangMs); // the server has it
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        if (outOfTime) {
            Clock::advance(std::chrono::seconds(31));
            QCOMPARE(answers.size(), 1);
            QCOMPARE(answers.first().code, MessagingError::Timeout);
            QCOMPARE(sent->status, MessageStatus::Failed);
        }
        if (resent)
            app.client->resendMessage(sent, this, done);

        reviveLink(proxy, app);
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(sent->status), status, TestWaits::kHangMs);
        // What the server still had to answer or hand on has come.
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QCOMPARE(int(sent->status), status);
        QCOMPARE(int(app.client->message(kefu, sent->messageId)->status), status);
        QCOMPARE(handed, copies);
        QCOMPARE(service.received.size(), copies);
    }

    // The same, when the server no longer knows the stream: its count of what it got went with
    // it. The learner's own archive on the server tells instead. A text found there is shown
    // sent, even after it showed failed or was resent meanwhile, and never written again, by a
    // later resend neither; one not found stays failed unless the learner resent it, and a
    // resend delivers it once. The other side gets it once in every case.
    void aTextOfUnknownFateIsSettledFromTheLearnersArchive_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("texts"); // typed one after the other into the dead link
        QTest::addColumn<bool>(
            "answered"); // the learner had a reply: the catch-up goes by its mark
        QTest::addColumn<bool>("taken"); // the server got them (only its answers were lost)
        QTest::addColumn<bool>("outOfTime"); // their 30 s pass before the link is back
        QTest::addColumn<bool>("resent"); // by the learner, while the link is down
        QTest::addColumn<int>("status"); // once the new session has settled them
        const int delivered = int(MessageStatus::Delivered);
        QTest::newRow("taken, still waited for")
            << u"u1"_s << 1 << false << true << false << false << delivered;
        QTest::newRow("two taken, after a reply")
            << u"u2"_s << 2 << true << true << false << false << delivered;
        QTest::newRow("two taken, out of time")
            << u"u3"_s << 2 << false << true << true << false << delivered;
        QTest::newRow("taken, resent") << u"u4"_s << 1 << true << true << true << true << delivered;
        QTest::newRow("never taken, still waited for")
            << u"u5"_s << 1 << true << false << false << false << int(MessageStatus::Failed);
        QTest::newRow("never taken, resent")
            << u"u6"_s << 1 << false << false << true << true << delivered;
    }

    void aTextOfUnknownFateIsSettledFromTheLearnersArchive()
    {
        QFETCH(QString, tag);
        QFETCH(int, texts);
        QFETCH(bool, answered);
        QFETCH(bool, taken);
        QFETCH(bool, outOfTime);
        QFETCH(bool, resent);
        QFETCH(int, status);
        Clock::setManual(QDateTime::currentDateTime());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString text = u"不知下落的字"_s + tag;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        int handed = 0; // copies of the learner's texts
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            handed += int(data.count(text.toUtf8()));
            return data;
        });
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, kefuLink.port(), kefu));
        const auto done = [](const MessagePtr &, const MessagingError &) {};
        if (answered) {
            service.client->sendMessage(
                ChatMessage::create(amy, kefu, amy, MessageBody::textBody(u"您好"_s)), this, done);
            QTRY_COMPARE_WITH_TIMEOUT(app.received.size(), 1, TestWaits::kHangMs);
        }
        QVERIFY(app.roundTrip());

        killLink(proxy, taken);
        QList<MessagePtr> sent;
        for (int i = 0; i < texts; ++i) {
            sent << ChatMessage::create(
                kefu, amy, kefu, MessageBody::textBody(text + u"-%1"_s.arg(i)));
            app.client->sendMessage(sent.last(), this, done);
        }
        if (taken)
            QTRY_COMPARE_WITH_TIMEOUT(handed, texts, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        if (outOfTime) {
            Clock::advance(std::chrono::seconds(31));
            for (const MessagePtr &m : std::as_const(sent))
                QCOMPARE(m->status, MessageStatus::Failed);
        }
        if (resent) {
            for (const MessagePtr &m : std::as_const(sent))
                app.client->resendMessage(m, this, done);
        }

        // The server no longer knows the stream: a new one begins.
        reviveLink(proxy, app, [](const QByteArray &data) {
            return QByteArray(data).replace("previd=\"", "previd=\"gone");
        });
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        for (const MessagePtr &m : std::as_const(sent))
            QTRY_COMPARE_WITH_TIMEOUT(int(m->status), status, TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        for (const MessagePtr &m : std::as_const(sent)) {
            QCOMPARE(int(m->status), status);
            QCOMPARE(int(app.client->message(kefu, m->messageId)->status), status);
        }
        QCOMPARE(handed, status == int(MessageStatus::Delivered) ? texts : 0);

        // The learner sends them (again): they are delivered, and the other side has each once.
        for (const MessagePtr &m : std::as_const(sent)) {
            std::optional<MessagingError> again;
            app.client->resendMessage(
                m, this, [&](const MessagePtr &, const MessagingError &e) { again = e; });
            QTRY_VERIFY_WITH_TIMEOUT(again.has_value(), TestWaits::kHangMs);
            QCOMPARE(*again, MessagingError());
            QCOMPARE(m->status, MessageStatus::Delivered);
        }
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QCOMPARE(handed, texts);
        QCOMPARE(service.received.size(), texts);
    }
};

QTEST_GUILESS_MAIN(TestXmppDeadLinkTextFate)
#include "tst_xmppdeadlinktextfate.moc"
