// The feedback chat: the login and the hidden sender information on opening, its text cells,
// and its opening from the feedback tile through the shell's chat hook.
#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "chat/communication/qdcommunication.h"
#include "chat/feedback/chatviewcontroller.h"
#include "chat/feedback/custommessagecell.h"
#include "chat/kit/cells/classstyle.h"
#include "chat/kit/cells/lumobasemessagecell.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/tableview.h"
#include "shell/feedback/feedbackchatopener.h"
#include "shell/shellhooks.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakemessaging.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/recordingscreen.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The customer-service chatter. It is both the conversation the screen opens and the sender of
// every message that received() builds.
const QString kService = u"zt_kefu"_s;

// Builds a text message in the service's conversation and marks it as received, so cells lay it
// out on the receiving side. ext carries optional extension fields, such as the big-expression key
// that textCells uses.
MessagePtr received(const QString &text, const QJsonObject &ext = {})
{
    MessagePtr message
        = ChatMessage::create(kService, kService, u"zt_amy"_s, MessageBody::textBody(text), ext);
    message->direction = MessageDirection::Receive;
    return message;
}

} // namespace

// Each test gets a fresh data directory, fake messaging, a fake lifecycle and a window whose
// navigation stack starts at a recording home screen.
class TestChatViewController : public QObject
{
    Q_OBJECT
private:
    // This is rebuilt in init and reset last in cleanup, after the window and services are gone.
    std::unique_ptr<TestDataDir> m_data;
    // The fake transport keeps the accounts it accepts, records every message sent, and lets a
    // test inject replies with receive().
    FakeMessaging m_chat;
    std::unique_ptr<PhoneWindow> m_window;
    NavigationController *m_nav = nullptr;
    ViewController *m_home = nullptr;
    // A QPointer, so a test can watch the screen become null once it is popped and deleted.
    QPointer<ChatViewController> m_screen;

    // Stores the learner's identity on the bridge. Only the password "pw" matches the fake
    // account, so this argument decides whether the login that follows succeeds.
    void storeIdentity(const QString &password)
    {
        auto chat = QSharedPointer<ChantModel>::create();
        chat->name = u"zt_amy"_s;
        chat->pass = password;
        chat->cs_name = kService;
        QDCommunication::shareInatance()->synChantUserifnoID(chat);
    }

    // create returns null for an empty chatter, which the QVERIFY catches. The push is not
    // animated, so the screen is on top right away.
    void open()
    {
        m_screen = ChatViewController::create(kService, 0);
        QVERIFY(m_screen);
        m_nav->pushViewController(m_screen, false);
    }

private slots:
    // With animations off, pushes and pops finish without waiting for transitions.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        Services::setLifecycle(std::make_unique<FakeAppLifecycle>());
        m_home = new RecordingScreen(u"home"_s);
        m_nav = new NavigationController(m_home);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    // The window goes first, so the screens are destroyed before the hooks and services are reset.
    // The shared HUD is dismissed so it does not carry over into the next test.
    void cleanup()
    {
        m_window.reset();
        ProgressHUD::dismiss();
        ShellHooks::reset();
        ApiHooks::reset();
        Services::reset();
        ClassStyle::reset();
        m_data.reset();
    }

    void anEmptyChatterMakesNoScreen() { QVERIFY(!ChatViewController::create(QString(), 0)); }

    // Logged in already: the sender information goes at once, first, and is never listed.
    void openingWhileLoggedInSendsTheSenderInformationFirst()
    {
        // The login finishes before the screen opens. The screen then sends at once and never
        // shows the HUD.
        storeIdentity(u"pw"_s);
        bool loggedIn = false;
        QDCommunication::shareInatance()->login(this, [&](bool ok) { loggedIn = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn, TestWaits::kTryMs);
        open();
        QCOMPARE(m_screen->title(), u"意见反馈"_s);
        QVERIFY(!ProgressHUD::isShowing());
        // Exactly one message has gone out, the sender information, yet dataArray stays empty
        // because that message is never listed.
        QCOMPARE(m_chat.transport->sent.size(), 1);
        QVERIFY(m_chat.transport->sent.first().body.startsWith(u"反馈者信息"_s));
        QVERIFY(m_screen->dataArray().isEmpty());
        QVERIFY(m_screen->showRefreshHeader());

        // A reply is listed; still no time rows, as the learner has not written yet.
        m_chat.transport->receive(kService, u"您好，请问有什么可以帮您？"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->dataArray().size(), 1, TestWaits::kTryMs);

        // The next visit lists the stored messages, the sender information still hidden.
        m_nav->popViewController(false);
        // The popped screen is deleted later on the event loop, so the test polls until the
        // QPointer clears.
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen, TestWaits::kTryMs);
        open();
        QCOMPARE(m_screen->dataArray().size(), 1);
        // Each visit sends the sender information again, so the sent count goes from 1 to 2. The
        // list still holds only the reply.
        QCOMPARE(m_chat.transport->sent.size(), 2);
    }

