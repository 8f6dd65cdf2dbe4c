/*
 * Tests for opening screens by name. Before each test, init builds a fresh data folder, resets the
 * shared user manager and clears the screen registry. It then shows a window whose root is a
 * navigation controller holding only m_home. The tests open screens from m_home and inspect the
 * navigation stack, the presented controller, or the properties a RecordingScreen received.
 * cleanup presses button 0 on each remaining alert, then tears down the window, the user manager
 * and the data folder in that order.
 */
#include "api/model/xuser.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/internalbindflow.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/recordingscreen.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Filled only while collect is installed as the message handler; each test clears it first.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

// A screen that declares its input, to catch an opener that sends the wrong type.
class DeclaringScreen final : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(bool allowPlayVideo MEMBER allowPlayVideo)
public:
    // Declared bool, so the QPoint passed for it in wrongInputTypeIsLogged is the mismatched type
    // that must produce exactly one warning.
    bool allowPlayVideo = false;
};
} // namespace

// Screens open by registry name with their inputs; a missing name opens nothing and is logged
// once; the internal-account binding ends with signing out and the login screen.
class TestScreenOpener final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        XUserManager::resetShared();
        // Registrations from an earlier test would otherwise still resolve here.
        ScreenRegistry::clear();
        m_home = new QDViewController;
        // The stack starts with m_home alone, which is why a failed open leaves
        // viewControllers().size() at 1.
        m_nav = new QDNavigationController(m_home);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // An alert left open by a test is answered before the window it belongs to is destroyed.
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        m_window.reset();
        XUserManager::resetShared();
        m_data.reset();
    }

    void opensByNameWithInputs()
    {
        RecordingScreen::registerAs(u"QDCourseDetailViewController"_s);
        QVERIFY(ScreenOpener::push(m_home, u"QDCourseDetailViewController"_s,
            {{u"course_id"_s, u"c9"_s}, {u"allowPlayVideo"_s, true}}));
        // The top controller is read back as the registered RecordingScreen, whose properties
        // carry the inputs given to push.
        auto *top
            = RecordingScreen::as(m_nav->topViewController(), u"QDCourseDetailViewController"_s);
        QVERIFY(top);
        QCOMPARE(top->property("course_id").toString(), u"c9"_s);
        QCOMPARE(top->property("allowPlayVideo").toBool(), true);
    }

    // Three failed opens use two distinct names, so two warnings are expected: the name tried with
    // both push and present is logged once.
    void unregisteredNameOpensNothingAndLogsOnce()
    {
        g_warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        QVERIFY(!ScreenOpener::push(m_home, u"QDTrainViewController"_s));
        QVERIFY(!ScreenOpener::present(m_home, u"QDTrainViewController"_s));
        QVERIFY(!ScreenOpener::push(m_home, u"user_center"_s));
        // The earlier handler is put back before the checks, so later output is logged normally.
        qInstallMessageHandler(previous);
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(g_warnings.size(), 2);
        QVERIFY(g_warnings.first().contains(u"QDTrainViewController"_s));
    }

    void wrongInputTypeIsLogged()
    {
        ScreenRegistry::registerScreen<DeclaringScreen>(u"declaring"_s);
        g_warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        // make only builds the screen without pushing it, so the test owns the result and deletes
        // it.
        ViewController *screen = ScreenOpener::make(
            u"declaring"_s, {{u"allowPlayVideo"_s, QVariant::fromValue(QPoint())}});
        qInstallMessageHandler(previous);
        QVERIFY(screen);
        QCOMPARE(g_warnings.size(), 1);
        delete screen;
    }

    // After a successful binding: "提示" / "绑定成功，请重新登录" / "确定", then sign-out and the
    // login screen over the screen that opened the binding.
    void bindingSuccessSignsOutAndAsksToSignIn()
    {
        RecordingScreen::registerAs(u"QDInternalBindViewController"_s);
        RecordingScreen::registerAs(u"login_nav"_s);
        auto user = QSharedPointer<XUser>::create();
        user->id = u"5"_s;
        user->login_name = u"amy"_s;
        XUserManager::sharedInstance()->setUser(user);
        int logouts = 0;
        NotificationCenter::defaultCenter()->addObserver(kDidLogoutNotif, this,
            [&logouts](const NotificationCenter::Notification &) { ++logouts; });

        QVERIFY(InternalBindFlow::push(m_home));
        auto *bind
            = RecordingScreen::as(m_nav->topViewController(), u"QDInternalBindViewController"_s);
        QVERIFY(bind);
        // The callback comes back through a property of the binding screen; calling it stands in
        // for that screen reporting success.
        const auto onBindSucc = bind->property("onBindSucc").value<ScreenOpener::Action>();
        QVERIFY(onBindSucc);
        m_nav->popViewController(false); // the binding screen leaves before it reports
        onBindSucc();

        AlertView *alert = AlertView::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), u"提示"_s);
        QCOMPARE(alert->message(), u"绑定成功，请重新登录"_s);
        QCOMPARE(alert->buttonTitles(), QStringList {u"确定"_s});
        // No sign-out before the alert's button is pressed; after the press the count becomes
        // exactly one.
        QCOMPARE(logouts, 0);
        alert->pressButton(0);
        // The login screen appears only after the sign-out, so the check retries until it does or
        // the wait runs out.
        QTRY_VERIFY_WITH_TIMEOUT(m_home->presentedViewController(), TestWaits::kTryMs);
        QVERIFY(RecordingScreen::as(m_home->presentedViewController(), u"login_nav"_s));
        QCOMPARE(logouts, 1);
        QVERIFY(!XUserManager::sharedInstance()->isLogin());
        // The observer is dropped because its lambda captures the local counter by reference.
        NotificationCenter::defaultCenter()->removeObserver(this);
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<PhoneWindow> m_window;
    QDViewController *m_home = nullptr;
    QDNavigationController *m_nav = nullptr;
};

QTEST_MAIN(TestScreenOpener)
#include "tst_screenopener.moc"
