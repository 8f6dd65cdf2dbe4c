// A chat server (prosody on 127.0.0.1, behind a relay) whose answer to enabling stream management
// never reaches the app, or reaches it only after the session began without it: the learner
// signs in all the same, texts go both ways, and a text written into a link that then died
// reaches the other side once.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

using App = ChatTestApp;

class TestXmppCountUnanswered : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    // Sends `text` from `user` (signed in on `from`) to `to` and waits for its answer.
    MessagingError send(App &from, const QString &user, const QString &to, const QString &text)
    {
        std::optional<MessagingError> answer;
        from.client->sendMessage(ChatMessage::create(to, user, to, MessageBody::textBody(text)),
            this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
            return MessagingError(MessagingError::Timeout, u"no answer"_s);
        return *answer;
    }

    static int copiesOf(const QList<MessagePtr> &received, const QString &text)
    {
        return int(std::count_if(received.cbegin(), received.cend(),
            [&](const MessagePtr &m) { return m->body.text == text; }));
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

    // The session waits a short time for the answer, then begins uncounted, as when the server
    // refuses. An answer that comes after all changes nothing: the stream is not resumed on the
    // numbers libstrophe began keeping from it, so the next stream is a new one, and a text the
    // server took from the dead link is found in the learner's archive, not written again.
    void theLearnerSignsInWithoutTheServersAnswer_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("late"); // the answer reaches the app once it is signed in
        QTest::newRow("never answered") << u"c1"_s << false;
        QTest::newRow("answered late") << u"c2"_s << true;
    }

    void theLearnerSignsInWithoutTheServersAnswer()
    {
        QFETCH(QString, tag);
        QFETCH(bool, late);
        Clock::setManual(QDateTime::currentDateTime()); // texts wait for the link however long
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        static const QRegularExpression enabled(u"<enabled\\b[^>]*(/>|>.*?</enabled>)"_s);
        static const QRegularExpression askForCount(u"<r xmlns=['\"]urn:xmpp:sm:3['\"]\\s*/>"_s);
        QByteArray held; // the answer on the app's first connection, while withheld
        int withheld = 0; // answers kept from the app
        bool release = false; // the held answer goes with the server's next data
        int handedLate = 0;
        proxy.setServerFilter([&](int connection, const QByteArray &data) -> QByteArray {
            QString text = QString::fromUtf8(data);
            const QRegularExpressionMatch answer = enabled.match(text);
            if (answer.hasMatch() && (!late || connection == 1)) {
                ++withheld;
                held = answer.captured().toUtf8();
                text.remove(answer.capturedStart(), answer.capturedLength());
            }
            // libstrophe reads the server's first stream management element as the answer.
            if (late && connection == 1 && !release)
                text.remove(askForCount);
            if (late && release && !held.isEmpty()) {
                ++handedLate;
                return std::exchange(held, {}) + text.toUtf8();
            }
            return text.toUtf8();
        });
        bool resumeAsked = false; // by any of the app's streams
        bool countAsked = false; // libstrophe asked the server for its count: it took the answer
        proxy.setClientFilter([&](const QByteArray &data) {
            resumeAsked = resumeAsked || data.contains("<resume ");
            countAsked = countAsked || askForCount.match(QString::fromUtf8(data)).hasMatch();
            return data;
        });
        // What customer service's server hands it, to count the copies of the learner's texts.
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        QByteArray handed;
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            handed += data;
            return data;
        });

        App app, service;
        StropheSession::Config config = m_prosody.sessionConfig(proxy.port(), true);
        config.countAnswerWait = std::chrono::milliseconds(200);
        app.start(config);
        service.start(m_prosody.sessionConfig(kefuLink.port()));
        QCOMPARE(service.login(kefu), MessagingError());
        QCOMPARE(app.login(amy), MessagingError());
        QCOMPARE(withheld, 1);
        if (late) {
            release = true;
            QVERIFY(app.roundTrip()); // the answer came before the request's
            QCOMPARE(handedLate, 1);
        }

        // Texts both ways, each reaching the other side once.
        const auto bothWays = [&](const QString &round) {
            const QString ask = u"学员问：%1「%2」"_s.arg(round, tag);
            const QString reply = u"客服答：%1「%2」"_s.arg(round, tag);
            QCOMPARE(send(app, amy, kefu, ask), MessagingError());
            QCOMPARE(send(service, kefu, amy, reply), MessagingError());
            QTRY_COMPARE_WITH_TIMEOUT(copiesOf(service.received, ask), 1, TestWaits::kHangMs);
            QTRY_COMPARE_WITH_TIMEOUT(copiesOf(app.received, reply), 1, TestWaits::kHangMs);
        };
        bothWays(u"第一轮"_s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(countAsked, late);

        // The link dies without a word after the server took a text from it.
        proxy.setSwallowReplies(true);
        const QString intoTheDeadLink = u"断线时打的字「%1」"_s.arg(tag);
        const MessagePtr lost
            = ChatMessage::create(kefu, amy, kefu, MessageBody::textBody(intoTheDeadLink));
        app.client->sendMessage(lost, this, [](const MessagePtr &, const MessagingError &) {});
        QTRY_COMPARE_WITH_TIMEOUT(
            copiesOf(service.received, intoTheDeadLink), 1, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        proxy.setSwallowReplies(false);
        app.client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QVERIFY(!resumeAsked);
        QTRY_COMPARE_WITH_TIMEOUT(lost->status, MessageStatus::Delivered, TestWaits::kHangMs);
        // Each of the app's streams had its answer withheld, or only the first.
        QCOMPARE(withheld > 1, !late);

        bothWays(u"第二轮"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        for (const QString &text : {intoTheDeadLink, u"学员问：第一轮「%1」"_s.arg(tag),
                 u"学员问：第二轮「%1」"_s.arg(tag)}) {
            QCOMPARE(copiesOf(service.received, text), 1);
            QCOMPARE(int(handed.count(text.toUtf8())), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestXmppCountUnanswered)
#include "tst_xmppcountunanswered.moc"
