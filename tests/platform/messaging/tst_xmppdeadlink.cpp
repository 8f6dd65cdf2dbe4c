// Texts and read markers written into a link that died without a word, against a real server
// (prosody on 127.0.0.1): what the server got is shown so, written nowhere twice, and what it
// never got is written again or shown failed.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using App = ChatTestApp;

class TestXmppDeadLink : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    // (Re)starts the app on its data folder. A link that stops answering is given up within
    // seconds (`patient`: within the app's own time).
    void start(App &app, quint16 port, bool patient = false)
    {
        app.start(m_prosody.sessionConfig(port, !patient));
    }

    // Starts the learner's app and customer service's (patient), each through its port, and
    // signs both in; whether both logins succeeded.
    bool signIn(App &app, quint16 appPort, const QString &amy, App &service, quint16 servicePort,
        const QString &kefu)
    {
        start(app, appPort);
        start(service, servicePort, true);
        return app.login(amy).ok() && service.login(kefu).ok();
    }

    // The app's link dies without a word: the server gets nothing of what the app writes (or,
    // `serverHears`, all of it), and the app hears nothing back.
    static void killLink(TcpProxy &proxy, bool serverHears = false)
    {
        if (!serverHears)
            proxy.setClientFilter([](const QByteArray &) { return QByteArray(); });
        proxy.setSwallowReplies(true);
    }

    // The network is back, and the app is told so. `filter` rewrites what the app sends.
    static void reviveLink(
        TcpProxy &proxy, App &app, std::function<QByteArray(const QByteArray &)> filter = {})
    {
        proxy.setClientFilter(std::move(filter));
        proxy.setSwallowReplies(false);
        app.client->networkBecameReachable();
    }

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

    // Texts typed into a link that died without a word, after the session's real start (its
    // requests go out before the server says it counts what it gets): the resumed stream brings
    // each to the server once, in order, and each shows sent. Those given up before the link
    // is back never reach the other side, unless the learner resends them.
    void textsTypedIntoADeadLinkReachTheServerOnce_data()
    {
        QTest::addColumn<int>("texts");
        QTest::addColumn<bool>("outOfTime"); // their 30 s pass before the link is back
        QTest::addColumn<bool>("resent"); // by the learner, while they showed failed
        for (const int texts : {1, 2, 3, 4, 6})
            QTest::addRow("%d, waited for", texts) << texts << false << false;
        QTest::newRow("3, out of time") << 3 << true << false;
        QTest::newRow("6, out of time") << 6 << true << false;
        QTest::newRow("4, out of time, resent") << 4 << true << true;
    }

    void textsTypedIntoADeadLinkReachTheServerOnce()
    {
        QFETCH(int, texts);
        QFETCH(bool, outOfTime);
        QFETCH(bool, resent);
        Clock::setManual(QDateTime::currentDateTime());
        const QString tag = u"n%1%2%3"_s.arg(texts)
                                .arg(outOfTime ? u"o"_s : QString())
                                .arg(resent ? u"r"_s : QString());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        QStringList bodies;
        for (int i = 1; i <= texts; ++i)
            bodies << u"第%1条「%2」"_s.arg(i).arg(tag);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        QList<int> handed(texts, 0);
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            for (int i = 0; i < texts; ++i)
                handed[i] += int(data.count(bodies.at(i).toUtf8()));
            return data;
        });
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, kefuLink.port(), kefu));
        QVERIFY(app.roundTrip()); // the server has answered that the stream can be resumed

        killLink(proxy);
        QList<MessagePtr> sent;
        QList<MessagingError> answers;
        const auto done = [&](const MessagePtr &, const MessagingError &e) { answers << e; };
        for (const QString &body : std::as_const(bodies)) {
            sent << ChatMessage::create(kefu, amy, kefu, MessageBody::textBody(body));
            app.client->sendMessage(sent.last(), this, done);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        if (outOfTime) {
            Clock::advance(std::chrono::seconds(31));
            QCOMPARE(answers.size(), texts);
            for (const MessagePtr &m : std::as_const(sent))
                QCOMPARE(m->status, MessageStatus::Failed);
        }
        if (resent) {
            for (const MessagePtr &m : std::as_const(sent))
                app.client->resendMessage(m, this, done);
        }

        reviveLink(proxy, app);
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        const bool taken = !outOfTime || resent;
        const MessageStatus status = taken ? MessageStatus::Delivered : MessageStatus::Failed;
        for (const MessagePtr &m : std::as_const(sent))
            QTRY_COMPARE_WITH_TIMEOUT(m->status, status, TestWaits::kHangMs);
        // What the server still had to answer or hand on has come.
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QCOMPARE(handed, QList<int>(texts, taken ? 1 : 0));
        QStringList arrived;
        for (const MessagePtr &m : std::as_const(service.received))
            arrived << m->body.text;
        QCOMPARE(arrived, taken ? bodies : QStringList());
        for (const MessagePtr &m : std::as_const(sent))
            QCOMPARE(app.client->message(kefu, m->messageId)->status, status);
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

    // A stream the server no longer knew gave way to a new one, whose link died in turn and was
    // resumed. Only what the new stream's server had not got is written again: customer service
    // gets each receipt of the new stream once, and the server each request and room presence
    // once (nothing of the first stream's count or queue carried over).
    void afterARefusedResumeTheNextResumeWritesNothingTwice()
    {
        const auto [amy, kefu] = learnerAndService(m_prosody, u"rr"_s);
        m_prosody.setContacts(amy, {kefu});
        m_prosody.setContacts(kefu, {amy});
        const QString room = u"lobby_rr"_s;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        // What reaches the server from the app, and what the server hands customer service.
        QByteArray relayed;
        bool dead = false;
        bool forgotten = false; // the server no longer knows the stream the app resumes
        proxy.setClientFilter([&](const QByteArray &data) {
            if (dead)
                return QByteArray();
            const QByteArray out
                = forgotten ? QByteArray(data).replace("previd=\"", "previd=\"gone") : data;
            relayed += out;
            return out;
        });
        QList<QByteArray> resumes; // the server's answers on each of the app's connections
        proxy.setServerFilter([&](int connection, const QByteArray &data) {
            resumes.resize(std::max<qsizetype>(resumes.size(), connection));
            if (data.contains("<resumed") || data.contains("<failed"))
                resumes[connection - 1] += data.contains("<resumed") ? "resumed" : "failed";
            return data;
        });
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        QByteArray handed;
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            handed += data;
            return data;
        });
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, kefuLink.port(), kefu));
        const auto ask = [&](int texts, const QString &what) {
            const qsizetype before = app.received.size();
            for (int i = 0; i < texts; ++i) {
                service.client->sendMessage(ChatMessage::create(amy, kefu, amy,
                                                MessageBody::textBody(what + QString::number(i))),
                    this, [](const MessagePtr &, const MessagingError &) {});
            }
            QTRY_COMPARE_WITH_TIMEOUT(app.received.size(), before + texts, TestWaits::kHangMs);
        };
        const auto dropAndRevive = [&](bool forgetStream) {
            dead = true;
            proxy.setSwallowReplies(true);
            QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
            dead = false;
            forgotten = forgetStream;
            proxy.setSwallowReplies(false);
            app.client->networkBecameReachable();
            QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
            forgotten = false;
        };
        // The first stream writes a good many receipts, so that its count runs well ahead.
        ask(10, u"第一段"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.roundTrip());
        dropAndRevive(true);
        if (QTest::currentTestFailed())
            return;
        // The new stream: receipts, a room presence and a request, the last it writes.
        ask(3, u"第二段"_s);
        if (QTest::currentTestFailed())
            return;
        std::optional<MessagingError> joined;
        app.client->joinChatroom(
            room, this, [&](const QString &, const MessagingError &e) { joined = e; });
        QTRY_VERIFY_WITH_TIMEOUT(joined.has_value(), TestWaits::kHangMs);
        QCOMPARE(*joined, MessagingError());
        QVERIFY(app.roundTrip());
        dropAndRevive(false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.roundTrip());
        QVERIFY(service.roundTrip());
        QVERIFY(resumes.contains("failed"));
        QCOMPARE(resumes.last(), "resumed");

        // Each receipt reached customer service once.
        static const QRegularExpression receipt(u"<received [^>]*id=['\"]([^'\"]+)['\"]"_s);
        QHash<QString, int> receipts;
        for (const auto &m : receipt.globalMatch(QString::fromUtf8(handed)))
            ++receipts[m.captured(1)];
        QCOMPARE(receipts.size(), 13);
        for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        // Each message and request of the app's own reached the server once (libstrophe gives
        // its bind request of every new stream the same id), and the room presence too.
        static const QRegularExpression stanza(u"<(message|iq) [^>]*id=\"([^\"]+)\""_s);
        QHash<QString, int> stanzas;
        for (const auto &m : stanza.globalMatch(QString::fromUtf8(relayed))) {
            if (!m.captured(2).startsWith(u"_xmpp_"_s))
                ++stanzas[m.captured(2)];
        }
        QVERIFY(stanzas.size() > 13);
        for (auto it = stanzas.cbegin(); it != stanzas.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        QCOMPARE(relayed.count(QString(u"to=\""_s + room + u'@').toUtf8()), 1);
    }

    // On the app's first stream, stanzas written into a link that stopped passing them (none of
    // them reaching the server, or the first half) are written again by the resumed stream:
    // customer service gets each receipt once, and the server each request and room presence
    // once. A room join whose presence reached the room that way is reported joined.
    void aFirstStreamWritesWhatTheLinkSwallowedAgain_data()
    {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("halfReach");
        QTest::addColumn<bool>("joinAndAsk");
        QTest::newRow("1, none reaching") << 1 << false << false;
        QTest::newRow("3, none reaching") << 3 << false << false;
        QTest::newRow("3, half reaching") << 3 << true << false;
        QTest::newRow("10, none reaching") << 10 << false << false;
        QTest::newRow("10, half reaching") << 10 << true << false;
        QTest::newRow("10 with a room join and a request, half reaching") << 10 << true << true;
    }

    void aFirstStreamWritesWhatTheLinkSwallowedAgain()
    {
        QFETCH(int, receipts);
        QFETCH(bool, halfReach);
        QFETCH(bool, joinAndAsk);
        const QString tag = u"fs"_s + QString::number(receipts) + (halfReach ? u"h"_s : u"n"_s)
            + (joinAndAsk ? u"j"_s : QString());
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        m_prosody.setContacts(amy, {kefu});
        m_prosody.setContacts(kefu, {amy});
        const QString room = u"lobby_"_s + tag;

        // What the app writes, and what of it reaches the server: once `reaching` receipts went
        // through, nothing more does until the link is cut.
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        QByteArray written;
        QByteArray relayed;
        int reaching = -1;
        int receiptsWritten = 0;
        bool swallowing = false;
        proxy.setClientFilter([&](const QByteArray &data) {
            written += data;
            qsizetype cut = swallowing ? 0 : data.size();
            for (qsizetype at = data.indexOf("<received"); at >= 0;
                 at = data.indexOf("<received", at + 1)) {
                ++receiptsWritten;
                if (cut == data.size() && reaching >= 0 && receiptsWritten > reaching)
                    cut = std::max<qsizetype>(0, data.lastIndexOf("<message", at));
            }
            swallowing = swallowing || cut < data.size();
            relayed += data.first(cut);
            return data.first(cut);
        });
        TcpProxy kefuLink(m_prosody.host(), m_prosody.port());
        QByteArray handed;
        kefuLink.setServerFilter([&](int, const QByteArray &data) {
            handed += data;
            return data;
        });
        App app, service;
        QVERIFY(signIn(app, proxy.port(), amy, service, kefuLink.port(), kefu));
        QVERIFY(app.roundTrip());

        reaching = halfReach ? receipts / 2 : 0;
        for (int i = 0; i < receipts; ++i) {
            service.client->sendMessage(ChatMessage::create(amy, kefu, amy,
                                            MessageBody::textBody(u"问题"_s + QString::number(i))),
                this, [](const MessagePtr &, const MessagingError &) {});
        }
        QTRY_COMPARE_WITH_TIMEOUT(app.received.size(), receipts, TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(receiptsWritten, receipts, TestWaits::kHangMs);
        std::optional<MessagingError> joined;
        std::optional<MessagingError> contacts;
        const QByteArray presenceToRoom = QString(u"to=\""_s + room + u'@').toUtf8();
        if (joinAndAsk) {
            const qsizetype rosterAsked = written.count("jabber:iq:roster");
            app.client->joinChatroom(
                room, this, [&](const QString &, const MessagingError &e) { joined = e; });
            app.client->fetchContacts(
                this, [&](const QStringList &, const MessagingError &e) { contacts = e; });
            QTRY_VERIFY_WITH_TIMEOUT(written.contains(presenceToRoom), TestWaits::kHangMs);
            QTRY_COMPARE_WITH_TIMEOUT(
                written.count("jabber:iq:roster"), rosterAsked + 1, TestWaits::kHangMs);
        }

        // The link goes; the app resumes its stream through a new one.
        reaching = -1;
        swallowing = false;
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() >= 2, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QVERIFY(relayed.contains("<resume ")); // the stream resumed, not a new one

        static const QRegularExpression receipt(u"<received [^>]*id=['\"]([^'\"]+)['\"]"_s);
        const auto receiptsHanded = [&] {
            QHash<QString, int> counted;
            for (const auto &m : receipt.globalMatch(QString::fromUtf8(handed)))
                ++counted[m.captured(1)];
            return counted;
        };
        QTRY_COMPARE_WITH_TIMEOUT(receiptsHanded().size(), receipts, TestWaits::kHangMs);
        QVERIFY(service.roundTrip());
        const QHash<QString, int> counted = receiptsHanded();
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));

        // Each message and request of the app's own reached the server once (libstrophe gives
        // its bind request of every stream the same id).
        static const QRegularExpression stanza(u"<(message|iq) [^>]*id=\"([^\"]+)\""_s);
        QHash<QString, int> stanzas;
        for (const auto &m : stanza.globalMatch(QString::fromUtf8(relayed))) {
            if (!m.captured(2).startsWith(u"_xmpp_"_s))
                ++stanzas[m.captured(2)];
        }
        for (auto it = stanzas.cbegin(); it != stanzas.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        if (joinAndAsk) {
            QCOMPARE(relayed.count(presenceToRoom), 1);
            QTRY_VERIFY_WITH_TIMEOUT(joined.has_value(), TestWaits::kHangMs);
            QCOMPARE(*joined, MessagingError());
            QTRY_VERIFY_WITH_TIMEOUT(contacts.has_value(), TestWaits::kHangMs);
            QCOMPARE(*contacts, MessagingError());
        }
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

QTEST_GUILESS_MAIN(TestXmppDeadLink)
#include "tst_xmppdeadlink.moc"
