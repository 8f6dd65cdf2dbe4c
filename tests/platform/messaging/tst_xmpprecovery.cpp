// The chat's session against a real server (prosody on 127.0.0.1) when the link breaks:
// connection attempts that hear nothing, a session resumed after attempts that failed, and
// catch-ups from the archive cut short.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/tcpproxy.h"
#include "support/waits.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using App = ChatTestApp;

class TestXmppRecovery : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    // (Re)starts the app on its data folder. A link that stops answering is given up within
    // seconds (`patient`: within the app's own time); a catch-up reads `pageSize` archive entries
    // a page, `mostPages` pages at most.
    void start(App &app, quint16 port, int pageSize = 50, int mostPages = 100, bool patient = false)
    {
        StropheSession::Config config = m_prosody.sessionConfig(port, !patient);
        config.archivePageSize = pageSize;
        config.mostArchivePages = mostPages;
        app.start(config);
    }

    // Customer service's texts to `to`, each with its id, through a client of the test's own
    // (to `server`, the test program's own when none).
    bool sendTexts(const QString &from, const QString &to, const QList<QStringList> &idAndText,
        const QString &extra = {}, const ProsodyFixture *server = nullptr)
    {
        if (!server)
            server = &m_prosody;
        QList<QByteArray> stanzas;
        for (const QStringList &message : idAndText) {
            stanzas << u"<message type='chat' id='%1' to='%2@%3'><body>%4</body>%5</message>"_s
                           .arg(message.at(0), to, server->domain(), message.at(1), extra)
                           .toUtf8();
        }
        return RawXmppClient::send(
            server->host(), server->port(), server->domain(), from, App::password(from), stanzas);
    }

    static bool sendText(App &app, const QString &to, const QString &text)
    {
        std::optional<MessagingError> answer;
        const QString from = app.client->currentUsername();
        app.client->sendMessage(ChatMessage::create(to, from, to, MessageBody::textBody(text)),
            app.client.get(), [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
            && answer->ok();
    }

    // The conversation's message ids as the chat lists them, oldest first.
    static QStringList listedIds(App &app, const QString &conversation)
    {
        QStringList ids;
        for (const MessagePtr &m : app.client->loadMessages(conversation, QString(), 100))
            ids << m->messageId;
        return ids;
    }

    static QStringList storedTexts(App &app, const QString &conversation)
    {
        QStringList texts;
        for (const MessagePtr &m : app.client->loadMessages(conversation, QString(), 100))
            texts << m->body.text;
        texts.sort();
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

    // libstrophe waits for ever on a connection that is taken but answers nothing. An attempt
    // that has not opened its session within the keep-alive's bound is given up and the next
    // one goes through once the route does: nothing else tells the app that the network is
    // back. A text written meanwhile goes out then.
    void aConnectThatHearsNothingIsGivenUpAndRetried_data()
    {
        QTest::addColumn<bool>("serverReached");
        QTest::newRow("before the server is reached") << false;
        QTest::newRow("after the server answered the probe") << true;
    }

    void aConnectThatHearsNothingIsGivenUpAndRetried()
    {
        QFETCH(bool, serverReached);
        const auto [amy, kefu] = learnerAndService(m_prosody, serverReached ? u"r1"_s : u"r2"_s);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app, service;
        start(app, proxy.port());
        start(service, m_prosody.port());
        QCOMPARE(app.login(amy), MessagingError());
        QCOMPARE(service.login(kefu), MessagingError());

        if (!serverReached) {
            proxy.setSwallowReplies(true); // the network goes; the relay still takes connections
            QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
            QTRY_VERIFY_WITH_TIMEOUT(
                proxy.accepted() >= 2, TestWaits::kHangMs); // a reconnect under way
        } else {
            // The reconnect's probe is answered, then its stream hears nothing.
            proxy.setSwallowRepliesOn(
                [stream = proxy.accepted() + 2](int c) { return c == stream; });
            proxy.dropAll();
            QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() >= 3, TestWaits::kHangMs);
        }
        QVERIFY(!app.client->isConnected());
        MessagePtr sent = ChatMessage::create(kefu, amy, kefu, MessageBody::textBody(u"还在吗"_s));
        std::optional<MessagingError> answer;
        app.client->sendMessage(
            sent, this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        proxy.setSwallowReplies(false); // the network is back, and nothing says so

        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kHangMs);
        QCOMPARE(*answer, MessagingError());
        QVERIFY(app.client->isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(service.received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(service.received.first()->messageId, sent->messageId);
    }

    // The network's return starts a new attempt at once in place of the one under way (here one
    // that hears nothing); giving that one up takes nothing else with it.
    void theNetworksReturnReplacesTheAttemptUnderWay()
    {
        const QString amy = u"zt_amy_n1"_s;
        m_prosody.addAccount(amy, App::password(amy));
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app;
        start(app, proxy.port(), 50, 100, true);
        QCOMPARE(app.login(amy), MessagingError());
        // The reconnect's probe is answered, then its stream hears nothing.
        proxy.setSwallowRepliesOn([stream = proxy.accepted() + 2](int c) { return c == stream; });
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(proxy.accepted() >= 3, TestWaits::kHangMs);

        app.client->networkBecameReachable();
        QTRY_VERIFY_WITH_TIMEOUT(app.client->isConnected(), TestWaits::kHangMs);
        QCOMPARE(proxy.accepted(), 4); // one new connection did it
    }

    // After a silent drop the server keeps the session asleep and holds what is sent to it
    // there. Attempts that cannot connect must not spend the resumption: the text below is
    // kept nowhere else (no archive copy), so it arrives only if the session is resumed.
    void aSessionResumesAfterAttemptsThatFailed_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("attempts that hear nothing") << true;
        QTest::newRow("attempts closed at once") << false;
    }

    void aSessionResumesAfterAttemptsThatFailed()
    {
        QFETCH(bool, stall);
        const auto [amy, kefu] = learnerAndService(m_prosody, stall ? u"s1"_s : u"s2"_s);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App app;
        start(app, proxy.port());
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(app.roundTrip()); // the server has answered that the session can be resumed

        proxy.setSwallowReplies(true); // the link dies without a word
        QTRY_VERIFY_WITH_TIMEOUT(!app.client->isConnected(), TestWaits::kHangMs);
        if (!stall) {
            proxy.setSwallowReplies(false);
            proxy.setCloseNewConnections(true);
        }
        QVERIFY(sendTexts(
            kefu, amy, {{u"kept-1"_s, u"只在会话里"_s}}, u"<no-store xmlns='urn:xmpp:hints'/>"_s));
        const int taken = proxy.accepted();
        QTRY_VERIFY_WITH_TIMEOUT(
            proxy.accepted() >= taken + 2, TestWaits::kHangMs); // two failed attempts
        proxy.setSwallowReplies(false);
        proxy.setCloseNewConnections(false);

        QTRY_VERIFY_WITH_TIMEOUT(
            app.client->message(kefu, u"kept-1"_s) != nullptr, TestWaits::kHangMs);
        QCOMPARE(app.client->message(kefu, u"kept-1"_s)->body.text, u"只在会话里"_s);
    }

    // Texts that only the archive holds (the learner's other phone took them live) are caught
    // up in pages. A catch-up cut short leaves its mark where it stopped, even when a live text
    // comes after it, so that the next session reads on from there: everything arrives, once.
    void aCatchUpCutShortIsTakenUpByTheNextSession_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::newRow("by the bound on pages") << u"bound"_s;
        QTest::newRow("by an archive error") << u"error"_s;
        QTest::newRow("by a lost link") << u"drop"_s;
    }

    void aCatchUpCutShortIsTakenUpByTheNextSession()
    {
        QFETCH(QString, cut);
        const auto [amy, kefu] = learnerAndService(m_prosody, u"c"_s + cut);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App tablet;
        start(tablet, proxy.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(sendTexts(kefu, amy, {{u"m0"_s, u"第0条"_s}}));
        QTRY_COMPARE_WITH_TIMEOUT(tablet.received.size(), 1, TestWaits::kHangMs);
        tablet.client.reset();

        QStringList expected {u"第0条"_s, u"新消息"_s};
        {
            App phone;
            start(phone, m_prosody.port());
            QCOMPARE(phone.login(amy), MessagingError());
            QList<QStringList> texts;
            for (int i = 1; i <= 7; ++i) {
                texts.append({u"m%1"_s.arg(i), u"第%1条"_s.arg(i)});
                expected << texts.last().at(1);
            }
            QVERIFY(sendTexts(kefu, amy, texts));
            QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 7, TestWaits::kHangMs);
        }
        expected.sort();

        // Pages of two: the tablet's catch-up reads two pages at most, or is cut at its second.
        // Where each query goes on from is noted.
        QStringList afters;
        proxy.setClientFilter([&](const QByteArray &data) -> QByteArray {
            if (!data.contains("urn:xmpp:mam:2"))
                return data;
            static const QRegularExpression after(u"<after>([^<]*)</after>"_s);
            const QString query = QString::fromUtf8(data);
            afters << after.match(query).captured(1);
            if (afters.size() != 2 || cut == u"bound")
                return data;
            if (cut == u"drop")
                return {}; // the catch-up waits for its page until the link goes
            // An entry the archive does not have: the server answers with an error.
            return QString(query).replace(after, u"<after>gone</after>"_s).toUtf8();
        });
        start(tablet, proxy.port(), 2, cut == u"bound" ? 2 : 100);
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_VERIFY_WITH_TIMEOUT(afters.size() >= 2, TestWaits::kHangMs);
        QVERIFY(sendTexts(kefu, amy, {{u"live"_s, u"新消息"_s}}));
        // The server answers in order: the live text has reached the tablet before this.
        QVERIFY(tablet.roundTrip());
        if (cut == u"drop")
            proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(
            tablet.client->message(kefu, u"live"_s) != nullptr, TestWaits::kHangMs);
        tablet.client.reset();

        start(tablet, proxy.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(storedTexts(tablet, kefu), expected, TestWaits::kHangMs);
        // The next session went on from where the cut one stopped, not from its start.
        if (cut != u"bound")
            QCOMPARE(afters.value(2), afters.value(1));
    }

    // A catch-up cut short leaves the archive's later entries to the next one, a live text
    // among them. The learner deletes that text meanwhile: the next catch-up, which reads it
    // again, does not bring it back.
    void aDeletedMessageStaysDeleted()
    {
        const auto [amy, kefu] = learnerAndService(m_prosody, u"d1"_s);
        App tablet;
        start(tablet, m_prosody.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(sendTexts(kefu, amy, {{u"m0"_s, u"第0条"_s}}));
        QTRY_COMPARE_WITH_TIMEOUT(tablet.received.size(), 1, TestWaits::kHangMs);
        tablet.client.reset();
        {
            App phone;
            start(phone, m_prosody.port());
            QCOMPARE(phone.login(amy), MessagingError());
            QVERIFY(sendTexts(kefu, amy, {{u"m1"_s, u"第1条"_s}, {u"m2"_s, u"第2条"_s}}));
            QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 2, TestWaits::kHangMs);
        }

        // One page of one entry: the catch-up stops after "第1条".
        start(tablet, m_prosody.port(), 1, 1);
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(sendTexts(kefu, amy, {{u"live"_s, u"新消息"_s}}));
        QTRY_VERIFY_WITH_TIMEOUT(
            tablet.client->message(kefu, u"live"_s) != nullptr, TestWaits::kHangMs);
        QVERIFY(tablet.client->deleteMessage(kefu, u"live"_s));
        tablet.client.reset();

        start(tablet, m_prosody.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_VERIFY_WITH_TIMEOUT(
            tablet.client->message(kefu, u"m2"_s) != nullptr, TestWaits::kHangMs);
        QVERIFY(tablet.roundTrip());
        QCOMPARE(storedTexts(tablet, kefu), (QStringList {u"第0条"_s, u"第1条"_s, u"第2条"_s}));
    }

    // A catch-up cut by a lost link leaves its mark where it stopped; a live text that came
    // meanwhile is stored past it, with the app's own time on it. The archive then drops its
    // oldest entries, the mark's among them (it keeps nine an account here). At the next
    // sign-in every text the archive still holds is stored, once and in order, however far
    // ahead of the server's clock the live text's time lies: the read goes by the archive's
    // own time on the mark's entry. The app's clock stands still, so no reconnect takes the
    // cut catch-up up before the app ends.
    void aCatchUpFromADroppedMarkBringsEveryTextTheArchiveKept_data()
    {
        QTest::addColumn<int>("minutesAhead"); // the app's clock against the server's
        QTest::newRow("the live text an hour later") << 60;
        QTest::newRow("the live text at once") << 0;
    }

    void aCatchUpFromADroppedMarkBringsEveryTextTheArchiveKept()
    {
        QFETCH(int, minutesAhead);
        ProsodyFixture limited;
        limited.setExtraSettings(u"storage_archive_item_limit = 9"_s);
        QVERIFY2(limited.start(), qPrintable(limited.error()));
        const auto [amy, kefu] = learnerAndService(limited, u"k%1"_s.arg(minutesAhead));
        Clock::setManual(QDateTime::currentDateTime().addSecs(minutesAhead * 60));
        TcpProxy proxy(limited.host(), limited.port());
        App tablet, phone;
        start(tablet, proxy.port(), 50, 100, true);
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(tablet.roundTrip()); // the server knows the session is there to take texts
        QVERIFY(sendTexts(kefu, amy, {{u"m0"_s, u"第0条"_s}}, {}, &limited));
        QTRY_COMPARE_WITH_TIMEOUT(tablet.received.size(), 1, TestWaits::kHangMs);
        tablet.client.reset();

        // Seven texts the learner's phone took: only the archive holds them for the tablet.
        QStringList archived;
        for (int i = 1; i <= 7; ++i)
            archived << u"m%1"_s.arg(i);
        start(phone, limited.port(), 50, 100, true);
        QCOMPARE(phone.login(amy), MessagingError());
        QVERIFY(phone.roundTrip());
        QList<QStringList> texts;
        for (const QString &id : std::as_const(archived))
            texts.append({id, u"第%1条"_s.arg(id.mid(1))});
        QVERIFY(sendTexts(kefu, amy, texts, {}, &limited));
        QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 7, TestWaits::kHangMs);
        phone.client.reset();

        // Pages of two: the tablet's catch-up stores "m1" and "m2", then its second page never
        // comes and the link goes, the live text stored meanwhile.
        QStringList queries;
        proxy.setClientFilter([&](const QByteArray &data) -> QByteArray {
            if (!data.contains("urn:xmpp:mam:2"))
                return data;
            queries << QString::fromUtf8(data);
            return queries.size() == 2 ? QByteArray() : data;
        });
        start(tablet, proxy.port(), 2, 100, true);
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(queries.size(), 2, TestWaits::kHangMs);
        QVERIFY(sendTexts(kefu, amy, {{u"live"_s, u"新消息"_s}}, {}, &limited));
        QVERIFY(tablet.roundTrip()); // the live text has reached the tablet
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(
            tablet.client->message(kefu, u"live"_s) != nullptr, TestWaits::kHangMs);
        QCOMPARE(listedIds(tablet, kefu).size(), 4);
        tablet.client.reset(); // the app ends

        // Three more texts while the app is closed: the archive drops "m0" to "m2".
        start(phone, limited.port(), 50, 100, true);
        QCOMPARE(phone.login(amy), MessagingError());
        QVERIFY(phone.roundTrip());
        const QStringList later {u"n1"_s, u"n2"_s, u"n3"_s};
        QVERIFY(sendTexts(kefu, amy,
            {{later.at(0), u"之后1"_s}, {later.at(1), u"之后2"_s}, {later.at(2), u"之后3"_s}}, {},
            &limited));
        QTRY_VERIFY_WITH_TIMEOUT(
            phone.client->message(kefu, later.last()) != nullptr, TestWaits::kHangMs);
        phone.client.reset();

        start(tablet, proxy.port(), 50, 100, true);
        QCOMPARE(tablet.login(amy), MessagingError());
        archived += later;
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(tablet, kefu).size(), 12, TestWaits::kHangMs);
        QVERIFY(tablet.roundTrip());
        // The archive no longer had the mark's entry: the session read by time.
        QVERIFY(queries.size() >= 4);
        QVERIFY(queries.at(2).contains(u"<after>"_s));
        QVERIFY(queries.at(3).contains(u"var=\"start\""_s));
        QStringList listed = listedIds(tablet, kefu);
        QCOMPARE(listed.size(), 12); // each once
        listed.removeOne(u"m0"_s); // the two taken live carry the app's time
        listed.removeOne(u"live"_s);
        QCOMPARE(listed, archived);
    }

    // A first page that the archive refuses for another reason than a mark it no longer has
    // (here a query it cannot read) cuts the catch-up short, as a later page's refusal does:
    // nothing is read by time, and the mark stays where it was, so the next session goes on
    // from it and brings every text after it, once.
    void aFirstPageRefusedForAnotherReasonKeepsTheMark()
    {
        const auto [amy, kefu] = learnerAndService(m_prosody, u"f1"_s);
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        App tablet;
        start(tablet, proxy.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(tablet.roundTrip()); // the server knows the session is there to take texts
        QVERIFY(sendTexts(kefu, amy, {{u"m0"_s, u"第0条"_s}}));
        QTRY_COMPARE_WITH_TIMEOUT(tablet.received.size(), 1, TestWaits::kHangMs);
        tablet.client.reset();
        {
            App phone;
            start(phone, m_prosody.port());
            QCOMPARE(phone.login(amy), MessagingError());
            QVERIFY(phone.roundTrip());
            QVERIFY(sendTexts(kefu, amy, {{u"m1"_s, u"第1条"_s}, {u"m2"_s, u"第2条"_s}}));
            QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 2, TestWaits::kHangMs);
        }

        QStringList afters;
        proxy.setClientFilter([&](const QByteArray &data) -> QByteArray {
            if (!data.contains("urn:xmpp:mam:2"))
                return data;
            static const QRegularExpression after(u"<after>([^<]*)</after>"_s);
            afters << after.match(QString::fromUtf8(data)).captured(1);
            if (afters.size() != 1)
                return data;
            return QByteArray(data).replace(
                "<value>urn:xmpp:mam:2</value>", "<value>urn:xmpp:mam:0</value>");
        });
        start(tablet, proxy.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(tablet.roundTrip()); // the server knows the session is there to take texts
        QVERIFY(sendTexts(kefu, amy, {{u"live"_s, u"新消息"_s}}));
        // A live text waits for the catch-up's end.
        QTRY_VERIFY_WITH_TIMEOUT(
            tablet.client->message(kefu, u"live"_s) != nullptr, TestWaits::kHangMs);
        QVERIFY(tablet.roundTrip());
        QCOMPARE(afters.size(), 1);
        QVERIFY(!afters.first().isEmpty());
        QVERIFY(!tablet.client->message(kefu, u"m1"_s));
        tablet.client.reset();

        start(tablet, proxy.port());
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(storedTexts(tablet, kefu),
            (QStringList {u"新消息"_s, u"第0条"_s, u"第1条"_s, u"第2条"_s}), TestWaits::kHangMs);
        QCOMPARE(afters.value(1), afters.first());
    }

    // The transport's own rule, for a mark that the archive does not know and no time to go
    // by: the catch-up reads the archive from its oldest entry, never its newest alone.
    void anUnknownMarkWithoutATimeReadsFromTheArchivesStart()
    {
        const auto [amy, kefu] = learnerAndService(m_prosody, u"u1"_s);
        QVERIFY(sendTexts(kefu, amy, {{u"m1"_s, u"第1条"_s}, {u"m2"_s, u"第2条"_s}}));
        XmppTransport transport(m_prosody.sessionConfig());
        QStringList archived;
        std::optional<bool> complete;
        connect(
            &transport, &MessagingTransport::messageArrived, this, [&](const IncomingStanza &in) {
                if (in.archived)
                    archived << in.id;
            });
        connect(&transport, &MessagingTransport::catchUpFinished, this,
            [&](const QString &, bool readToTheEnd) { complete = readToTheEnd; });
        transport.open(amy, App::password(amy), ArchiveCursor {u"gone"_s, 0});
        QTRY_VERIFY_WITH_TIMEOUT(complete.has_value(), TestWaits::kHangMs);
        QVERIFY(*complete);
        QCOMPARE(archived, (QStringList {u"m1"_s, u"m2"_s}));
        transport.close();
    }

    // The archive drops what is older than its expiry (here two seconds, applied as soon as
    // the account's archive holds three entries). A tablet whose mark expired, with nothing
    // received and only a text of its own stored, still gets what the archive kept after it.
    // No link breaks here: the apps take the app's own time to open a session, which a server
    // started by the test itself needs on a loaded machine.
    void aCatchUpAfterAnExpiredMarkBringsWhatTheArchiveKept()
    {
        ProsodyFixture expiring;
        expiring.setExtraSettings(u"archive_expires_after = \"2\"\n"
                                  "storage_archive_item_limit = 3"_s);
        QVERIFY2(expiring.start(), qPrintable(expiring.error()));
        const QString amy = u"zt_amy_x1"_s, kefu = u"zt_kefu_x1"_s;
        QVERIFY(expiring.addAccount(amy, App::password(amy)));
        QVERIFY(expiring.addAccount(kefu, App::password(kefu)));

        App phone, tablet;
        start(phone, expiring.port(), 50, 100, true);
        QCOMPARE(phone.login(amy), MessagingError());
        QVERIFY(sendTexts(kefu, amy, {{u"m0"_s, u"第0条"_s}}, {}, &expiring));
        QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 1, TestWaits::kHangMs);
        phone.client.reset();

        // A first start: the tablet marks the archive's newest entry and stores nothing of it.
        start(tablet, expiring.port(), 50, 100, true);
        QCOMPARE(tablet.login(amy), MessagingError());
        QVERIFY(sendText(tablet, kefu, u"视频打不开"_s));
        tablet.client.reset();

        QTest::qWait(2500); // the mark's entry and the text are past the expiry now
        start(phone, expiring.port(), 50, 100, true);
        QCOMPARE(phone.login(amy), MessagingError());
        const QStringList expected {u"第1条"_s, u"第2条"_s, u"第3条"_s};
        QVERIFY(sendTexts(kefu, amy,
            {{u"m1"_s, expected.at(0)}, {u"m2"_s, expected.at(1)}, {u"m3"_s, expected.at(2)}}, {},
            &expiring));
        QTRY_COMPARE_WITH_TIMEOUT(phone.received.size(), 4, TestWaits::kHangMs);
        phone.client.reset();

        start(tablet, expiring.port(), 50, 100, true);
        QCOMPARE(tablet.login(amy), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(storedTexts(tablet, kefu).size(), 4, TestWaits::kHangMs);
        QStringList texts = storedTexts(tablet, kefu);
        texts.removeOne(u"视频打不开"_s);
        QCOMPARE(texts, expected);
    }
};

QTEST_GUILESS_MAIN(TestXmppRecovery)
#include "tst_xmpprecovery.moc"
