// What the next stream writes again of what a link that died without a word swallowed, against
// a real server (prosody on 127.0.0.1): texts, receipts, requests and room presences reach the
// server once (texts in order), on a resumed first stream and after a resume the server
// refused.
#include "deadlinktestsupport.h"

#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/waits.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How often each message id is receipted in `data`.
QHash<QString, int> receiptedIds(const QByteArray &data)
{
    static const QRegularExpression receipt(u"<received [^>]*id=['\"]([^'\"]+)['\"]"_s);
    QHash<QString, int> counted;
    for (const auto &m : receipt.globalMatch(QString::fromUtf8(data)))
        ++counted[m.captured(1)];
    return counted;
}

// How often each id of a message or request occurs in `data`, but for libstrophe's own
// ("_xmpp_..."), which it gives again on every stream.
QHash<QString, int> stanzaIds(const QByteArray &data)
{
    static const QRegularExpression stanza(u"<(message|iq) [^>]*id=\"([^\"]+)\""_s);
    QHash<QString, int> counted;
    for (const auto &m : stanza.globalMatch(QString::fromUtf8(data))) {
        if (!m.captured(2).startsWith(u"_xmpp_"_s))
            ++counted[m.captured(2)];
    }
    return counted;
}

} // namespace

class TestXmppDeadLinkWriteAgain : public QObject, private DeadLinkTest
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { Clock::setReal(); }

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
        const QHash<QString, int> receipts = receiptedIds(handed);
        QCOMPARE(receipts.size(), 13);
        for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        // Each message and request of the app's own reached the server once (libstrophe gives
        // its bind request of every new stream the same id), and the room presence too.
        const QHash<QString, int> stanzas = stanzaIds(relayed);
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

        QTRY_COMPARE_WITH_TIMEOUT(receiptedIds(handed).size(), receipts, TestWaits::kHangMs);
        QVERIFY(service.roundTrip());
        const QHash<QString, int> counted = receiptedIds(handed);
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));

        // Each message and request of the app's own reached the server once (libstrophe gives
        // its bind request of every stream the same id).
        const QHash<QString, int> stanzas = stanzaIds(relayed);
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
};

QTEST_GUILESS_MAIN(TestXmppDeadLinkWriteAgain)
#include "tst_xmppdeadlinkwriteagain.moc"
