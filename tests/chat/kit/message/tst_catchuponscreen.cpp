// The chat screen while the client catches up with a real chat server (prosody on 127.0.0.1):
// what customer service wrote while the learner's link was dead arrives as one batch and is
// listed once, in order, followed by what comes live.
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"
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
#include "support/waits.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A phone window whose home screen has the chat with `chatter` pushed over it (`screen`), reading
// pages of `pageSize` messages (0: the screen's own).
std::unique_ptr<PhoneWindow> showChat(
    const QString &chatter, QPointer<LumoMessageViewController> &screen, int pageSize = 0)
{
    auto window = std::make_unique<PhoneWindow>();
    auto *nav = new NavigationController(new RecordingScreen(u"home"_s));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    screen = LumoMessageViewController::initWithConversationChatter(chatter, 0);
    if (pageSize > 0)
        screen->setMessageCountOfPage(pageSize);
    nav->pushViewController(screen, false);
    return window;
}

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

    // A catch-up reads `archivePages` pages of `pageSize` archive entries at most.
    std::unique_ptr<MessagingClient> client(
        quint16 port, const QString &dataRoot, int pageSize = 50, int archivePages = 100)
    {
        // A link that stops answering is given up within seconds.
        StropheSession::Config config = m_prosody.sessionConfig(port, true);
        config.archivePageSize = pageSize;
        config.mostArchivePages = archivePages;
        auto c = std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        c->setDataRoot(dataRoot);
        return c;
    }

    static bool logIn(MessagingClient &c, const QString &user)
    {
        std::optional<MessagingError> answer;
        c.login(user, u"pw-"_s + user, &c, [&](const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
            && answer->ok();
    }

    static bool send(
        MessagingClient &c, const QString &from, const QString &to, const QString &text)
    {
        std::optional<MessagingError> answer;
        c.sendMessage(ChatMessage::create(to, from, to, MessageBody::textBody(text)), &c,
            [&](const MessagePtr &, const MessagingError &e) { answer = e; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs)
            && answer->ok();
    }

    // Whether the server has taken the client's presence: it answers in order, so a request
    // sent after it has its answer after it.
    static bool isAvailable(MessagingClient &c)
    {
        bool answered = false;
        c.fetchContacts(&c, [&](const QStringList &, const MessagingError &) { answered = true; });
        return QTest::qWaitFor([&] { return answered; }, TestWaits::kHangMs);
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

        QPointer<LumoMessageViewController> screen;
        auto window = showChat(kefu, screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isAppeared(), TestWaits::kHangMs);

        QStringList expected {u"断线前"_s};
        QVERIFY(send(*service, kefu, amy, expected.last()));
        QTRY_COMPARE_WITH_TIMEOUT(rowTexts(screen), expected, TestWaits::kHangMs);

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
        QVERIFY(QTest::qWaitFor([&] { return !learner.isConnected(); }, TestWaits::kHangMs));
        proxy.setSwallowReplies(false);
        QTRY_COMPARE_WITH_TIMEOUT(answers, kWhileAway, TestWaits::kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(learner.isConnected(), TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen->dataArray().size(), expected.size(), TestWaits::kHangMs);

        expected << u"重连后"_s;
        QVERIFY(send(*service, kefu, amy, expected.last()));
        QTRY_COMPARE_WITH_TIMEOUT(screen->dataArray().size(), expected.size(), TestWaits::kHangMs);
        QTest::qWait(300);
        QCOMPARE(rowTexts(screen), expected);
        QCOMPARE(screen->messsagesSource().size(), expected.size());

        window.reset();
        service->logout();
        Services::reset();
    }

    // A catch-up cut short, then a live text: the next session brings the rest of the archive,
    // which is older than that text. The open screen puts each caught-up text at its place by
    // time; after a restart the first page, the older pages and the conversation list's last
    // message follow the same order.
    void rowsFollowTheMessagesTimes()
    {
        const QString amy = u"zt_amy2"_s, kefu = u"zt_kefu2"_s;
        QVERIFY(m_prosody.addAccount(amy, u"pw-"_s + amy));
        QVERIFY(m_prosody.addAccount(kefu, u"pw-"_s + kefu));
        TestDataDir data;
        const QString root = data.path() + u"/chat"_s;
        QTemporaryDir serviceData, phoneData;
        TcpProxy proxy(m_prosody.host(), m_prosody.port());
        Services::setLifecycle(std::make_unique<FakeAppLifecycle>());
        auto service = client(m_prosody.port(), serviceData.path());
        QVERIFY(logIn(*service, kefu));
        QStringList expected {u"第0条"_s};
        {
            auto learner = client(proxy.port(), root);
            QVERIFY(logIn(*learner, amy));
            QVERIFY(send(*service, kefu, amy, expected.last()));
            QTRY_COMPARE_WITH_TIMEOUT(
                learner->loadMessages(kefu, QString(), 10).size(), 1, TestWaits::kHangMs);
            learner->logout(); // gone: the server keeps nothing for this session
        }
        // The archive stamps whole seconds, and the messages of one second keep the order they
        // arrived in: the texts below come in seconds of their own.
        QTest::qWait(1000);
        {
            // The learner's other phone takes these as they come: only the archive keeps them.
            auto phone = client(m_prosody.port(), phoneData.path());
            QVERIFY(logIn(*phone, amy));
            for (int i = 1; i <= 7; ++i) {
                expected << u"第%1条"_s.arg(i);
                QVERIFY(send(*service, kefu, amy, expected.last()));
            }
            QTRY_COMPARE_WITH_TIMEOUT(
                phone->loadMessages(kefu, QString(), 10).size(), 7, TestWaits::kHangMs);
            phone->logout();
        }
        expected << u"新消息"_s;

        // A second later (see above), pages of two, two at most: this session reads up to
        // "第4条", then the live text comes.
        QTest::qWait(1000);
        Services::setMessaging(client(proxy.port(), root, 2, 2));
        MessagingClient &learner = Services::messaging();
        QVERIFY(logIn(learner, amy));
        QVERIFY(isAvailable(learner));
        QVERIFY(send(*service, kefu, amy, expected.last()));
        QTRY_COMPARE_WITH_TIMEOUT(
            learner.loadMessages(kefu, QString(), 20).size(), 6, TestWaits::kHangMs);

        QPointer<LumoMessageViewController> screen;
        auto window = showChat(kefu, screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isAppeared(), TestWaits::kHangMs);
        QStringList shown = expected.mid(0, 5);
        shown << expected.last();
        QCOMPARE(rowTexts(screen), shown);

        // The link drops; the next session reads on from "第4条".
        proxy.dropAll();
        QTRY_COMPARE_WITH_TIMEOUT(screen->dataArray().size(), expected.size(), TestWaits::kHangMs);
        QCOMPARE(rowTexts(screen), expected);
        window.reset();

        // A restart: the chat opens on its newest four, and older pages go above them.
        Services::setMessaging(client(proxy.port(), root));
        QVERIFY(logIn(Services::messaging(), amy));
        window = showChat(kefu, screen, 4);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isAppeared(), TestWaits::kHangMs);
        QCOMPARE(rowTexts(screen), expected.mid(expected.size() - 4));
        screen->tableViewDidTriggerHeaderRefresh();
        screen->tableViewDidTriggerHeaderRefresh();
        QCOMPARE(rowTexts(screen), expected);

        LumoConversationListViewController list(&Services::messaging());
        list.tableViewDidTriggerHeaderRefresh();
        QCOMPARE(list.dataArray().size(), 1);
        QCOMPARE(list.latestMessageTitleForConversationModel(
                     list.dataArray().first().value<ConversationModelPtr>()),
            expected.last());

        window.reset();
        service->logout();
        Services::reset();
    }
};

QTEST_MAIN(TestCatchUpOnScreen)
#include "tst_catchuponscreen.moc"
