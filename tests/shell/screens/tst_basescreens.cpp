/*
 * Tests the screen behaviour the app's screens share: page names for analytics, page begin and end
 * logging as screens are pushed and popped, the navigation bar colour, the error placeholder, pull
 * to refresh and cache freshness on tables, the login gate and segues. Each test wraps a root
 * screen in a Phone and drives it through its navigation controller. init gives Services a fresh
 * fake analytics client whose calls list records every begin and end, re-registers the shell
 * screens on an empty registry and signs the learner out. cleanup closes any open action sheet and
 * restores services, the real clock and the login source, so no test sees another's state.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/inbox/qdmymessagedetailviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdpagenames.h"
#include "shell/screens/qdsegues.h"
#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"
#include "shell/screens/registershellscreens.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Plain screens of the tests; their class names have no page name, so they log nothing.
class TestScreen final : public QDViewController
{
    Q_OBJECT
};
// A table screen that keeps the base pull behaviour.
class TestPullTable final : public QDUITableViewController
{
    Q_OBJECT
public:
    // Returning true makes the base class build a refresh control. TestPlainTable keeps the
    // default, and tableWithoutHooksHasNoControls shows that it then gets none.
    bool needPull2Refresh() const override { return true; }
};
// A table screen with neither control.
class TestPlainTable final : public QDUITableViewController
{
    Q_OBJECT
};

namespace {
// Drags straight down from y 100 to y 300 on the viewport with synchronous sendEvent calls, so the
// refresh control sees a full pull without a real mouse, focus or event loop.
void pull(QWidget *viewport)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // Twenty moves of 10 points each carry LeftButton as the held button, so the drag reads as one
    // continuous press.
    for (int y = 110; y <= 300; y += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(100, y), QPointF(100, y), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 300), QPointF(100, 300),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Replaces the login source with a fixed answer, so check_login and gated segues see this state
// without a real account.
void signIn(bool signedIn)
{
    LoginAlert::setIsLoginSource([signedIn] { return signedIn; });
}
} // namespace

class TestBaseScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    // Services owns the fake through the unique_ptr; m_analytics only keeps a pointer to read its
    // calls list.
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        // Clearing first drops screens that an earlier test function registered, such as login_nav
        // or TestPlainTable, before the shell screens are registered again.
        ScreenRegistry::clear();
        registerShellScreens();
        signIn(false);
    }
    void cleanup()
    {
        // Cancels every sheet left open until none remains, so a login sheet from one test never
        // answers in the next.
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        LoginAlert::setIsLoginSource({});
        // After the reset m_analytics is not read again until init installs a new fake.
        Services::reset();
        Clock::setReal();
        m_data.reset();
    }

    void pageNames_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        // forClass maps a screen's class name to its page name; an unknown class such as
        // QDNoSuchScreen yields a null string.
        QTest::newRow("login") << QDPageNames::forClass(u"XLoginViewController"_s) << u"登陆"_s;
        QTest::newRow("register") << QDPageNames::forClass(u"QDRegisterViewController"_s)
                                  << u"注册"_s;
        QTest::newRow("binding") << QDPageNames::forClass(u"QDBindingViewController"_s)
                                 << u"第三账号绑定"_s;
        QTest::newRow("internal bind")
            << QDPageNames::forClass(u"QDInternalBindViewController"_s) << u"继续教育帐号绑定"_s;
        QTest::newRow("web") << QDPageNames::forClass(u"QDWebViewController"_s) << u"报刊杂志"_s;
        QTest::newRow("exam sheet")
            << QDPageNames::forClass(u"QDExamSheetViewController"_s) << u"培训任务考试答题卡页面"_s;
        QTest::newRow("my favourites")
            << QDPageNames::forClass(u"QDMyMakListViewController"_s) << u"(我的)收藏"_s;
        QTest::newRow("no name") << QDPageNames::forClass(u"QDNoSuchScreen"_s) << QString();
        // The list helpers put their argument in front of a fixed suffix, so 职场 gives 职场BBS列表. The
        // bool helpers pick between two fixed names.
        QTest::newRow("bbs") << QDPageNames::bbsList(u"职场"_s) << u"职场BBS列表"_s;
        QTest::newRow("micro") << QDPageNames::microCourseList(u"管理"_s) << u"管理微课列表"_s;
        QTest::newRow("index in") << QDPageNames::index(true) << u"已登录首页"_s;
        QTest::newRow("index out") << QDPageNames::index(false) << u"未登录首页"_s;
        QTest::newRow("downloaded") << QDPageNames::downloadList(true) << u"已经下载页面"_s;
        QTest::newRow("downloading") << QDPageNames::downloadList(false) << u"正在下载页面"_s;
        QTest::newRow("plan chosen")
            << QDPageNames::planCourseList(true) << u"(培训计划)已选课程列表"_s;
    }
    void pageNames()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QCOMPARE(page, expected);
    }

    // Each screen begins its page as it comes on and ends the same page as it goes off.
    void pagesBeginAndEndWithTheScreens()
    {
        // Showing the Phone puts the root screen on at once, so begin is logged before any push.
        Phone phone(new QDMyMessageDetailViewController);
        QCOMPARE(m_analytics->calls, QStringList {u"begin:消息详情页面"_s});
        phone.nav->pushViewController(new QDWebViewController, false);
        // A push logs the end of the covered screen before the begin of the new one.
        QCOMPARE(m_analytics->calls,
            (QStringList {u"begin:消息详情页面"_s, u"end:消息详情页面"_s, u"begin:报刊杂志"_s}));
        phone.nav->popViewController(false);
        // mid(3) skips the three entries already checked; a pop reverses the order.
        QCOMPARE(
            m_analytics->calls.mid(3), (QStringList {u"end:报刊杂志"_s, u"begin:消息详情页面"_s}));
        // A screen without a page name logs nothing.
        phone.nav->pushViewController(new TestPlainTable, false);
        // The covered screen still ends, but TestPlainTable has no page name, so no begin follows.
        QCOMPARE(m_analytics->calls.mid(5), QStringList {u"end:消息详情页面"_s});
    }

    void navigationBarShowsTheThemeColour()
    {
        Phone phone(new TestScreen);
        const QImage bar = phone.nav->navigationBar()->backgroundImage();
        QVERIFY(!bar.isNull());
        // The top-left pixel of the bar's background image is the theme colour.
        QCOMPARE(bar.pixelColor(0, 0), QColor(0x3e, 0xc3, 0xd5));
    }

    // One placeholder per screen, in front, showing the newest text; touches pass through it.
    void errorPlaceholderIsReusedAndLetsTouchesThrough()
    {
        auto *screen = new TestScreen;
        auto *button = new QPushButton(u"下面"_s, screen);
        button->setGeometry(20, 200, 200, 44);
        Phone phone(screen);
        // hideError before any showError creates no placeholder, so errorView stays null.
        hideError(screen); // nothing shown yet: nothing happens
        QCOMPARE(errorView(screen), nullptr);

        showError(screen, u"第一次"_s);
        showError(screen, u"<b>服务器维护中</b>"_s);
        // The second showError reuses the first placeholder, so exactly one exists among the
        // screen's descendants.
        QCOMPARE(screen->findChildren<QDErrorView *>().size(), 1);
        QDErrorView *view = errorView(screen);
        QCOMPARE(view->msg(), u"<b>服务器维护中</b>"_s);
        // The tagged text is shown literally as plain text, not rendered as bold.
        QCOMPARE(view->label()->textFormat(), Qt::PlainText);
        QCOMPARE(view->geometry(), screen->rect());
        QVERIFY(view->isVisible());
        // The placeholder covers the whole screen rect, yet childAt still finds the button beneath
        // it, so the placeholder takes no part in hit testing.
        QCOMPARE(screen->childAt(button->geometry().center()), button);

        hideError(screen);
        QVERIFY(!view->isVisible());
        showError(screen, u"还没有消息"_s);
        // A hidden placeholder is shown again, not replaced by a new one.
        QCOMPARE(errorView(screen), view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->msg(), u"还没有消息"_s);
    }

    void tableWithoutHooksHasNoControls()
    {
        auto *screen = new TestPlainTable;
        Phone phone(screen);
        QCOMPARE(screen->refreshView(), nullptr);
        QCOMPARE(screen->loadMoreControl(), nullptr);
        QCOMPARE(screen->refreshTitle(), QString());
        // The footer height with no load-more control is the smallest positive double, not zero.
        QCOMPARE(
            screen->heightForFooter(screen->tableView(), 0), std::numeric_limits<double>::min());
    }

    // The base pull shows "刷新中" and ends half a second later without loading anything.
    void basePullShowsRefreshingAndEnds()
    {
        // The manual clock fixes now, so the refresh timer is stepped with advance rather than
        // real waits.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        auto *screen = new TestPullTable;
        Phone phone(screen);
        QVERIFY(screen->refreshView());
        pull(screen->tableView()->viewport());
        QVERIFY(screen->refreshView()->isRefreshing());
        QCOMPARE(screen->refreshTitle(), u"刷新中"_s);
        QVERIFY(phone.window.grabScreenshot(u"base-table-refreshing.png"_s));
        // The refresh is still running at 499 ms and ends at exactly 500 ms.
        Clock::advance(499ms);
        QVERIFY(screen->refreshView()->isRefreshing());
        Clock::advance(1ms);
        QVERIFY(!screen->refreshView()->isRefreshing());
    }

    void freshnessIs360Seconds()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        TestPullTable screen;
        // A table that was never stamped always needs a refresh.
        QVERIFY(screen.needRefresh()); // never stamped
        screen.updateCacheTime();
        // At an age of exactly 360 s the cache is still fresh; at 361 s it is stale, so the bound
        // is inclusive.
        Clock::advance(360s);
        QVERIFY(!screen.needRefresh());
        Clock::advance(1s);
        QVERIFY(screen.needRefresh());
        // The clock set back by more than 360 s.
        screen.updateCacheTime();
        // Stamped at T and then set back to T minus 400 s, the age is minus 400 s, and that also
        // counts as needing a refresh.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000 - 400));
        QVERIFY(screen.needRefresh());
    }

    void checkLoginAnswersAtOnceForASignedInLearner()
    {
        signIn(true);
        auto *screen = new TestScreen;
        Phone phone(screen);
        QVERIFY(check_login(screen));
        QCOMPARE(ActionSheet::current(), nullptr);
    }

    // A guest gets the sheet; a button presents the registered screen a turn later.
    void checkLoginOffersLoginOrSignup_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("presented");
        QTest::newRow("login") << u"登录"_s << u"login_nav"_s;
        QTest::newRow("signup") << u"注册"_s << u"signup_nav"_s;
        QTest::newRow("cancel") << u"取消"_s << QString();
    }
    void checkLoginOffersLoginOrSignup()
    {
        QFETCH(QString, button);
        QFETCH(QString, presented);
        // Each factory names its navigation controller after its id, so the presented one can be
        // identified afterwards.
        for (const QString &id : {u"login_nav"_s, u"signup_nav"_s}) {
            ScreenRegistry::registerScreen(id, [id] {
                auto *nav = new QDNavigationController(new TestScreen);
                nav->setObjectName(id);
                return nav;
            });
        }
        auto *screen = new TestScreen;
        Phone phone(screen);
        // A guest gets false at once; the sheet offers 登录, 注册 and 取消 in that order.
        QVERIFY(!check_login(screen));
        ActionSheet *sheet = ActionSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), (QStringList {u"登录"_s, u"注册"_s, u"取消"_s}));
        QCOMPARE(screen->presentedViewController(), nullptr);

        // The button is found by its title, so each data row names it by text.
        QTest::mouseClick(
            sheet->button(int(sheet->buttonTitles().indexOf(button))), Qt::LeftButton);
        // Presentation waits for a later event loop turn, so nothing is presented right after the
        // click.
        QCOMPARE(screen->presentedViewController(), nullptr); // not in the same turn
        if (presented.isEmpty()) {
            // For 取消, a short wait gives any deferred presentation its turn before the check that
            // none came.
            QTest::qWait(20);
            QCOMPARE(phone.nav->presentedViewController(), nullptr);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(phone.nav->presentedViewController(), TestWaits::kTryMs);
        QCOMPARE(phone.nav->presentedViewController()->objectName(), presented);
    }

    void checkLoginWithoutLoginScreensPresentsNothing()
    {
        auto *screen = new TestScreen;
        Phone phone(screen);
        QVERIFY(!check_login(screen));
        // Button 0 is 登录; after the wait nothing has been presented.
        ActionSheet::current()->pressButton(0);
        QTest::qWait(20);
        QCOMPARE(phone.nav->presentedViewController(), nullptr);
    }

    // The default source of check_login is the user manager's signed-in account.
    void checkLoginReadsTheUserManager()
    {
        // An empty source brings back the default check, and resetShared starts it from a manager
        // with no user.
        LoginAlert::setIsLoginSource({});
        XUserManager::resetShared();
        QVERIFY(!LoginAlert::isLogin());
        auto user = QSharedPointer<XUser>::create();
        XUserManager::sharedInstance()->setUser(user);
        QVERIFY(!LoginAlert::isLogin()); // an account without an id is nobody
        user->id = u"7"_s;
        QVERIFY(LoginAlert::isLogin());
        // Resetting again keeps this test's account out of later tests.
        XUserManager::resetShared();
    }

    void needLoginSegueIsGated()
    {
        // TestScreen's need-login segue now pushes TestPlainTable, registered under its class
        // name.
        ScreenRegistry::registerScreen<TestPlainTable>(u"TestPlainTable"_s);
        QDSegues::registerNeedLoginPush(u"TestScreen"_s,
            QString::fromLatin1(QDSegues::kNeedLoginPushSegue), u"TestPlainTable"_s);
        auto *screen = new TestScreen;
        Phone phone(screen);
        // Signed out, the segue returns false, pushes nothing and opens the login sheet instead.
        QVERIFY(!screen->triggerSegue(QString::fromLatin1(QDSegues::kNeedLoginPushSegue), nullptr));
        QCOMPARE(phone.nav->viewControllers().size(), 1);
        QVERIFY(ActionSheet::current()); // the gate offered login
        // Button 2 is 取消, which closes the sheet before the signed-in attempt.
        ActionSheet::current()->pressButton(2);

        signIn(true);
        QVERIFY(screen->triggerSegue(QString::fromLatin1(QDSegues::kNeedLoginPushSegue), nullptr));
        QCOMPARE(phone.nav->viewControllers().size(), 2);
        QCOMPARE(phone.nav->topViewController()->className(), u"TestPlainTable"_s);
    }

    // A web segue without an address pushes the page screen, which loads nothing; any other
    // destination is left alone.
    void webPushWithoutAddressLoadsNothing()
    {
        auto *screen = new TestScreen;
        Phone phone(screen);
        auto *page = new QDWebViewController;
        // The three values are the address, the source screen and the destination.
        QDSegues::performWebPush({QString(), screen, page});
        QCOMPARE(phone.nav->topViewController(), page);
        QVERIFY(page->url().isEmpty());
        QVERIFY(!page->webView());
        auto *other = new TestScreen;
        // A destination that is not a web page screen is never pushed, and since it has no parent
        // the test deletes it itself.
        QDSegues::performWebPush({u"http://127.0.0.1:1/x"_s, screen, other});
        QCOMPARE(phone.nav->topViewController(), page);
        delete other;
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    FakeAnalyticsClient *m_analytics = nullptr;
};

QTEST_MAIN(TestBaseScreens)
#include "tst_basescreens.moc"
