// Stanzas handed to the XMPP session as its connection hands them over, without a server: what
// a server would never stamp can still be tried here.
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records the messages the session reports.
class RecordingTransport final : public MessagingTransport
{
public:
    void open(const QString &, const QString &, const ArchiveCursor &) override { }
    void close() override { }
    void sendMessage(const OutgoingStanza &) override { }
    void sendReceipt(const QString &, const QString &) override { }
    void sendDisplayed(const QString &, const QString &) override { }
    void setActive(bool) override { }
    void joinRoom(const QString &, const QString &) override { }
    void leaveRoom(const QString &) override { }
    void requestRoster() override { }
    void requestBlockList() override { }
};

} // namespace

class TestIncomingStanzas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(StropheLibrary::load(&error), qPrintable(error));
        m_ctx = strophe().xmpp_ctx_new(nullptr, nullptr);
        QVERIFY(m_ctx);
    }
    void cleanupTestCase() { strophe().xmpp_ctx_free(m_ctx); }

    // A room message names its room in the bare address and its speaker after the slash; one
    // without either names no room and is dropped where it is read.
    void roomMessagesNameTheirRoomAndSpeaker_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("room"); // empty: dropped
        QTest::addColumn<QString>("nick");
        QTest::newRow("a room of ours")
            << u"team@conference.zhitu.example/lIna"_s << u"team"_s << u"lIna"_s;
        QTest::newRow("a room elsewhere")
            << u"team@rooms.other.example/lIna"_s << u"team@rooms.other.example"_s << u"lIna"_s;
        QTest::newRow("an empty bare address")
            << u"/team@conference.zhitu.example/lIna"_s << QString() << QString();
        QTest::newRow("nothing but a nickname") << u"/lIna"_s << QString() << QString();
        QTest::newRow("the room itself")
            << u"team@conference.zhitu.example"_s << QString() << QString();
    }
    void roomMessagesNameTheirRoomAndSpeaker()
    {
        QFETCH(QString, from);
        QFETCH(QString, room);
        QFETCH(QString, nick);
        RecordingTransport transport;
        QList<IncomingStanza> arrived;
        connect(&transport, &MessagingTransport::messageArrived, this,
            [&arrived](const IncomingStanza &in) { arrived << in; });
        StropheSession session(
            config(), [&transport](quint64, StropheSession::Report report) { report(transport); });
        const QString text = u"<message type='groupchat' id='m1' from='%1'><body>大家好</body>"
                             u"</message>"_s.arg(from);
        xmpp_stanza_t *stanza
            = strophe().xmpp_stanza_new_from_string(m_ctx, text.toUtf8().constData());
        QVERIFY(stanza);
        session.receive(stanza);
        strophe().xmpp_stanza_release(stanza);
        if (room.isEmpty()) {
            QVERIFY(arrived.isEmpty());
            return;
        }
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0].chatType, ChatType::ChatRoom);
        QCOMPARE(arrived[0].from, room);
        QCOMPARE(arrived[0].nick, nick);
        QCOMPARE(arrived[0].body, u"大家好"_s);
    }

    // An error reply in place of a text of ours ends it as refused only when it comes from the
    // addressee or a server on the way; a stranger who learnt its id cannot.
    void onlyTheWayToTheAddresseeRefusesAText_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the addressee") << u"kefu"_s << false << u"kefu@zhitu.example"_s << true;
        QTest::newRow("the addressee's device")
            << u"kefu"_s << false << u"kefu@zhitu.example/phone"_s << true;
        QTest::newRow("our server") << u"kefu"_s << false << u"zhitu.example"_s << true;
        QTest::newRow("the addressee's server")
            << u"kefu@other.example"_s << false << u"other.example"_s << true;
        QTest::newRow("the room") << u"team"_s << true << u"team@conference.zhitu.example"_s
                                  << true;
        QTest::newRow("a stranger") << u"kefu"_s << false << u"mallory@zhitu.example"_s << false;
        QTest::newRow("another room")
            << u"team"_s << true << u"other@conference.zhitu.example"_s << false;
        QTest::newRow("a stranger's server") << u"kefu"_s << false << u"other.example"_s << false;
    }
    void onlyTheWayToTheAddresseeRefusesAText()
    {
        QFETCH(QString, to);
        QFETCH(bool, room);
        QFETCH(QString, from);
        QFETCH(bool, refused);
        RecordingTransport transport;
        QStringList rejected;
        connect(&transport, &MessagingTransport::messageRejected, this,
            [&rejected](const QString &id, const MessagingError &) { rejected << id; });
        StropheSession session(
            config(), [&transport](quint64, StropheSession::Report report) { report(transport); });
        OutgoingStanza out;
        out.id = u"t1"_s;
        out.to = to;
        out.chatType = room ? ChatType::ChatRoom : ChatType::Chat;
        out.body = u"你好"_s;
        session.sendMessage(out); // followed until the next stream takes it
        const QString text = u"<message type='error' id='t1' from='%1'><error type='cancel'>"
                             u"<service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
                             u"</error></message>"_s.arg(from);
        xmpp_stanza_t *stanza
            = strophe().xmpp_stanza_new_from_string(m_ctx, text.toUtf8().constData());
        QVERIFY(stanza);
        session.receive(stanza);
        strophe().xmpp_stanza_release(stanza);
        QCOMPARE(rejected, refused ? QStringList {u"t1"_s} : QStringList());
    }

private:
    static StropheSession::Config config()
    {
        StropheSession::Config c;
        c.host = u"127.0.0.1"_s;
        c.domain = u"zhitu.example"_s;
        c.roomDomain = u"conference.zhitu.example"_s;
        c.requireTls = false;
        return c;
    }

    xmpp_ctx_t *m_ctx = nullptr;
};

QTEST_MAIN(TestIncomingStanzas)
#include "tst_incomingstanzas.moc"
