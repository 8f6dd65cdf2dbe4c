// The messaging client against a real chat server (prosody on 127.0.0.1), end to end.
#include "platform/core/clock.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagepayload.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/tcpproxy.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One learner's (or customer service's) app: a client with a data folder of its own.
struct Peer
{
    // The peer's own data folder, removed with the Peer; a client restarted by startApp on the
    // same Peer reuses it and finds what the earlier client stored there.
    QTemporaryDir dir;
    std::unique_ptr<MessagingClient> client;
    // Owned by the client, not by the Peer: it stays valid only while `client` lives, and startApp
    // points it at the new transport each time the client is replaced.
    MessagingTransport *transport = nullptr; // the client's, to watch what reaches it
    // Filled by the messagesReceived connection made in startApp, and kept across restarts of the
    // client, so tests count every arrival the Peer has seen.
    QList<MessagePtr> received;
};

// As seen from the sender the conversation is the other side, so the recipient's name is given
// both as the conversation and as the addressee, the same way room texts pass the room name twice;
// `ext` travels with the text and is compared whole on arrival.
MessagePtr textTo(
    const QString &from, const QString &to, const QString &text, const QJsonObject &ext = {})
{
    return ChatMessage::create(to, from, to, MessageBody::textBody(text), ext);
}

} // namespace

// Each private slot is one test against a single server started in initTestCase; every test signs
// in accounts of its own (zt_amy1, zt_kefu1, ...), so what earlier tests left on the server does
// not reach it.
class TestXmppMessaging : public QObject
{
    Q_OBJECT
private:
    // Started once for all tests; accounts and contact lists added by one test stay on it for the
    // rest of the run.
    ProsodyFixture m_prosody;
    // The HTTP host that takes attachment uploads and serves them back; its origin prefixes every
    // client's upload URL, and tests read the requests it recorded.
    TestServer m_uploads;
    QList<Peer *> m_peers;

    // `quickToNotice`: a link that stops answering is given up within seconds.
    std::unique_ptr<Peer> peer(quint16 port = 0, bool quickToNotice = false)
    {
        // The Peer lives on the heap so its address stays fixed: startApp hands its address to a
        // signal handler, and moving the unique_ptr around does not move the Peer.
        auto p = std::make_unique<Peer>();
        // Callers pass 0, a TcpProxy's port, or a free port where nothing listens; the port and
        // quickToNotice only shape the session config.
        startApp(*p, port, quickToNotice);
        return p;
    }

    // (Re)starts the peer's app on its data folder.
    void startApp(Peer &p, quint16 port = 0, bool quickToNotice = false)
    {
        // Built anew on every start, so a restarted client may take a different port or keep-alive
        // than the one it replaces.
        const StropheSession::Config config = m_prosody.sessionConfig(port, quickToNotice);
        auto transport = std::make_unique<XmppTransport>(config);
        // Taken before the move below, after which `transport` is empty.
        p.transport = transport.get();
        // Assigning here destroys any earlier client together with its transport and its
        // connections, so a restart leaves no second handler filling `received`.
        p.client = std::make_unique<MessagingClient>(std::move(transport),
            std::make_unique<HttpAttachmentTransfer>(QUrl(m_uploads.origin() + u"/chat/"_s)));
        // Set before any login, so the account's store lands inside this Peer's temporary folder.
        p.client->setDataRoot(p.dir.path());
        // The handler keeps the Peer's address; it runs with the test object as context and ends
        // with the client that emits it.
        Peer *raw = &p;
        connect(p.client.get(), &MessagingClient::messagesReceived, this,
            [raw](const QList<MessagePtr> &messages) { raw->received += messages; });
    }

    static MessagingError login(Peer &p, const QString &user, const QString &password)
    {
        // Filled by the callback; the wait below polls it while the event loop runs, since login
        // never blocks the main thread.
        std::optional<MessagingError> answer;
        p.client->login(
            user, password, p.client.get(), [&](const MessagingError &e) { answer = e; });
        // Turning a missing answer into a Timeout error lets QCOMPARE show a readable failure
        // instead of a bare false.
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
            return MessagingError(MessagingError::Timeout, u"no answer"_s);
        return *answer;
    }

    // Sends and waits for the one answer.
    static MessagingError send(Peer &p, const MessagePtr &message, bool resend = false)
    {
        std::optional<MessagingError> answer;
        // One callback serves both paths; it records the error, and a default MessagingError means
        // success.
        auto done = [&](const MessagePtr &, const MessagingError &e) { answer = e; };
        // A resend goes out with the same message object, and so with the same id.
        if (resend)
            p.client->resendMessage(message, p.client.get(), done);
        else
            p.client->sendMessage(message, p.client.get(), done);
        // Same wait and Timeout substitute as in login.
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
            return MessagingError(MessagingError::Timeout, u"no answer"_s);
        return *answer;
    }

    std::unique_ptr<Peer> loggedIn(
        const QString &user, quint16 port = 0, const QString &serviceAccount = {})
    {
        // The password follows the fixed pattern "pw-" plus the name, which every test repeats
        // when it signs an account in again.
        m_prosody.addAccount(user, u"pw-"_s + user);
        // A nonzero port means the test routes this peer through a proxy it will cut, so the link
        // is set to be noticed dead quickly.
        auto p = peer(port, port != 0);
        // Set before the login, so the service account is known from the first stanza that
        // arrives.
        p->client->setServiceAccount(serviceAccount);
        const MessagingError e = login(*p, user, u"pw-"_s + user);
        // A failed login only warns; the test's own checks fail later, with the server's
        // description already in the log.
        if (e)
            qWarning() << "login of" << user << "failed:" << e.description;
        return p;
    }

