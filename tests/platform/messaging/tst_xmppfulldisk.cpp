// The messaging client against a real chat server (prosody on 127.0.0.1) when the phone's
// storage runs out: what the store refused comes again from the server's archive, once, in
// order.
#include "platform/core/clock.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/chattestapp.h"
#include "support/fulldisk.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/waits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A learner's app on a data folder of the test's choosing.
struct App
{
    QString dataRoot;
    std::unique_ptr<MessagingClient> client;
};

// The ids of the conversation as the chat screen would list them, oldest first.
template<typename AnyApp> QStringList storedIds(const AnyApp &app, const QString &conversation)
{
    QStringList ids;
    for (const MessagePtr &m : app.client->loadMessages(conversation, QString(), 100'000))
        ids.append(m->messageId);
    return ids;
}

// The id of the newest text stored in the conversation: cheap to ask while thousands arrive.
QString newestId(const App &app, const QString &conversation)
{
    const QList<MessagePtr> newest = app.client->loadMessages(conversation, QString(), 1);
    return newest.isEmpty() ? QString() : newest.first()->messageId;
}

// Fills the disk but for about `bytes`.
bool fillLeaving(FullDisk &disk, qint64 bytes)
{
    QFile room(disk.path() + u"/room"_s);
    if (!room.open(QIODevice::WriteOnly) || room.write(QByteArray(bytes, 'r')) != bytes)
        return false;
    room.close();
    return disk.fill() && room.remove();
}

} // namespace

class TestXmppFullDisk : public QObject
{
    Q_OBJECT
private:
    static constexpr int kRoomHistory = 50;
    ProsodyFixture m_prosody;

    static bool joinRoom(ChatTestApp &app, const QString &room)
    {
        std::optional<MessagingError> joined;
        app.client->joinChatroom(
            room, app.client.get(), [&](const QString &, const MessagingError &e) { joined = e; });
        return QTest::qWaitFor([&] { return joined.has_value(); }, TestWaits::kHangMs)
            && *joined == MessagingError();
    }

    // Customer service says the texts `first`, `first` + 1, ... in the room (ids r0000, ...),
    // through a client of its own that joins it first, in bursts as write() does. Each burst
    // has reached `app` once it saw that client leave, which the room tells after its texts.
    bool sayInRoom(ChatTestApp &app, const QString &kefu, const QString &room, int first, int count)
    {
        constexpr int kBurst = 500;
        QSignalSpy left(app.client.get(), &MessagingClient::chatroomUserLeft);
        for (int at = first; at < first + count; at += kBurst) {
            QList<QByteArray> stanzas {u"<presence to='%1@%2/raw'><x xmlns='http://jabber.org/"
                                       "protocol/muc'><history maxstanzas='0'/></x></presence>"_s
                                           .arg(room, m_prosody.roomDomain())
                                           .toUtf8()};
            for (int i = at; i < std::min(at + kBurst, first + count); ++i) {
                stanzas.append(u"<message type='groupchat' id='%1' to='%2@%3'><body>第%4条</body>"
                               "</message>"_s.arg(roomTextId(i), room, m_prosody.roomDomain())
                                   .arg(i)
                                   .toUtf8());
            }
            const qsizetype before = left.size();
            if (!RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(), kefu,
                    u"pw-"_s + kefu, stanzas)
                || !QTest::qWaitFor([&] { return left.size() > before; }, TestWaits::kHangMs))
                return false;
        }
        return true;
    }

    static QString roomTextId(int i) { return u"r%1"_s.arg(i, 4, 10, QChar(u'0')); }

    static QStringList roomTextIds(int first, int count)
    {
        QStringList ids;
        for (int i = first; i < first + count; ++i)
            ids.append(roomTextId(i));
        return ids;
    }

    void start(App &app)
    {
        app.client = std::make_unique<MessagingClient>(
            std::make_unique<XmppTransport>(m_prosody.sessionConfig()),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        app.client->setDataRoot(app.dataRoot);
    }

    static MessagingError login(App &app, const QString &user)
    {
        std::optional<MessagingError> answer;
        app.client->login(
            user, u"pw-"_s + user, app.client.get(), [&](const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
            return MessagingError(MessagingError::Timeout, u"no answer"_s);
        return *answer;
    }

    // Texts from `from` to `to`, written with ids t000, t001, ... in bursts small enough to
    // leave before the raw client's own deadline on a busy machine.
    bool write(const QString &from, const QString &to, int first, int count)
    {
        constexpr int kBurst = 500;
        for (int at = first; at < first + count; at += kBurst) {
            if (!writeBurst(from, to, at, std::min(kBurst, first + count - at)))
                return false;
        }
        return true;
    }

    bool writeBurst(const QString &from, const QString &to, int first, int count)
    {
        QList<QByteArray> stanzas;
        for (int i = first; i < first + count; ++i) {
            stanzas.append(
                u"<message type='chat' id='t%1' to='%2@%3'><body>第%4条</body>"
                "<request xmlns='urn:xmpp:receipts'/></message>"_s.arg(i, 3, 10, QChar(u'0'))
                    .arg(to, m_prosody.domain())
                    .arg(i)
                    .toUtf8());
        }
        return RawXmppClient::send(
            m_prosody.host(), m_prosody.port(), m_prosody.domain(), from, u"pw-"_s + from, stanzas);
    }

    static QStringList expectedIds(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(u"t%1"_s.arg(i, 3, 10, QChar(u'0')));
        return ids;
    }

    // Texts written while the learner was away; the learner signs in with little room left,
    // and the catch-up fills the disk. Once there is room again the archive is read again
    // from the last text stored, by `road`: on the app's clock, at the next sign-in, after a
    // restart. Each road is a test function of its own: 5,000 texts take a while on a busy
    // machine, and each function has its own watchdog.
    void fillTheDiskThenReadAgain(const QString &road)
    {
        FullDisk disk(16 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        constexpr int kTexts = 5000;
        const QString amy = u"zt_amy_"_s + road;
        const QString kefu = u"zt_kefu_"_s + road;
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        Clock::setManual(QDateTime::currentDateTime());

        // The learner has chatted here before: the first text is stored and marked.
        App app {disk.path(), nullptr};
        start(app);
        QCOMPARE(login(app, amy), MessagingError());
        QVERIFY(write(kefu, amy, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu), expectedIds(1), TestWaits::kHangMs);
        app.client->logout();
        QVERIFY(write(kefu, amy, 1, kTexts - 1));

        QVERIFY(fillLeaving(disk, 400 * 1024));
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QCOMPARE(login(app, amy), MessagingError());
        QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kHangMs);
        QTest::qWait(500); // what the server still sends meets the same full disk
        const QStringList whileFull = storedIds(app, kefu);
        QVERIFY2(whileFull.size() < kTexts, qPrintable(QString::number(whileFull.size())));
        QCOMPARE(whileFull, expectedIds(whileFull.size())); // no hole before a stored one
        QVERIFY(app.client->hasUnstoredArrivals());

        disk.free();
        if (road == u"clock") {
            Clock::advance(std::chrono::seconds(10));
        } else if (road == u"signin") {
            app.client->logout();
            QCOMPARE(login(app, amy), MessagingError());
        } else {
            app.client.reset();
            start(app);
            QCOMPARE(login(app, amy), MessagingError());
        }
        QTRY_COMPARE_WITH_TIMEOUT(newestId(app, kefu), expectedIds(kTexts).last(), 240'000);
        QTest::qWait(300);
        QCOMPARE(storedIds(app, kefu), expectedIds(kTexts));
        QVERIFY(!app.client->hasUnstoredArrivals());
        app.client->logout();
    }

private slots:
    void initTestCase()
    {
        // Rooms outlive their last occupant, and keep more than their default 20 texts: enough
        // for some of what a full disk refused, not for all of it.
        m_prosody.setExtraSettings(u"muc_room_default_persistent = true\n"
                                   "muc_room_default_history_length = %1"_s.arg(kRoomHistory));
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error()));
    }

    void cleanup() { Clock::setReal(); }

    void aCatchUpThatFillsTheDiskIsReadAgainOnTheClock() { fillTheDiskThenReadAgain(u"clock"_s); }
    void aCatchUpThatFillsTheDiskIsReadAgainAtSignIn() { fillTheDiskThenReadAgain(u"signin"_s); }
    void aCatchUpThatFillsTheDiskIsReadAgainAfterARestart()
    {
        fillTheDiskThenReadAgain(u"restart"_s);
    }

    // A text that arrives as it is sent and that the store refuses holds the mark too: it
    // comes again with the next read, before the texts that came after it. The read goes on
    // from the mark, so a device clock far ahead of the server's changes nothing.
    void aLiveTextTheStoreRefusesComesWithTheNextRead_data()
    {
        QTest::addColumn<int>("minutesAhead");
        QTest::newRow("clock right") << 0;
        QTest::newRow("clock 15 minutes ahead") << 15;
        QTest::newRow("clock an hour ahead") << 60;
    }

    void aLiveTextTheStoreRefusesComesWithTheNextRead()
    {
        QFETCH(int, minutesAhead);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString amy = u"zt_amy_live"_s + QString::number(minutesAhead);
        const QString kefu = u"zt_kefu_live"_s + QString::number(minutesAhead);
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        Clock::setManual(QDateTime::currentDateTime().addSecs(minutesAhead * 60));

        App app {disk.path(), nullptr};
        start(app);
        QCOMPARE(login(app, amy), MessagingError());
        QVERIFY(write(kefu, amy, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu), expectedIds(1), TestWaits::kHangMs);

        QVERIFY(disk.fill());
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(write(kefu, amy, 1, 2));
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kHangMs);
        QTest::qWait(300);
        QCOMPARE(storedIds(app, kefu), expectedIds(1));

        // After the refusal the next text waits for the read too, though there is room now.
        disk.free();
        QVERIFY(write(kefu, amy, 3, 1));
        QTest::qWait(500);
        QCOMPARE(storedIds(app, kefu), expectedIds(1));

        Clock::advance(std::chrono::seconds(10));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu).size(), 4, TestWaits::kHangMs);
        QTest::qWait(300);
        QStringList stored = storedIds(app, kefu);
        // Texts read again from the archive carry the server's time, those taken live the
        // device's: with the device ahead, the archive's sort first.
        if (minutesAhead > 0)
            stored.sort();
        QCOMPARE(stored, expectedIds(4));
        QCOMPARE(notStored.size(), 1);
        app.client->logout();
    }

    // Room texts are in no archive of the learner's, and a room's history on a join reaches
    // only its newest: those that arrive during half an hour of a full disk wait for the store
    // and are stored once there is room, after those stored before, each once and in order.
    void roomTextsOfAFullDiskAreStoredOnceThereIsRoom()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const auto [amy, kefu] = learnerAndService(m_prosody, u"room"_s);
        const QString room = u"lounge_full"_s;
        Clock::setManual(QDateTime::currentDateTime());

        ChatTestApp app, service;
        app.start(m_prosody.sessionConfig());
        app.client->setDataRoot(disk.path());
        service.start(m_prosody.sessionConfig());
        QCOMPARE(app.login(amy), MessagingError());
        QCOMPARE(service.login(kefu), MessagingError());
        for (ChatTestApp *a : {&app, &service}) {
            std::optional<MessagingError> joined;
            a->client->joinChatroom(
                room, this, [&](const QString &, const MessagingError &e) { joined = e; });
            QTRY_VERIFY_WITH_TIMEOUT(joined.has_value(), TestWaits::kHangMs);
            QCOMPARE(*joined, MessagingError());
        }
        QStringList said;
        const auto say = [&] {
            const MessagePtr text = ChatMessage::create(
                room, kefu, room, MessageBody::textBody(u"第%1条"_s.arg(said.size())));
            text->chatType = ChatType::ChatRoom;
            std::optional<MessagingError> taken;
            service.client->sendMessage(
                text, this, [&](const MessagePtr &, const MessagingError &e) { taken = e; });
            said.append(text->messageId);
            return QTest::qWaitFor([&] { return taken.has_value(); }, TestWaits::kHangMs)
                && *taken == MessagingError();
        };
        QVERIFY(say() && say());
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, room), said, TestWaits::kHangMs);

        QVERIFY(disk.fill());
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        for (int minute = 0; minute < 30; ++minute) {
            Clock::advance(std::chrono::minutes(1));
            QVERIFY(say());
        }
        QVERIFY(app.roundTrip()); // every text has reached the app
        QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kTryMs);
        QCOMPARE(storedIds(app, room).size(), 2);

        // Room again: the next try stores what waited; the new session joins the room again,
        // whose history brings texts stored already, and a text said after that comes live.
        QSignalSpy rejoined(app.client.get(), &MessagingClient::groupListChanged);
        disk.free();
        Clock::advance(std::chrono::minutes(5));
        QTRY_VERIFY_WITH_TIMEOUT(!rejoined.isEmpty(), TestWaits::kHangMs);
        Clock::advance(std::chrono::minutes(1));
        QVERIFY(say());
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, room).size(), said.size(), TestWaits::kHangMs);
        QCOMPARE(storedIds(app, room), said);
    }

    // Room texts are in no archive of the learner's: those a full disk refused come again from
    // the room, which holds its last 50. A sign-out keeps them in memory for the account; a
    // restart loses them, and what the room no longer holds is then told as maybe missing.
    // Whatever comes back comes once and in order, and the refusal promised nothing for them.
    void roomTextsRefusedBeforeTheSessionEndsComeBackFromTheRoom_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("allBack");
        QTest::newRow("30, a sign-out while full") << u"signout"_s << 30 << true;
        QTest::newRow("30, a restart while full") << u"restart"_s << 30 << true;
        QTest::newRow("80, a sign-out while full") << u"signout"_s << 80 << true;
        QTest::newRow("80, a restart while full") << u"restart"_s << 80 << false;
    }

    void roomTextsRefusedBeforeTheSessionEndsComeBackFromTheRoom()
    {
        QFETCH(QString, end);
        QFETCH(int, refused);
        QFETCH(bool, allBack);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const QString tag = u"rm"_s + end + QString::number(refused);
        const auto [amy, kefu] = learnerAndService(m_prosody, tag);
        const QString room = u"lounge_"_s + tag;
        ChatTestApp app;
        app.start(m_prosody.sessionConfig());
        app.client->setDataRoot(disk.path());
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(joinRoom(app, room));
        QVERIFY(sayInRoom(app, kefu, room, 0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, room), roomTextIds(0, 2), TestWaits::kHangMs);

        QVERIFY(disk.fill());
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(sayInRoom(app, kefu, room, 2, refused));
        QVERIFY(app.roundTrip()); // every text has reached the app
        QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kTryMs);
        QCOMPARE(storedIds(app, room), roomTextIds(0, 2));
        QVERIFY(app.client->hasUnstoredRoomTexts());

        if (end == u"signout") {
            app.client->logout();
        } else {
            app.start(m_prosody.sessionConfig());
            app.client->setDataRoot(disk.path());
        }
        disk.free();
        QSignalSpy missing(app.client.get(), &MessagingClient::roomTextsMayBeMissing);
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(joinRoom(app, room));
        const int said = 2 + refused;
        const QStringList expected = allBack
            ? roomTextIds(0, said)
            : roomTextIds(0, 2) + roomTextIds(said - kRoomHistory, kRoomHistory);
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, room).size(), expected.size(), TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QCOMPARE(storedIds(app, room), expected);
        QCOMPARE(missing.size(), allBack ? 0 : 1);
        QVERIFY(!app.client->hasUnstoredRoomTexts());
        app.client->logout();
    }

    // More room texts than memory keeps while the disk is full: once there is room, those kept
    // are stored, the room's history brings what it still holds of the rest, once and in order,
    // and the texts between are told as maybe missing.
    void roomTextsPastWhatMemoryKeepsComeBackAsFarAsTheRoomHolds()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        constexpr int kRefused = 5100; // past the 5,000 kept in memory
        const auto [amy, kefu] = learnerAndService(m_prosody, u"rmmany"_s);
        const QString room = u"lounge_many"_s;
        Clock::setManual(QDateTime::currentDateTime());
        ChatTestApp app;
        app.start(m_prosody.sessionConfig());
        app.client->setDataRoot(disk.path());
        QCOMPARE(app.login(amy), MessagingError());
        QVERIFY(joinRoom(app, room));
        QVERIFY(sayInRoom(app, kefu, room, 0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, room), roomTextIds(0, 2), TestWaits::kHangMs);

        QVERIFY(disk.fill());
        QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(sayInRoom(app, kefu, room, 2, kRefused));
        QVERIFY(app.roundTrip());
        QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kTryMs);
        QCOMPARE(storedIds(app, room), roomTextIds(0, 2));
        QVERIFY(app.client->hasUnstoredRoomTexts());

        QSignalSpy missing(app.client.get(), &MessagingClient::roomTextsMayBeMissing);
        disk.free();
        Clock::advance(std::chrono::minutes(5));
        const int said = 2 + kRefused;
        const auto newest = [&] {
            const QList<MessagePtr> last = app.client->loadMessages(room, QString(), 1);
            return last.isEmpty() ? QString() : last.first()->messageId;
        };
        QTRY_COMPARE_WITH_TIMEOUT(newest(), roomTextId(said - 1), 240'000);
        QVERIFY(app.roundTrip());
        QCOMPARE(storedIds(app, room),
            roomTextIds(0, 5002) + roomTextIds(said - kRoomHistory, kRoomHistory));
        QCOMPARE(missing.size(), 1);
        app.client->logout();
    }
};

QTEST_GUILESS_MAIN(TestXmppFullDisk)
#include "tst_xmppfulldisk.moc"
