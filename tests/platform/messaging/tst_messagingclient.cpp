// The messaging client's rules, over the in-process fake server.
#include "platform/core/clock.h"
#include "platform/messaging/messagingclient.h"
#include "support/fakes/fakemessaging.h"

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
        if (!QTest::qWaitFor([&] { return answer.has_value(); }))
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
        QTest::qWait(5);
        Clock::advance(std::chrono::seconds(30));
        QTRY_COMPARE(answers.size(), 1);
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

    void oneIdIsNeverInFlightTwice()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Manual;
        MessagePtr m = text(u"重发"_s);
        QList<MessagingError> first, second;
        send(m, &first);
        send(m, &second, true);
        QTRY_COMPARE(second.size(), 1);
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

    void sendsWaitForTheReconnectInOrder()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->dropConnection();
        QVERIFY(!m_client->isConnected());
        QVERIFY(m_client->isLoggedIn());
        MessagePtr a = text(u"一"_s), b = text(u"二"_s);
        QList<MessagingError> answers;
        send(a, &answers);
        send(b, &answers);
        QTest::qWait(5);
        QVERIFY(m_chat.transport->sent.isEmpty());
        Clock::advance(std::chrono::milliseconds(250)); // the first reconnect
        QTRY_VERIFY(m_client->isConnected());
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(m_chat.transport->sent.size(), 2);
        QCOMPARE(m_chat.transport->sent[0].body, u"一"_s);
        QCOMPARE(m_chat.transport->sent[1].body, u"二"_s);
    }

    void aRefusedLoginEndsTheSessionButADroppedLinkDoesNot()
    {
        QCOMPARE(logIn(), MessagingError());
        QSignalSpy state(m_client.get(), &MessagingClient::loginStateChanged);
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"changed"_s);
        m_chat.transport->dropConnection();
        Clock::advance(std::chrono::milliseconds(250));
        QTRY_COMPARE(state.size(), 1);
        QCOMPARE(state.first().first().toBool(), false);
        QVERIFY(!m_client->isLoggedIn());
    }

    void arrivalsAreStoredOnceAndAcknowledged()
    {
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->receive(u"zt_kefu"_s, u"您好[:D]"_s, {}, u"k1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, u"您好[:D]"_s, {}, u"k1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, u"第二条"_s, {}, u"k2"_s);
        QTRY_COMPARE(m_received.size(), 2);
        QTest::qWait(5);
        QCOMPARE(m_received.size(), 2);
        QCOMPARE(m_chat.transport->receipts.size(), 3); // the sender asked three times
        const ConversationInfo c = m_client->conversation(u"zt_kefu"_s, ChatType::Chat, false);
        QCOMPARE(c.unreadCount, 2);
        QCOMPARE(c.latestMessage->messageId, u"k2"_s);
        m_client->markAllMessagesAsRead(u"zt_kefu"_s);
        QVERIFY(m_received.first()->isRead); // the objects in hand follow
        QCOMPARE(m_client->conversation(u"zt_kefu"_s, ChatType::Chat, false).unreadCount, 0);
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
        QTRY_COMPARE(m_received.size(), 1);
        QCOMPARE(m_received.first()->body.kind, BodyKind::Text);
        QCOMPARE(m_received.first()->body.text, u"看图"_s);
    }

    void acknowledgementsCountOnlyFromTheOneWritten()
    {
        QCOMPARE(logIn(), MessagingError());
        MessagePtr m = text(u"给客服"_s);
        QList<MessagingError> answers;
        send(m, &answers);
        QTRY_COMPARE(answers.size(), 1);
        QSignalSpy read(m_client.get(), &MessagingClient::readAcksReceived);
        m_chat.transport->markDisplayed(u"zt_mallory"_s, m->messageId);
        m_chat.transport->acknowledge(u"zt_mallory"_s, m->messageId);
        QVERIFY(!m->isReadAcked && !m->isDeliverAcked);
        m_chat.transport->markDisplayed(u"zt_kefu"_s, m->messageId);
        QVERIFY(m->isReadAcked);
        QCOMPARE(read.size(), 1);
    }

    void attachmentsComeOnlyFromTheUploadHost()
    {
        QCOMPARE(logIn(), MessagingError());
        const QUrl good = m_chat.files->host("#!AMR\n");
        m_chat.transport->receive(u"zt_kefu"_s, QString(),
            json("{'v':1,'kind':'voice','url':'") + good.toEncoded() + json("','duration':3}"),
            u"v1"_s);
        m_chat.transport->receive(u"zt_kefu"_s, QString(),
            json("{'v':1,'kind':'voice','url':'https://evil.example/x.amr','duration':3}"),
            u"v2"_s);
        QTRY_COMPARE(m_received.size(), 2);
        // Voice clips come by themselves.
        QTRY_COMPARE(m_received[0]->body.downloadStatus, DownloadStatus::Succeeded);
        QVERIFY(m_received[0]->body.localPath.endsWith(u".amr"_s));
        QFile clip(m_received[0]->body.localPath);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        QCOMPARE(clip.readAll(), QByteArray("#!AMR\n"));
        QCOMPARE(m_received[1]->body.downloadStatus, DownloadStatus::Failed);
        QCOMPARE(m_chat.files->downloads, 1); // the other address was never asked for

        std::optional<MessagingError> answer;
        m_client->downloadAttachment(
            m_received[1], this, [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        QTRY_VERIFY(answer.has_value());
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
        QTRY_COMPARE(answers.size(), 1);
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