    // Not logged in: touches are blocked while the login runs, then the sender information
    // goes; a refused login says so and closes the screen.
    void openingLogsInFirst_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("accepted") << u"pw"_s << true;
        QTest::newRow("refused") << u"wrong"_s << false;
    }
    void openingLogsInFirst()
    {
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        // A busy HUD with a clear mask blocks touches while the login runs.
        storeIdentity(password);
        open();
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Busy);
        QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::Clear);
        if (succeeds) {
            QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->sent.size(), 1, TestWaits::kTryMs);
            QVERIFY(m_chat.transport->sent.first().body.startsWith(u"反馈者信息"_s));
            QVERIFY(!ProgressHUD::isShowing());
            // On success the chat screen stays on top of the stack.
            QCOMPARE(m_nav->topViewController(), m_screen.data());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                ProgressHUD::kind(), ProgressHUD::Kind::Error, TestWaits::kTryMs);
            QCOMPARE(ProgressHUD::status(), u"初始化失败"_s);
            // On refusal the HUD turns into an error with a status text. The screen is then popped
            // back to home, and nothing is sent.
            QTRY_COMPARE_WITH_TIMEOUT(m_nav->topViewController(), m_home, TestWaits::kTryMs);
            QVERIFY(m_chat.transport->sent.isEmpty());
        }
    }

    // Text rows are the feedback cell's: a big expression in a 100-point GIF row by direction,
    // an ordinary text with the base identifier and a 30-point square avatar; other kinds are
    // the kit's own cells with the 40-point round avatar.
    void textCells()
    {
        storeIdentity(u"pw"_s);
        open();
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isShowing(), TestWaits::kTryMs);
        // The em_emotion extension marks a message as a big expression. Received or sent, it gets
        // a Gif row.
        const QJsonObject big {{u"em_emotion"_s, u"[:D]"_s}};
        m_screen->addMessageToDataSource(received(u"[大笑]"_s, big));
        m_screen->addMessageToDataSource(received(u"好的"_s));
        // An image message with empty text and no picture data. Its row comes from the kit's own
        // cell.
        MessagePtr picture = received(QString());
        picture->body.kind = BodyKind::Image;
        m_screen->addMessageToDataSource(picture);
        m_screen->sendTextMessage(u"谢谢"_s, big);

        TableView *table = m_screen->tableView();
        QStringList identifiers;
        for (int row = 0; row < m_screen->dataArray().size(); ++row) {
            if (MessageRows::isTimeRow(m_screen->dataArray().at(row)))
                continue;
            // The row is scrolled into view before its cell is asked for, so the table has built a
            // cell for it.
            table->scrollToRow({0, row}, TableView::ScrollPosition::Middle);
            auto *cell = qobject_cast<LumoMessageCell *>(table->cellForRow({0, row}));
            QVERIFY(cell);
            // Each entry reads identifier/height, plus "/custom" when the cell is the feedback
            // subclass, for example "LumoMessageCellRecvGif/100/custom".
            identifiers << cell->reuseIdentifier() + u'/'
                    + QString::number(table->rectForRow({0, row}).height())
                    + (qobject_cast<CustomMessageCell *>(cell) ? u"/custom"_s : u""_s);
        }
        // The expected heights use the same measurement as the table, under each class's own
        // style. Text is measured under CustomMessageCell and the image under the base class.
        const auto height = [](const MessagePtr &m, const QMetaObject *cls) {
            LumoMessageModel model(m);
            return QString::number(LumoBaseMessageCell::cellHeightWithModel(model, cls));
        };
        // The order follows insertion: received big expression, text, image, then the sent big
        // expression. Time rows were skipped by the loop.
        QCOMPARE(identifiers,
            (QStringList {u"LumoMessageCellRecvGif/100/custom"_s,
                u"LumoMessageCellRecvText/"_s
                    + height(received(u"好的"_s), &CustomMessageCell::staticMetaObject)
                    + u"/custom"_s,
                u"LumoMessageCellRecvImage/"_s
                    + height(picture, &LumoBaseMessageCell::staticMetaObject),
                u"LumoMessageCellSendGif/100/custom"_s}));
        // The feedback cell's avatar is a 30-point square with radius 0, while the base class
        // keeps its 40-point avatar.
        QCOMPARE(
            ClassStyle::value(&CustomMessageCell::staticMetaObject, "avatarSize").toDouble(), 30.0);
        QCOMPARE(ClassStyle::value(&CustomMessageCell::staticMetaObject, "avatarCornerRadius")
                     .toDouble(),
            0.0);
        QCOMPARE(ClassStyle::value(&LumoBaseMessageCell::staticMetaObject, "avatarSize").toDouble(),
            40.0);
    }

    // The feedback tile opens the chat through the shell's hook once; a later network flap
    // opens nothing more.
    void theTileOpensOneChat()
    {
        storeIdentity(u"pw"_s);
        // The raw pointer is kept so the test can flip the status later. Ownership passes to
        // Services.
        auto *reachability = new FakeReachability(Reachability::Status::ReachableViaWiFi);
        Services::setReachability(std::unique_ptr<Reachability>(reachability));
        // Only the two hooks the tile path needs are filled by hand here: the identity lookup and
        // the screen factory. wireLayers is not used.
        ApiHooks::current().loadUserChatID
            = [] { return QDCommunication::shareInatance()->loadUserChatID(); };
        ShellHooks::current().makeChatScreen = [](const QString &chatter, int type) {
            return static_cast<ViewController *>(ChatViewController::create(chatter, type));
        };
        FeedbackChat::open(m_home);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<ChatViewController *>(m_nav->topViewController()), TestWaits::kTryMs);
        // Dropping and regaining WiFi must not push a second chat. The stack stays at home plus
        // one chat.
        reachability->setStatus(Reachability::Status::NotReachable);
        reachability->setStatus(Reachability::Status::ReachableViaWiFi);
        // A short wait lets any queued reaction to the status changes run before the count is
        // checked.
        QTest::qWait(10);
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }
};

QTEST_MAIN(TestChatViewController)
#include "tst_chatviewcontroller.moc"