    // True only when the join was answered in time and without error.
    static bool join(Peer &p, const QString &room)
    {
        std::optional<MessagingError> answer;
        p.client->joinChatroom(
            room, p.client.get(), [&](const QString &, const MessagingError &e) { answer = e; });
        // answer->ok() is reached only after has_value() returned true, because && stops at the
        // first false.
        return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
            && answer->ok();
    }

    // A request and its answer, so that what the server sent before has arrived.
    static bool roundTrip(Peer &p)
    {
        // A contact-list request has its answer come after everything the server sent earlier on
        // the same ordered stream; the answer's content and error are ignored, as any answer marks
        // that point.
        bool answered = false;
        p.client->fetchContacts(
            p.client.get(), [&](const QStringList &, const MessagingError &) { answered = true; });
        return QTest::qWaitFor([&] { return answered; }, TestWaits::kHangMs);
    }

private slots:
    // A server that fails to start fails the whole run here, with its own error text.
    void initTestCase()
    {
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error()));
        // Without this the upload host refuses uploads and attachment sends fail.
        m_uploads.acceptUploads();
    }

    // Tests that put the app's clock under manual control get the real clock back, so later tests'
    // timers run by themselves.
    void cleanup() { Clock::setReal(); }

    // The expected code is carried as an int because the data table holds only registered types;
    // rows differ in password and in whether anything listens on the port.
    void loginAnswersOnceWithWhatTheServerSaid_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverThere");
        QTest::addColumn<int>("expected");
        QTest::newRow("good") << u"pw-zt_login"_s << true << int(MessagingError::None);
        QTest::newRow("bad password") << u"nope"_s << true << int(MessagingError::BadCredentials);
        QTest::newRow("no server")
            << u"pw-zt_login"_s << false << int(MessagingError::ServerUnreachable);
    }

    void loginAnswersOnceWithWhatTheServerSaid()
    {
        QFETCH(QString, password);
        QFETCH(bool, serverThere);
        QFETCH(int, expected);
        // Called for every row with the same name and password; the good row signs in with it.
        m_prosody.addAccount(u"zt_login"_s, u"pw-zt_login"_s);
        // A free port has no server behind it, which gives the "no server" row its
        // ServerUnreachable answer.
        auto p = peer(serverThere ? 0 : ProsodyFixture::freePort());
        QList<MessagingError> answers;
        p->client->login(
            u"zt_login"_s, password, this, [&](const MessagingError &e) { answers << e; });
        // Checked right after the call returns: the answer can only come later from the event
        // loop.
        QVERIFY(answers.isEmpty()); // the main thread never waits for the server
        // Waiting for exactly one answer, in every row, including the failing ones.
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kHangMs);
        QCOMPARE(int(answers.first().code), expected);
        // Signed in only when the answer was None; a refused or unreachable login leaves no
        // session.
        QCOMPARE(p->client->isLoggedIn(), expected == MessagingError::None);
    }

    void chineseTextWithEmojiCodesArrivesAndIsAcknowledged()
    {
        auto amy = loggedIn(u"zt_amy1"_s);
        // Set before customer service signs in, so its app counts the learner as a contact from
        // the start and confirms receipt on its own.
        m_prosody.setContacts(u"zt_kefu1"_s, {u"zt_amy1"_s});
        auto kefu = loggedIn(u"zt_kefu1"_s);
        QSignalSpy delivered(amy->client.get(), &MessagingClient::deliveryAcksReceived);
        QSignalSpy read(amy->client.get(), &MessagingClient::readAcksReceived);

        // Extension keys the server never interprets; they must arrive unchanged, compared whole
        // below.
        const QJsonObject ext {{u"em_expression_id"_s, u"e1"_s}, {u"em_is_big_expression"_s, true}};
        MessagePtr sent
            = textTo(u"zt_amy1"_s, u"zt_kefu1"_s, u"你好[:D]，请问课程怎么下载？"_s, ext);
        QCOMPARE(send(*amy, sent), MessagingError());
        // Delivered here means the server took the text, which is when send answers.
        QCOMPARE(sent->status, MessageStatus::Delivered);

        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        const MessagePtr got = kefu->received.first();
        QCOMPARE(got->messageId, sent->messageId);
        QCOMPARE(got->conversationId, u"zt_amy1"_s);
        QCOMPARE(got->from, u"zt_amy1"_s);
        QCOMPARE(got->body.text, u"你好[:D]，请问课程怎么下载？"_s);
        QCOMPARE(got->ext, ext);
        // A fresh arrival is unread until the receiver acts on it.
        QVERIFY(!got->isRead);

        // Its app confirmed receipt on its own; seeing it is the learner's act.
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, TestWaits::kHangMs);
        // The delivery receipt is set on the very object that was sent, not only on a stored copy.
        QVERIFY(sent->isDeliverAcked);
        QVERIFY(!sent->isReadAcked);
        // Only this explicit call sends the read receipt; arrival alone never did, as the check
        // above shows.
        kefu->client->sendReadAck(got);
        QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, TestWaits::kHangMs);
        QVERIFY(sent->isReadAcked);
        // The stored copy, looked up by conversation and id, carries the read mark as well.
        QCOMPARE(amy->client->message(u"zt_kefu1"_s, sent->messageId)->isReadAcked, true);
    }

    void messagesToAnAbsentLearnerWaitOnTheServer()
    {
        // The account exists but no app is signed in to it, so the server keeps the text until it
        // is.
        m_prosody.addAccount(u"zt_away2"_s, u"pw-zt_away2"_s);
        auto amy = loggedIn(u"zt_amy2"_s);
        MessagePtr sent = textTo(u"zt_amy2"_s, u"zt_away2"_s, u"离线消息"_s);
        QCOMPARE(send(*amy, sent), MessagingError());

        // Arriving a day later by the app's clock, it is still dated when it was sent.
        Clock::setManual(QDateTime::currentDateTime().addDays(1));
        auto away = peer();
        QCOMPARE(login(*away, u"zt_away2"_s, u"pw-zt_away2"_s), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(away->received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(away->received.first()->body.text, u"离线消息"_s);
        // Dated by the server's stamp of when it was sent, within 2 s of the sender's own time,
        // not by the arrival clock.
        QVERIFY(away->received.first()->timestamp <= sent->timestamp + 2000);
    }

    void aMessageTheServerRefusesFailsWithItsReason()
    {
        auto amy = loggedIn(u"zt_amy9"_s);
        // No such account exists on the server, which refuses the text.
        MessagePtr sent = textTo(u"zt_amy9"_s, u"zt_nobody9"_s, u"有人吗"_s);
        const MessagingError e = send(*amy, sent);
        QCOMPARE(int(e.code), int(MessagingError::Rejected));
        // The server's refusal condition travels in the description, so the learner sees why.
        QVERIFY2(e.description.contains(u"service-unavailable"_s), qPrintable(e.description));
        QCOMPARE(sent->status, MessageStatus::Failed);
    }

    // A text the server refuses is not taken: the learner's resend writes it again, and it
    // reaches the other side once the cause is gone (the learner is in the room now, the
    // account exists now).
    void aRefusedTextIsWrittenAgainWhenResent_data()
    {
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("condition");
        QTest::newRow("to a room not joined") << true << u"not-acceptable"_s;
        QTest::newRow("to an unknown account") << false << u"service-unavailable"_s;
    }

    void aRefusedTextIsWrittenAgainWhenResent()
    {
        QFETCH(bool, room);
        QFETCH(QString, condition);
        // Each row uses accounts of its own, so the two rows do not share conversations or waiting
        // texts.
        const QString amyName = room ? u"zt_amy19"_s : u"zt_amy20"_s;
        const QString kefuName = room ? u"zt_kefu19"_s : u"zt_kefu20"_s;
        const QString lobby = u"lobby19"_s;
        auto amy = loggedIn(amyName);
        std::unique_ptr<Peer> kefu;
        // Customer service is in the room, so a text that gets through has someone to reach.
        if (room) {
            kefu = loggedIn(kefuName);
            QVERIFY(join(*kefu, lobby));
        }
        MessagePtr sent = textTo(amyName, room ? lobby : kefuName, u"请回答"_s);
        // textTo builds a one-to-one text; only this field makes it a room text.
        if (room)
            sent->chatType = ChatType::ChatRoom;
        const MessagingError e = send(*amy, sent);
        QCOMPARE(int(e.code), int(MessagingError::Rejected));
        QVERIFY2(e.description.contains(condition), qPrintable(e.description));
        QCOMPARE(sent->status, MessageStatus::Failed);
        // What the server answered after the refusal has come.
        QVERIFY(roundTrip(*amy));

        // Removes the cause of the refusal: the learner joins, or the addressee's account comes
        // into being.
        if (room)
            QVERIFY(join(*amy, lobby));
        else
            m_prosody.addAccount(kefuName, u"pw-"_s + kefuName);
        // The same object is sent again with its id, now with success.
        QCOMPARE(send(*amy, sent, true), MessagingError());
        QCOMPARE(sent->status, MessageStatus::Delivered);
        // The stored copy moves from Failed to Delivered along with the object.
        QCOMPARE(amy->client->message(sent->conversationId, sent->messageId)->status,
            MessageStatus::Delivered);
        // For the unknown-account row the addressee signs in only now and gets the text the server
        // kept for it.
        if (!room)
            kefu = loggedIn(kefuName);
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(kefu->received.first()->messageId, sent->messageId);
        QCOMPARE(kefu->received.first()->body.text, u"请回答"_s);
    }

    void aSendDuringADroppedStreamGoesOutAfterTheReconnect()
    {
        // Only the learner goes through the proxy, so cutting it leaves customer service's link
        // standing.
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        // Through the proxy, so quick to notice a dead link.
        auto amy = loggedIn(u"zt_amy3"_s, proxy.port());
        QVERIFY(amy->client->isConnected());
        auto kefu = loggedIn(u"zt_kefu3"_s);
        QSignalSpy connection(amy->client.get(), &MessagingClient::connectionChanged);

        proxy.dropAll();
        // Waits until the client itself has seen the drop.
        QTRY_VERIFY_WITH_TIMEOUT(!amy->client->isConnected(), TestWaits::kHangMs);
        // A dropped link ends the connection, not the session: nothing was signed out.
        QVERIFY(amy->client->isLoggedIn()); // still the learner's session
        MessagePtr sent = textTo(u"zt_amy3"_s, u"zt_kefu3"_s, u"断线后发送"_s);
        // The send waits for the reconnect and answers only once the server took the text.
        QCOMPARE(send(*amy, sent), MessagingError());
        QVERIFY(amy->client->isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(kefu->received.first()->messageId, sent->messageId);
    }

    void aResendOfAMessageThatDidArriveIsNotStoredTwice()
    {
        // Manual clock: the 30 s send deadline runs only when the test advances it.
        Clock::setManual(QDateTime::currentDateTime());
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        auto amy = loggedIn(u"zt_amy4"_s, proxy.port());
        auto kefu = loggedIn(u"zt_kefu4"_s);

        // The server takes the message, but its answer is lost: the send fails after 30 s.
        proxy.setSwallowReplies(true);
        MessagePtr sent = textTo(u"zt_amy4"_s, u"zt_kefu4"_s, u"只收一次"_s);
        std::optional<MessagingError> first;
        amy->client->sendMessage(
            sent, this, [&](const MessagePtr &, const MessagingError &e) { first = e; });
        // Waiting for the arrival makes sure the server has the text before the send is let time
        // out.
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        // 31 s passes the 30 s deadline; advancing runs what fell due, so the answer is checked
        // right after without a wait.
        Clock::advance(std::chrono::seconds(31));
        QVERIFY(first.has_value());
        QCOMPARE(int(first->code), int(MessagingError::Timeout));
        QCOMPARE(sent->status, MessageStatus::Failed);

        proxy.setSwallowReplies(false);
        // Cutting the link ends the stream that lost the answers, so the resend goes over a fresh
        // one.
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(!amy->client->isConnected(), TestWaits::kHangMs);
        // The reconnect is set on the app's clock, so the manual clock must be moved past it.
        Clock::advance(std::chrono::seconds(1)); // the reconnect is due
        QTRY_VERIFY_WITH_TIMEOUT(amy->client->isConnected(), TestWaits::kHangMs);

        // Same id as the copy that already arrived.
        QCOMPARE(send(*amy, sent, true), MessagingError());
        QCOMPARE(sent->status, MessageStatus::Delivered);
        // The second copy reached the other side too, and was known there by its id.
        QTest::qWait(100);
        QCOMPARE(kefu->received.size(), 1);
        // The receiver's store holds the text once, recognized by its id.
        QCOMPARE(kefu->client->loadMessages(u"zt_amy4"_s, QString(), 50).size(), 1);
    }

    void attachmentsTravelThroughTheUploadHost()
    {
        auto amy = loggedIn(u"zt_amy5"_s);
        // Customer service counts the learner as a contact, as in the text test.
        m_prosody.setContacts(u"zt_kefu5"_s, {u"zt_amy5"_s});
        auto kefu = loggedIn(u"zt_kefu5"_s);
        // Emitted when an attachment's download state changes, here when the preview has come.
        QSignalSpy attachments(kefu->client.get(), &MessagingClient::messageAttachmentChanged);

        // A JPEG whose message calls it "image.png": the upload says what it really is.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(u"#3ec3d5"_s));
        const QString file = amy->dir.filePath(u"photo.jpg"_s);
        QVERIFY(picture.save(file, "JPEG"));
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = file;
        body.displayName = u"image.png"_s;
        // The size travels with the message, so the receiver knows it before downloading anything.
        body.size = QSizeF(640, 480);
        MessagePtr sent = ChatMessage::create(u"zt_kefu5"_s, u"zt_amy5"_s, u"zt_kefu5"_s, body);
        // Clears what earlier tests uploaded, so the counts below are this send's alone.
        m_uploads.clearRequests();
        QCOMPARE(send(*amy, sent), MessagingError());
        // Both uploads finish before send answers.
        QCOMPARE(m_uploads.count(), 2); // the preview, then the picture
        // Typed by the file's contents, not by its name.
        QCOMPARE(m_uploads.last().header("content-type"), QByteArray("image/jpeg"));
        // The display name travels as a query parameter, kept as given.
        QCOMPARE(m_uploads.last().query.value(u"name"_s), u"image.png"_s);

        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        const MessagePtr got = kefu->received.first();
        QCOMPARE(got->body.kind, BodyKind::Image);
        QCOMPARE(got->body.size, QSizeF(640, 480));
        // The receiver fetches from the upload host, not from the sender.
        QVERIFY(got->body.remotePath.startsWith(m_uploads.origin()));
        // The preview comes by itself, small.
        QTRY_VERIFY_WITH_TIMEOUT(!attachments.isEmpty(), TestWaits::kHangMs);
        // The preview was fetched without being asked for.
        QCOMPARE(got->body.thumbnailDownloadStatus, DownloadStatus::Succeeded);
        // At most 40,000 pixels in area, for example 200 by 200, whatever the picture's size.
        QVERIFY(QImage(got->body.thumbnailLocalPath).width()
                * QImage(got->body.thumbnailLocalPath).height()
            <= 40'000);

        std::optional<MessagingError> fetched;
        // The full picture comes only when asked for.
        kefu->client->downloadAttachment(
            got, this, [&](const MessagePtr &, const MessagingError &e) { fetched = e; });
        QTRY_VERIFY_WITH_TIMEOUT(fetched.has_value(), TestWaits::kHangMs);
        QCOMPARE(*fetched, MessagingError());
        QFile original(file), copy(got->body.localPath);
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        // Byte for byte the file that was sent.
        QCOMPARE(copy.readAll(), original.readAll());
        // Files are named by the client, inside the account's folder.
        QVERIFY(got->body.localPath.startsWith(kefu->dir.path()));
        QVERIFY(!got->body.localPath.contains(u"image.png"_s));
    }

    void theServerStampedSenderIsTheOnlySender()
    {
        auto amy = loggedIn(u"zt_amy6"_s);
        auto kefu = loggedIn(u"zt_kefu6"_s);
        // A third account that will claim to be the learner.
        m_prosody.addAccount(u"zt_mallory6"_s, u"pw-zt_mallory6"_s);
        const QString kefuJid = u"zt_kefu6@"_s + m_prosody.domain();
        const QString amyJid = u"zt_amy6@"_s + m_prosody.domain();
        // Its message names the learner as sender in `from`; the server stamps the real sender on
        // what it passes on, and the client goes by that.
        QVERIFY(RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(),
            u"zt_mallory6"_s, u"pw-zt_mallory6"_s,
            {u"<message type='chat' id='forged-1' to='%1' from='%2/x'><body>我是amy</body></message>"_s
                    .arg(kefuJid, amyJid)
                    .toUtf8()}));
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        // Filed under the account that really sent it.
        QCOMPARE(kefu->received.first()->conversationId, u"zt_mallory6"_s);
        QCOMPARE(kefu->received.first()->from, u"zt_mallory6"_s);
        // Nothing was filed under the learner's name with the claimed id.
        QVERIFY(!kefu->client->message(u"zt_amy6"_s, u"forged-1"_s));

        // A message that claims to come from this very account is nobody's: dropped.
        QVERIFY(RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(),
            u"zt_amy6"_s, u"pw-zt_amy6"_s,
            {u"<message type='chat' id='self-1' to='%1'><body>自己</body></message>"_s.arg(amyJid)
                    .toUtf8()}));
        // A later text from customer service gives the earlier one time to arrive; the learner's
        // received list holding only this one shows the self-addressed one was not passed on.
        QCOMPARE(
            send(*kefu, textTo(u"zt_kefu6"_s, u"zt_amy6"_s, u"之后的消息"_s)), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(amy->received.first()->body.text, u"之后的消息"_s);
        // Nor was it stored anywhere.
        QVERIFY(!amy->client->message(u"zt_amy6"_s, u"self-1"_s));
    }

    void signingOutLeavesNothingForTheNextLearner()
    {
        // The app signs in to these two in turn, so both accounts are created here.
        m_prosody.addAccount(u"zt_amy7"_s, u"pw-zt_amy7"_s);
        m_prosody.addAccount(u"zt_bob7"_s, u"pw-zt_bob7"_s);
        auto kefu = loggedIn(u"zt_kefu7"_s);
        auto app = peer();
        QCOMPARE(login(*app, u"zt_amy7"_s, u"pw-zt_amy7"_s), MessagingError());
        QCOMPARE(
            send(*app, textTo(u"zt_amy7"_s, u"zt_kefu7"_s, u"amy 的问题"_s)), MessagingError());
        // One conversation, with customer service.
        QCOMPARE(app->client->allConversations().size(), 1);

        app->client->logout();
        QVERIFY(!app->client->isLoggedIn());
        // Signing out clears what the client holds in memory, before anyone signs in again.
        QVERIFY(app->client->allConversations().isEmpty());
        // Same data folder, another account: what it sees must come from its own store only.
        QCOMPARE(login(*app, u"zt_bob7"_s, u"pw-zt_bob7"_s), MessagingError());
        QCOMPARE(app->client->currentUsername(), u"zt_bob7"_s);
        // Nothing of the previous learner's leaks through the shared folder.
        QVERIFY(app->client->allConversations().isEmpty());

        // A reply to amy is not bob's to read.
        QCOMPARE(
            send(*kefu, textTo(u"zt_kefu7"_s, u"zt_amy7"_s, u"给amy的回复"_s)), MessagingError());
        QCOMPARE(
            send(*kefu, textTo(u"zt_kefu7"_s, u"zt_bob7"_s, u"给bob的回复"_s)), MessagingError());
        // Only the reply addressed to bob arrives here.
        QTRY_COMPARE_WITH_TIMEOUT(app->received.size(), 1, TestWaits::kHangMs);
        QCOMPARE(app->received.first()->body.text, u"给bob的回复"_s);
    }

    // A text typed after a sign-out stays the signed-out learner's: the next learner on the
    // phone neither finds it nor can send it; its own learner finds it again, failed and
    // resendable, after signing in.
    void aTextTypedWhileSignedOutStaysWithItsLearner()
    {
        const QString amy = u"zt_amy16"_s, bob = u"zt_bob16"_s;
        m_prosody.addAccount(amy, u"pw-"_s + amy);
        m_prosody.addAccount(bob, u"pw-"_s + bob);
        auto kefu = loggedIn(u"zt_kefu16"_s);
        auto app = peer();
        QCOMPARE(login(*app, amy, u"pw-"_s + amy), MessagingError());
        QCOMPARE(send(*app, textTo(amy, u"zt_kefu16"_s, u"amy 的问题"_s)), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);

        app->client->logout();
        // After the sign-out currentUsername still gives the first learner's name, as the check of
        // `kept->from` below confirms.
        const MessagePtr typed
            = textTo(app->client->currentUsername(), u"zt_kefu16"_s, u"我的手机号是13800000000"_s);
        // Refused while signed out, yet kept for its learner, as the later lookup shows.
        QCOMPARE(send(*app, typed).code, MessagingError::NotLoggedIn);

        QCOMPARE(login(*app, bob, u"pw-"_s + bob), MessagingError());
        QVERIFY(app->client->allConversations().isEmpty());
        // A resend under another account is refused too.
        QCOMPARE(send(*app, typed, true).code, MessagingError::NotLoggedIn);
        // Nor does bob's store hold it, though the folder is shared.
        QVERIFY(!app->client->message(u"zt_kefu16"_s, typed->messageId));
        QVERIFY(app->client->allConversations().isEmpty());

        app->client->logout();
        QCOMPARE(login(*app, amy, u"pw-"_s + amy), MessagingError());
        // Back under its own learner, the text is found again.
        const MessagePtr kept = app->client->message(u"zt_kefu16"_s, typed->messageId);
        QVERIFY(kept);
        QCOMPARE(kept->status, MessageStatus::Failed);
        QCOMPARE(kept->from, amy);
        // Resendable now that its learner is signed in.
        QCOMPARE(send(*app, kept, true), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 2, TestWaits::kHangMs);
        QCOMPARE(kefu->received.last()->conversationId, amy);
        QCOMPARE(kefu->received.last()->body.text, typed->body.text);
        // Gives time for anything bob might have sent by mistake to arrive, so the count below
        // shows there was none.
        QTest::qWait(300);
        QCOMPARE(kefu->received.size(), 2); // nothing ever came from bob
    }

    void roomsJoinTalkAndLeave()
    {
        auto amy = loggedIn(u"zt_amy8"_s);
        auto kefu = loggedIn(u"zt_kefu8"_s);
        QSignalSpy joined(amy->client.get(), &MessagingClient::chatroomUserJoined);
        QSignalSpy left(amy->client.get(), &MessagingClient::chatroomUserLeft);
        // A local version of join with the test object as the callback's context; an answer only
        // counts when it carries no error.
        auto join = [this](Peer &p) {
            std::optional<MessagingError> answer;
            p.client->joinChatroom(
                u"lobby"_s, this, [&](const QString &, const MessagingError &e) { answer = e; });
            return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
                && answer->ok();
        };
        QVERIFY(join(*amy));
        QVERIFY(join(*kefu));
        // Only customer service's join is reported to the learner, who was in the room first.
        QTRY_COMPARE_WITH_TIMEOUT(joined.size(), 1, TestWaits::kHangMs);
        // The second signal argument names who joined.
        QCOMPARE(joined.first().at(1).toString(), u"zt_kefu8"_s);

        MessagePtr said = textTo(u"zt_amy8"_s, u"lobby"_s, u"大家好"_s);
        // textTo makes a one-to-one text; this marks it for the room.
        said->chatType = ChatType::ChatRoom;
        QCOMPARE(send(*amy, said), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(kefu->received.size(), 1, TestWaits::kHangMs);
        // Filed under the room, with the sender and room type kept apart from the conversation.
        QCOMPARE(kefu->received.first()->conversationId, u"lobby"_s);
        QCOMPARE(kefu->received.first()->from, u"zt_amy8"_s);
        QCOMPARE(kefu->received.first()->chatType, ChatType::ChatRoom);
        // The room sends each text back to every occupant, its sender too; the sender's app does
        // not report it as an arrival.
        QVERIFY(amy->received.isEmpty()); // our own words are not news to us

        kefu->client->leaveChatroom(u"lobby"_s);
        // The learner hears customer service leave.
        QTRY_COMPARE_WITH_TIMEOUT(left.size(), 1, TestWaits::kHangMs);
    }

    // In a room anyone may take any nickname: a voice clip comes by itself from customer
    // service, whom the room shows to the learner (the room's owner) behind the nickname, but
    // not from someone else who took customer service's name as a nickname.
    void inARoomANicknameIsNoIdentity()
    {
        // The learner's app knows customer service as its service account; joining the room first
        // makes the learner its owner.
        auto amy = loggedIn(u"zt_amy17"_s, 0, u"zt_kefu17"_s);
        auto kefu = loggedIn(u"zt_kefu17"_s);
        m_prosody.addAccount(u"zt_mallory17"_s, u"pw-zt_mallory17"_s);
        QSignalSpy joined(amy->client.get(), &MessagingClient::chatroomUserJoined);
        QSignalSpy left(amy->client.get(), &MessagingClient::chatroomUserLeft);
        for (Peer *p : {amy.get(), kefu.get()}) {
            std::optional<MessagingError> answer;
            p->client->joinChatroom(
                u"lobby17"_s, this, [&](const QString &, const MessagingError &e) { answer = e; });
            QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
                && answer->ok());
        }
        // The learner sees customer service join.
        QTRY_COMPARE_WITH_TIMEOUT(joined.size(), 1, TestWaits::kHangMs);

        const QString file = kefu->dir.filePath(u"clip.amr"_s);
        QFile clip(file);
        // A six-byte file is enough for an upload; nothing decodes it in this test.
        QVERIFY(clip.open(QIODevice::WriteOnly) && clip.write("#!AMR\n") == 6);
        clip.close();
        MessageBody body;
        body.kind = BodyKind::Voice;
        body.localPath = file;
        body.duration = 3;
        MessagePtr said = ChatMessage::create(u"lobby17"_s, u"zt_kefu17"_s, u"lobby17"_s, body);
        said->chatType = ChatType::ChatRoom;
        QCOMPARE(send(*kefu, said), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.size(), 1, TestWaits::kHangMs);
        // Downloaded without being asked for, because the sender is the learner's service account.
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.first()->body.downloadStatus,
            DownloadStatus::Succeeded, TestWaits::kHangMs);

        kefu->client->leaveChatroom(u"lobby17"_s);
        // Customer service is gone, so its nickname is free for anyone to take.
        QTRY_COMPARE_WITH_TIMEOUT(left.size(), 1, TestWaits::kHangMs);
        // The room's full address on the server's room domain.
        const QString room = u"lobby17@"_s + m_prosody.roomDomain();
        // The encoded body goes into the stanza as text, so it is escaped; '&' first, else the '&'
        // of each "&lt;" would be escaped again.
        const QByteArray payload
            = MessagePayload::encode(said->body, {}).replace('&', "&amp;").replace('<', "&lt;");
        // A third account joins under customer service's nickname and sends the same voice body.
        QVERIFY(RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(),
            u"zt_mallory17"_s, u"pw-zt_mallory17"_s,
            {u"<presence to='%1/zt_kefu17'><x xmlns='http://jabber.org/protocol/muc'/></presence>"_s
                    .arg(room)
                    .toUtf8(),
                u"<message type='groupchat' id='nick-1' to='%1'><payload xmlns='urn:zhitu:chat:1'>"_s
                        .arg(room)
                        .toUtf8()
                    + payload + "</payload></message>"}));
        // This text reaches the learner too.
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.size(), 2, TestWaits::kHangMs);
        const MessagePtr taken = amy->received.last();
        // The room shows the taken nickname as sender, the same name the real one had.
        QCOMPARE(taken->from, u"zt_kefu17"_s); // the nickname, as shown
        // Gives an automatic download time to start, had it been wrongly allowed.
        QTest::qWait(300);
        // The body stays Pending: no download starts for it.
        QCOMPARE(taken->body.downloadStatus, DownloadStatus::Pending);
    }

    // A link that dies without a word (here: the server's answers are swallowed) is noticed
    // within the keep-alive's time; the message customer service sent into it arrives once,
    // in its place: by the resumed stream, or, for an app started anew, from the archive.
    void aMessageSentIntoASilentDropArrivesOnce_data()
    {
        // Each row signs in its own pair of accounts below, so the rows share no archive.
        QTest::addColumn<bool>("restartApp");
        QTest::newRow("the stream is resumed") << false;
        QTest::newRow("the app starts anew") << true;
    }

    void aMessageSentIntoASilentDropArrivesOnce()
    {
        QFETCH(bool, restartApp);
        const QString amyName = restartApp ? u"zt_amy11"_s : u"zt_amy10"_s;
        const QString kefuName = restartApp ? u"zt_kefu11"_s : u"zt_kefu10"_s;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        // Through the proxy and quick to notice, with customer service as its service account.
        auto amy = loggedIn(amyName, proxy.port(), kefuName);
        auto kefu = loggedIn(kefuName);
        // Spies on customer service's app, whose texts the learner confirms.
        QSignalSpy delivered(kefu->client.get(), &MessagingClient::deliveryAcksReceived);
        // A text before the drop, which sets what must come first in the stored order.
        QCOMPARE(send(*kefu, textTo(kefuName, amyName, u"断线前"_s)), MessagingError());
        // Reaches the learner through the proxy while the link is still good.
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.size(), 1, TestWaits::kHangMs);

        // From here the server's words to the learner vanish: the link is silent, not closed.
        proxy.setSwallowReplies(true);
        MessagePtr lost = textTo(kefuName, amyName, u"断线时发出"_s);
        // Customer service's own link is direct, so its send is answered: the server has the text.
        QCOMPARE(send(*kefu, lost), MessagingError()); // the server has it
        // Noticed dead by the keep-alive only, since nothing closed the link.
        QTRY_VERIFY_WITH_TIMEOUT(!amy->client->isConnected(), TestWaits::kHangMs);
        // Replies pass again, so a reconnect through the proxy can work.
        proxy.setSwallowReplies(false);
        if (restartApp) {
            // Destroys the old client with its session; the Peer and its data folder stay.
            amy->client.reset();
            // A new client on the same folder, set like the one it replaces, with the service
            // account restored before the login.
            startApp(*amy, proxy.port(), true);
            amy->client->setServiceAccount(kefuName);
            QCOMPARE(login(*amy, amyName, u"pw-"_s + amyName), MessagingError());
        }
        // The lost text arrives, by the resumed stream or from the archive, and is found by its
        // id.
        QTRY_VERIFY_WITH_TIMEOUT(
            amy->client->message(kefuName, lost->messageId) != nullptr, TestWaits::kHangMs);
        // A text sent after the reconnect, which must come last.
        QCOMPARE(send(*kefu, textTo(kefuName, amyName, u"重连后"_s)), MessagingError());
        // Three texts in the store, one each.
        QTRY_COMPARE_WITH_TIMEOUT(
            amy->client->loadMessages(kefuName, QString(), 50).size(), 3, TestWaits::kHangMs);
        // Gives a duplicate time to show up before the list is read.
        QTest::qWait(300);
        QStringList texts;
        for (const MessagePtr &m : amy->client->loadMessages(kefuName, QString(), 50))
            texts << m->body.text;
        // Oldest first, the lost text in its place between the two others.
        QCOMPARE(texts, QStringList({u"断线前"_s, u"断线时发出"_s, u"重连后"_s}));
        // Confirmed to customer service once it was stored.
        QTRY_VERIFY_WITH_TIMEOUT(lost->isDeliverAcked, TestWaits::kHangMs);
    }

    // Customer service and the account's contacts get receipts; a stranger's message is kept
    // but tells its sender nothing.
    void onlyKnownSendersHearThatAMessageArrived()
    {
        m_prosody.addAccount(u"zt_amy12"_s, u"pw-zt_amy12"_s);
        // Set before the learner signs in, so lina counts as a contact from the start.
        m_prosody.setContacts(u"zt_amy12"_s, {u"zt_lina12"_s});
        // Customer service counts as the service account.
        auto amy = loggedIn(u"zt_amy12"_s, 0, u"zt_kefu12"_s);
        QList<MessagePtr> sent;
        std::vector<std::unique_ptr<Peer>> senders;
        // One sender each: customer service, a contact, and an account the learner never listed.
        for (const QString &name : {u"zt_kefu12"_s, u"zt_lina12"_s, u"zt_stranger12"_s}) {
            senders.push_back(loggedIn(name));
            sent.append(textTo(name, u"zt_amy12"_s, u"你好"_s));
            QCOMPARE(send(*senders.back(), sent.last()), MessagingError());
        }
        // All three texts arrive, the stranger's included.
        QTRY_COMPARE_WITH_TIMEOUT(amy->received.size(), 3, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(sent.at(0)->isDeliverAcked, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(sent.at(1)->isDeliverAcked, TestWaits::kHangMs);
        // Gives a stranger's receipt time to arrive, so its absence below means something.
        QTest::qWait(300);
        // The stranger's text got no receipt.
        QVERIFY(!sent.at(2)->isDeliverAcked);
    }

    // A contact the account adds elsewhere during the session (the server pushes it to every
    // open stream of the account) counts at once.
    void aContactAddedDuringTheSessionCountsAtOnce()
    {
        auto amy = loggedIn(u"zt_amy14"_s);
        // lina is not yet the learner's contact when this session starts.
        auto lina = loggedIn(u"zt_lina14"_s);
        // Connected after the client's own handler: once the spy hears it, the client has it.
        QSignalSpy pushed(amy->transport, &MessagingTransport::contactChanged);
        // A second stream signed in as the learner adds lina to the contact list; the server
        // pushes the change to the learner's app.
        QVERIFY(RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(),
            u"zt_amy14"_s, u"pw-zt_amy14"_s,
            {u"<iq type='set' id='add-1'><query xmlns='jabber:iq:roster'><item jid='zt_lina14@%1'/>"
             "</query></iq>"_s.arg(m_prosody.domain())
                    .toUtf8()}));
        QTRY_VERIFY_WITH_TIMEOUT(!pushed.isEmpty(), TestWaits::kHangMs);
        // The contact's name, and true for added.
        QCOMPARE(pushed.first(), (QVariantList {u"zt_lina14"_s, true}));
        MessagePtr hello = textTo(u"zt_lina14"_s, u"zt_amy14"_s, u"加好友了"_s);
        QCOMPARE(send(*lina, hello), MessagingError());
        // Now a contact, so the learner's app confirms lina's text.
        QTRY_VERIFY_WITH_TIMEOUT(hello->isDeliverAcked, TestWaits::kHangMs);
    }

    // Nothing but this machine may be reached unencrypted, and an encrypted link takes only a
    // certificate it can verify: a server that signed its own is refused before the login.
    void aServerWithASelfSignedCertificateIsRefused()
    {
        // A second server, with a certificate it signed itself.
        ProsodyFixture tls(true);
        QVERIFY2(tls.start(), qPrintable(tls.error()));
        tls.addAccount(u"zt_amy13"_s, u"pw-zt_amy13"_s);
        const StropheSession::Config config = tls.sessionConfig();
        // The config asks for an encrypted link, so the certificate is checked.
        QVERIFY(config.requireTls);
        // Built by hand, not by startApp: no handler fills `received`, and none is needed here.
        Peer p;
        p.client = std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
            std::make_unique<HttpAttachmentTransfer>(QUrl(m_uploads.origin() + u"/chat/"_s)));
        p.client->setDataRoot(p.dir.path());
        const MessagingError e = login(p, u"zt_amy13"_s, u"pw-zt_amy13"_s);
        // Refused before the login as unreachable, with no session made.
        QCOMPARE(int(e.code), int(MessagingError::ServerUnreachable));
        QVERIFY(!p.client->isLoggedIn());
    }
};

// A core application with no GUI; QImage and QSignalSpy work without one.
QTEST_GUILESS_MAIN(TestXmppMessaging)
#include "tst_xmppmessaging.moc"
