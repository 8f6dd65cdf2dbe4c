// The chat screen while the client catches up with a real chat server (prosody on 127.0.0.1):
// what customer service wrote while the learner's link was dead arrives as one batch and is
// listed once, in order, followed by what comes live.
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/recordingscreen.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"
#include "support/testdatadir.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList rowTexts(LumoMessageViewController *screen)
{
    QStringList out;
    for (const QVariant &row : screen->dataArray())
        out << (MessageRows::isTimeRow(row) ? u"[time]"_s : MessageRows::modelOf(row)->text());
    return out;
}

} // namespace

class TestCatchUpOnScreen : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

    std::unique_ptr<MessagingClient> client(quint16 port, const QString &dataRoot)
    {
        // A link that stops answering is given up within a second or so.
        const StropheSession::Config config = m_prosody.sessionConfig(port, true);
        auto c = std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        c->setDataRoot(dataRoot);
        return c;
    }

    static bool logIn(MessagingClient &c, const QString &user)
    {
        std::optional<MessagingError> answer;
        c.login(user, u"pw-"_s + user, &c, [&](const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, 10'000) && answer->ok();
    }

    static bool send(
        MessagingClient &c, const QString &from, const QString &to, const QString &text)
    {
        std::optional<MessagingError> answer;
        c.sendMessage(ChatMessage::create(to, from, to, MessageBody::textBody(text)), &c,
            [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, 10'000) && answer->ok();
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error()));
    }

    // Customer service writes while the learner's link is dead (the server's answers are
    // swallowed); the screen lists each of those texts once, in order, after the one it had,
    // and the next live text after them.
    void aCaughtUpBatchIsListedOnceInOrder()
    {
        const QString amy = u"zt_amy1"_s, kefu = u"zt_kefu1"_s;
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        TestDataDir data;
        QTemporaryDir serviceData;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        Services::setLifecycle(std::make_unique<FakeAppLifecycle>());
        Services::setMessaging(client(proxy.port(), data.path() + u"/chat"_s));
        MessagingClient &learner = Services::messaging();
        learner.setServiceAccount(kefu);
        QVERIFY(logIn(learner, amy));
        auto service = client(m_prosody.port(), serviceData.path());
        QVERIFY(logIn(*service, kefu));

        auto window = std::make_unique<PhoneWindow>();
        auto *nav = new NavigationController(new RecordingScreen(u"home"_s));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        QPointer<LumoMessageViewController> screen
            = LumoMessageViewController::initWithConversationChatter(kefu, 0);
        nav->pushViewController(screen, false);
        QTRY_VERIFY(screen->isAppeared());

        QStringList expected {u"断线前"_s};
        QVERIFY(send(*service, kefu, amy, expected.last()));
        QTRY_COMPARE(rowTexts(screen), expected);

        proxy.setSwallowReplies(true);
        // Sent at once, so the server has them all before the learner's client notices.
        constexpr int kWhileAway = 300;
        int answers = 0;
        for (int i = 0; i < kWhileAway; ++i) {
            expected << u"离线时第%1条"_s.arg(i);
            service->sendMessage(
                ChatMessage::create(amy, kefu, amy, MessageBody::textBody(expected.last())), this,
                [&](const MessagePtr &, const MessagingError &e) { answers += e.ok(); });
        }
        // The link is given back as soon as the learner's client gives it up, before its
        // reconnect (a quarter of a second later) goes through the relay.
        QVERIFY(QTest::qWaitFor([&] { return !learner.isConnected(); }, 10'000));
        proxy.setSwallowReplies(false);
        QTRY_COMPARE_WITH_TIMEOUT(answers, kWhileAway, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(learner.isConnected(), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->dataArray().size(), expected.size(), 10'000);

        expected << u"重连后"_s;
        QVERIFY(send(*service, kefu, amy, expected.last()));
        QTRY_COMPARE(screen->dataArray().size(), expected.size());
        QTest::qWait(300);
        QCOMPARE(rowTexts(screen), expected);
        QCOMPARE(screen->messsagesSource().size(), expected.size());

        window.reset();
        service->logout();
        Services::reset();
    }
};

QTEST_MAIN(TestCatchUpOnScreen)
#include "tst_catchuponscreen.moc"
