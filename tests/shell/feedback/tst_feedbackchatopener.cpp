/*
 * Tests FeedbackChat::open, which opens the customer-service chat on top of a given screen. init
 * installs a fake reachability service and an identity hook that returns whatever m_identity
 * holds. It also installs a chat-screen hook that records each request as "chatter/type" and
 * returns a recording screen, or nullptr for an empty chatter, and it builds a window whose stack
 * starts at m_home. Each test sets the network status and the stored identity, calls open, and
 * checks either the pushed chat screen or the indicator's text and kind.
 */
#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "shell/feedback/feedbackchatopener.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/shellhooks.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/recordingscreen.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Status = Reachability::Status;

// A tap waits for the first reachability report after it, then opens the chat with the stored
// customer-service account, or says why it cannot.
class TestFeedbackChatOpener final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_reachability = new FakeReachability(Status::ReachableViaWiFi);
        Services::setReachability(std::unique_ptr<Reachability>(m_reachability));
        m_identity.reset();
        // The hook captures this, so the opener sees m_identity as it is when it asks; after reset
        // it is null, meaning no identity stored.
        ApiHooks::current().loadUserChatID = [this] { return m_identity; };
        m_chats.clear();
        ShellHooks::current().makeChatScreen
            = [this](const QString &chatter, int type) -> ViewController * {
            m_chats << u"%1/%2"_s.arg(chatter).arg(type);
            // An empty chatter yields no screen, so a request without a service account could push
            // nothing.
            return chatter.isEmpty() ? nullptr : new RecordingScreen(u"ChatViewController"_s);
        };
        m_home = new QDViewController;
        m_nav = new QDNavigationController(m_home);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The window is dropped before hooks and services are reset, so its screens go while those
        // still exist.
        m_window.reset();
        ProgressHUD::dismiss();
        ShellHooks::reset();
        ApiHooks::reset();
        Services::reset();
        m_data.reset();
    }

    void firstReport_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("csName"); // null: no identity stored
        QTest::addColumn<QString>("hud"); // what the indicator says; empty: the chat opens
        QTest::newRow("offline") << int(Status::NotReachable) << u"kefu"_s
                                 << u"网络连接失败,初始化失败"_s;
        QTest::newRow("no identity")
            << int(Status::ReachableViaWiFi) << QString() << u"初始化失败"_s;
        // An empty but non-null cs_name counts as no service account and gives the same text as no
        // identity at all.
        QTest::newRow("identity without service account")
            << int(Status::ReachableViaWWAN) << u""_s << u"初始化失败"_s;
        QTest::newRow("online") << int(Status::ReachableViaWiFi) << u"kefu"_s << QString();
        // Unknown is not treated as offline: the chat still opens.
        QTest::newRow("status unknown yet") << int(Status::Unknown) << u"kefu"_s << QString();
    }
    void firstReport()
    {
        QFETCH(int, status);
        QFETCH(QString, csName);
        QFETCH(QString, hud);
        m_reachability->setStatus(Status(status));
        if (!csName.isNull()) {
            m_identity = QSharedPointer<ChantModel>::create();
            m_identity->name = u"zt_amy"_s;
            m_identity->cs_name = csName;
        }
        FeedbackChat::open(m_home);
        QCOMPARE(m_nav->viewControllers().size(), 1); // nothing before the report
        if (hud.isEmpty()) {
            // The chat appears only after the report that follows the tap, hence the QTRY.
            QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 2, TestWaits::kTryMs);
            QVERIFY(RecordingScreen::as(m_nav->topViewController(), u"ChatViewController"_s));
            // The chat is asked for once, with the service account name and type 0.
            QCOMPARE(m_chats, QStringList {u"kefu/0"_s});
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ProgressHUD::isShowing(), TestWaits::kTryMs);
            QCOMPARE(ProgressHUD::status(), hud);
            // Only the offline case is an Error; both identity failures are shown as Info.
            QCOMPARE(ProgressHUD::kind(),
                status == int(Status::NotReachable) ? ProgressHUD::Kind::Error
                                                    : ProgressHUD::Kind::Info);
            QCOMPARE(m_nav->viewControllers().size(), 1);
        }
    }

    // Two quick taps wait once; later changes of the network open nothing more.
    void eachTapOpensAtMostOnce()
    {
        // Only cs_name is set; the recorded chatter "kefu" shows it is the name the chat is opened
        // with.
        m_identity = QSharedPointer<ChantModel>::create();
        m_identity->cs_name = u"kefu"_s;
        FeedbackChat::open(m_home);
        // The second tap comes before any report, so both taps share one wait and only one chat is
        // made.
        FeedbackChat::open(m_home);
        QTRY_COMPARE_WITH_TIMEOUT(m_chats.size(), 1, TestWaits::kTryMs);
        // These changes come after the chat opened; they must find no waiting tap left to open
        // another.
        m_reachability->setStatus(Status::ReachableViaWWAN);
        m_reachability->setStatus(Status::ReachableViaWiFi);
        QTest::qWait(20);
        QCOMPARE(m_chats.size(), 1);
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    // Owned by Services through unique_ptr; kept to change the status from the tests.
    FakeReachability *m_reachability = nullptr;
    // Null means no identity; firstReport creates it only for rows whose csName is not null.
    QSharedPointer<ChantModel> m_identity;
    QStringList m_chats;
    std::unique_ptr<PhoneWindow> m_window;
    QDViewController *m_home = nullptr;
    QDNavigationController *m_nav = nullptr;
};

QTEST_MAIN(TestFeedbackChatOpener)
#include "tst_feedbackchatopener.moc"
