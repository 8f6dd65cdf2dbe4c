/*
 * Drives the account screens (login, sign-up, the e-mail form, the completion form for an outside
 * account and the nickname form) through their real widgets, against a local test server and a
 * sign-in object that records its calls. Each test gets a fresh data folder and server from
 * init(), with the server roots pointed at it, the user hooks filled, the shared sign-in and
 * analytics replaced, the screens registered and a counter of login notifications; cleanup()
 * undoes all of it. Presented shows a registered navigation over a host screen in a phone. The
 * tests tap buttons found by object name, then check the progress HUD, the server's recorded
 * requests and the login count.
 */
#include "api/hooks.h"
#include "platform/core/appdirs.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/oauth/snssignin.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/account/corethirdpartylogin.h"
#include "shell/account/qdbindviewcontroller.h"
#include "shell/account/qdsetnameviewcontroller.h"
#include "shell/account/registeraccountscreens.h"
#include "shell/account/thirdpartyloadcontrol.h"
#include "shell/account/xloginviewcontroller.h"
#include "shell/account/xsignupviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/shellhooks.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A successful reply for account 7, served for password sign-in, sign-up, the nickname update and
// the outside sign-in.
const QByteArray kAccount
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","nick_name":"小张"}})";
// The empty nick_name and need_update make the login screen present the nickname form before the
// sign-in is announced, as passwordSignInAnnouncesOnceAndCloses expects.
const QByteArray kNewAccount
    = R"({"ret":0,"user_info":{"id":"9","login_name":"li","nick_name":"","need_update":true}})";
// The level reply served at /api/query_user_value for account 7.
const QByteArray kLevel
    = R"({"ret":0,"json":{"FUserId":"7","FLevel":3,"FLevelName":"学霸","FValue":120}})";

// Answers every sign-in at once with the response and account a test set, and records calls.
class RecordingSignIn final : public SnsSignIn
{
public:
    // Passed to done by login() and checked by account(); tests set Cancelled or NotAvailable to
    // take the paths that never reach the server.
    int code = SnsResponse::Success;
    // Returned by account() on success: its token must appear in the form sent to
    // /api/oauth_signin, its name prefills the completion form's nickname, and its time shows up
    // formatted in the sign-up form.
    SnsAccount record {u"wb42"_s, u"微博名"_s, u"WB-TOKEN-77"_s,
        QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), QTimeZone::utc())};
    // Each platform name passed to login(), in call order; tests compare it with a single entry to
    // prove one tap gave one sign-in.
    QStringList platforms;

    // Answers before returning, so the screen gets the outcome within the same tap; the widget
    // argument is ignored.
    void login(const QString &platform, QWidget *, Done done) override
    {
        platforms << platform;
        done({code, {}});
    }
    // The platform is ignored; a non-success code gives no account, so a cancelled run has nothing
    // to complete.
    std::optional<SnsAccount> account(const QString &) const override
    {
        return code == SnsResponse::Success ? std::optional(record) : std::nullopt;
    }
    void forget() override { }
};

// A bare screen that Presented puts under the presented navigation; Q_OBJECT gives it its own
// meta-object.
class Host final : public ViewController
{
    Q_OBJECT
};

} // namespace

class TestAccountScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> m_data;
    // Made anew in init() and reset in cleanup() before the data folder; tests read its count and
    // requests to see what the screens sent.
    std::unique_ptr<TestServer> m_server;
    // Not owned: the object is handed to SnsSignIn::setShared in init(), and the shared slot is
    // set to null in cleanup().
    RecordingSignIn *m_signIn = nullptr;
    // Not owned: Services holds it after setAnalytics() until Services::reset() in cleanup().
    FakeAnalyticsClient *m_analytics = nullptr;
    // Counts kDidLoginNotif notifications; zeroed in each init().
    int m_logins = 0;
    // The key the login observer is registered under, so cleanup() can remove the lambda that
    // captures this before the next test.
    QObject m_observer;

    // A host screen in a phone, with `identifier` presented over it.
    struct Presented
    {
        // Declared before phone because members are built in declaration order, so host already
        // exists when phone is given it.
        Host *host = new Host;
        Phone phone {host};
        NavigationController *nav = nullptr;
        // Instantiates the registered identifier, presents it over the host without animation,
        // then waits up to kTryMs for its top screen to appear; the wait's result is dropped, so a
        // slow screen fails the later checks instead.
        explicit Presented(const QString &identifier)
        {
            nav = qobject_cast<NavigationController *>(ScreenRegistry::instantiate(identifier));
            host->presentViewController(nav, false);
            (void)QTest::qWaitFor(
                [this] { return nav->topViewController()->isAppeared(); }, TestWaits::kTryMs);
        }
        // Null while the top screen is of another class, which is why tests can wait on it with
        // QTRY_VERIFY until a push lands.
        template<typename Screen> Screen *top() const
        {
            return qobject_cast<Screen *>(nav->topViewController());
        }
        // Asks the phone's own navigation, not nav, so it turns true once the presented navigation
        // has been dismissed.
        bool closed() const { return !phone.nav->presentedViewController(); }
    };

    // Searches every descendant by object name; a QVERIFY2 failure here is recorded and returns
    // only from this helper.
    static void click(QWidget *screen, const QString &name)
    {
        auto *button = screen->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // setText emits textChanged but not textEdited, so the field is filled as if pasted in one
    // step.
    static void type(QWidget *screen, const QString &name, const QString &text)
    {
        auto *field = screen->findChild<QLineEdit *>(name);
        QVERIFY2(field, qPrintable(name));
        field->setText(text);
    }

private slots:
    // Turned off once for all tests, so presenting and dismissing take no animated time.
    void initTestCase() { Animations::setEnabled(false); }

    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        const auto settings = AppDirs::settings();
        // Only the main and old roots point at this test's server; the transport outcome later
        // moves main to a closed port.
        settings->setValue(u"servers/main"_s, m_server->baseUrl());
        settings->setValue(u"servers/old"_s, m_server->baseUrl());
        // Replies for the requests that follow a sign-in, so an accepted sign-in never waits on an
        // unanswered path.
        m_server->setJson(u"/api/query_user_value"_s, kLevel);
        m_server->setJson(u"/api/study_history"_s, R"({"ret":0,"course_list":[]})");
        fillUserHooks(ApiHooks::current());
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        auto signIn = std::make_unique<RecordingSignIn>();
        m_signIn = signIn.get();
        SnsSignIn::setShared(std::move(signIn));
        auto analytics = std::make_unique<FakeAnalyticsClient>();
        m_analytics = analytics.get();
        Services::setAnalytics(std::move(analytics));
        registerAccountScreens();
        m_logins = 0;
        // Tests wait 20 ms after a screen closes before reading the count, so a second, late
        // announcement would still be seen.
        NotificationCenter::defaultCenter()->addObserver(
            kDidLoginNotif, &m_observer, [this](const auto &) { ++m_logins; });
    }

    void cleanup()
    {
        NotificationCenter::defaultCenter()->removeObserver(&m_observer);
        // The HUD is shared, so its status is dismissed first or the next test could read this
        // test's text.
        ProgressHUD::dismiss();
        XUserManager::resetShared();
        SnsSignIn::setShared(nullptr);
        Services::reset();
        ShellHooks::reset();
        ApiHooks::reset();
        m_server.reset();
        m_data.reset();
    }

    void loginChecksFieldsBeforeSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        // The name is checked before the password: with both empty, only the name message shows.
        QTest::newRow("both empty") << QString() << QString() << u"请填写用户名"_s;
        QTest::newRow("no password") << u"zhang"_s << QString() << u"请填写密码"_s;
        QTest::newRow("no name") << QString() << u"secret"_s << u"请填写用户名"_s;
    }
    // The field check runs during the click itself, so the HUD is compared at once, and a server
    // count of 0 proves nothing was sent.
    void loginChecksFieldsBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        Presented p(u"login_nav"_s);
        auto *login = p.top<XLoginViewController>();
        QVERIFY(login);
        QCOMPARE(login->fieldPwd->echoMode(), QLineEdit::Password);
        QVERIFY(login->fieldName->isVisible() && login->fieldPwd->isVisible());
        login->fieldName->setText(name);
        login->fieldPwd->setText(password);
        click(login, u"loginButton"_s);
        QCOMPARE(ProgressHUD::status(), shown);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QCOMPARE(m_server->count(), 0);
    }

    // One announcement per sign-in, and the presented login goes away; a new account first
    // chooses its nickname and is announced only once that is saved.
    void passwordSignInAnnouncesOnceAndCloses_data()
    {
        QTest::addColumn<bool>("needsName");
        QTest::newRow("known account") << false;
        QTest::newRow("new account names itself first") << true;
    }
    void passwordSignInAnnouncesOnceAndCloses()
    {
        QFETCH(bool, needsName);
        m_server->setJson(u"/api/sign_in"_s, needsName ? kNewAccount : kAccount);
        // The nickname update answers with the full account, which completes the sign-in of the
        // new account.
        m_server->setJson(u"/api/update_user"_s, kAccount);
        Presented p(u"login_nav"_s);
        auto *login = p.top<XLoginViewController>();
        login->fieldName->setText(u"zhang"_s);
        login->fieldPwd->setText(u"secret"_s);
        click(login, u"loginButton"_s);
        if (needsName) {
            QTRY_VERIFY_WITH_TIMEOUT(login->presentedViewController(), TestWaits::kTryMs);
            auto *nav = qobject_cast<NavigationController *>(login->presentedViewController());
            auto *setName = qobject_cast<QDSetNameViewController *>(nav->topViewController());
            QVERIFY(setName);
            QCOMPARE(setName->userName, u"li"_s);
            // An empty nickname is refused on the spot; the 20 ms wait lets any queued
            // announcement arrive before proving there was none.
            click(setName, u"submitButton"_s);
            QCOMPARE(ProgressHUD::status(), u"昵称不能为空"_s);
            QTest::qWait(20);
            QCOMPARE(m_logins, 0);
            QVERIFY(!p.closed());
            setName->nameField->setText(u"小李"_s);
            click(setName, u"submitButton"_s);
            // Returns the nick_name field of the first recorded /api/update_user request, or an
            // empty string; QTRY retries it until that request arrives.
            const auto renamed = [this] {
                for (const auto &request : m_server->requests()) {
                    if (request.path == "/api/update_user"_L1)
                        return request.form.value(u"nick_name"_s);
                }
                return QString();
            };
            QTRY_COMPARE_WITH_TIMEOUT(renamed(), u"小李"_s, TestWaits::kTryMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(p.closed(), TestWaits::kTryMs);
        QTest::qWait(20);
        // Exactly one announcement on both rows: for a new account it comes after the nickname is
        // saved, not at the sign-in reply.
        QCOMPARE(m_logins, 1);
        QVERIFY(XUserManager::sharedInstance()->isLogin());
        QVERIFY(!ProgressHUD::isShowing());
    }

    void passwordSignInErrorStays()
    {
        // A refusal with ret 1 shows the server's msg as an error status, and the login screen
        // stays up.
        m_server->setJson(u"/api/sign_in"_s, R"({"ret":1,"msg":"密码错误"})");
        Presented p(u"login_nav"_s);
        auto *login = p.top<XLoginViewController>();
        login->fieldName->setText(u"zhang"_s);
        login->fieldPwd->setText(u"bad"_s);
        click(login, u"loginButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"密码错误"_s, TestWaits::kTryMs);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QVERIFY(!p.closed());
        QCOMPARE(m_logins, 0);
    }

    // What each end of an outside sign-in leads to, on both screens.
    void outsideSignInOutcomes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("outcome");
        // Seven outcomes on each of the two screens, each screen with its own button name, plus
        // one row for the QQLogin button: 7 × 2 + 1 = 15 rows, named like "signup_nav, cancel".
        for (const auto &[nav, weibo] : {std::pair(u"login_nav"_s, u"SinaLongin"_s),
                 std::pair(u"signup_nav"_s, u"weiboButton"_s)}) {
            for (const QString &outcome : {u"account"_s, u"refusal"_s, u"transport"_s, u"cancel"_s,
                     u"bad gateway"_s, u"portal page"_s, u"not available"_s})
                QTest::newRow(qPrintable(nav + u", "_s + outcome)) << nav << weibo << outcome;
        }
        QTest::newRow("login, qq account") << u"login_nav"_s << u"QQLogin"_s << u"account"_s;
    }
    void outsideSignInOutcomes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, button);
        QFETCH(QString, outcome);
        if (outcome == "account"_L1)
            m_server->setJson(u"/api/oauth_signin"_s, kAccount);
        if (outcome == "refusal"_L1)
            m_server->setJson(u"/api/oauth_signin"_s, R"({"ret":1,"msg":"账号不存在"})");
        if (outcome == "transport"_L1) {
            // Listens on a free local port and closes it again, so the main root points at a port
            // where nothing listens and the request fails to connect.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            AppDirs::settings()->setValue(
                u"servers/main"_s, u"http://127.0.0.1:%1/api/"_s.arg(port));
        }
        // A 502 with an HTML body, and below it a 200 that is HTML rather than JSON; both must be
        // treated as outages, not as refusals.
        if (outcome == "bad gateway"_L1)
            m_server->setReply(u"/api/oauth_signin"_s, {502, "text/html", "<h1>502</h1>"});
        if (outcome == "portal page"_L1) {
            m_server->setReply(
                u"/api/oauth_signin"_s, {200, "text/html", "<html>请先登录无线网络</html>"});
        }
        // These two codes come from login() itself, so no server reply is set for them.
        if (outcome == "cancel"_L1)
            m_signIn->code = SnsResponse::Cancelled;
        if (outcome == "not available"_L1)
            m_signIn->code = SnsResponse::NotAvailable;

        Presented p(screen);
        ViewController *first = p.nav->topViewController();
        click(first, button);
        // The form carries "QQ" or "sina" as the type, while the sign-in is asked for the
        // lower-case platform "qq" or "sina".
        const QString type = button == "QQLogin"_L1 ? u"QQ"_s : u"sina"_s;
        QCOMPARE(m_signIn->platforms, QStringList {button == "QQLogin"_L1 ? u"qq"_s : u"sina"_s});

        // A cancelled or unavailable sign-in never reaches the server and leaves the first screen
        // on top.
        if (outcome == "cancel"_L1 || outcome == "not available"_L1) {
            QTest::qWait(20);
            QCOMPARE(m_server->count(), 0);
            // A cancel shows nothing; a sign-in that cannot work here says so.
            if (outcome == "cancel"_L1) {
                QVERIFY(!ProgressHUD::isShowing());
            } else {
                QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
                QCOMPARE(ProgressHUD::status(), u"暂不支持该登录方式"_s);
            }
            QCOMPARE(p.nav->topViewController(), first);
            return;
        }
        // Skipped for the transport outcome, whose request goes to the closed port and never
        // reaches this server.
        if (outcome != "transport"_L1) {
            // The loading status and black mask are set synchronously in the tap; the request must
            // carry the type and token among its form values, whatever their field names.
            QCOMPARE(ProgressHUD::status(), u"正在努力加载..."_s);
            QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::Black);
            QTRY_VERIFY_WITH_TIMEOUT(m_server->count() > 0, TestWaits::kTryMs);
            const auto &sent = m_server->requests().first();
            QCOMPARE(sent.path, u"/api/oauth_signin"_s);
            QVERIFY(sent.form.values().contains(type));
            QVERIFY(sent.form.values().contains(u"WB-TOKEN-77"_s));
        }
        if (outcome == "account"_L1) {
            QTRY_VERIFY_WITH_TIMEOUT(p.closed(), TestWaits::kTryMs);
            QTest::qWait(20);
            QCOMPARE(m_logins, 1);
        } else if (outcome == "refusal"_L1) {
            // A refusal pushes the completion form, prefilled with the record's name and keeping
            // the platform type.
            QTRY_VERIFY_WITH_TIMEOUT(p.top<ThirdPartyloadControl>(), TestWaits::kTryMs);
            auto *complete = p.top<ThirdPartyloadControl>();
            QCOMPARE(complete->shareType, type);
            QCOMPARE(complete->findChild<QLineEdit *>(u"nickNameField"_s)->text(), u"微博名"_s);
        } else {
            // An outage is no refusal: its text shows and the learner stays to try again.
            QTRY_COMPARE_WITH_TIMEOUT(
                ProgressHUD::kind(), ProgressHUD::Kind::Error, TestWaits::kTryMs);
            QVERIFY(!ProgressHUD::status().isEmpty());
            QTest::qWait(20);
            QCOMPARE(p.nav->topViewController(), first);
            QVERIFY(!p.closed());
        }
    }

    // While a request is under way its button takes no second one: two taps, one request.
    void twoTapsSendOneRequest_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << u"login"_s << u"/api/sign_in"_s;
        QTest::newRow("completion") << u"completion"_s << u"/api/oauth_signup"_s;
        QTest::newRow("e-mail sign-up") << u"email"_s << u"/api/sign_up"_s;
    }
    void twoTapsSendOneRequest()
    {
        QFETCH(QString, form);
        QFETCH(QString, path);
        m_server->setJson(path, R"({"ret":1,"msg":"稍后再试"})");
        // The held path gets no answer, so the button stays busy; both clicks happen while the
        // first request is held, giving one held request and, after 50 ms, a count of 1.
        m_server->holdReplies(path);
        Presented p(form == "email"_L1 ? u"signup_nav"_s : u"login_nav"_s);
        QWidget *screen = p.nav->topViewController();
        QString button;
        if (form == "login"_L1) {
            type(screen, u"fieldName"_s, u"zhang"_s);
            type(screen, u"fieldPwd"_s, u"secret"_s);
            button = u"loginButton"_s;
        } else if (form == "completion"_L1) {
            // Built and pushed directly with an outside account and type, as after a refused
            // outside sign-in; loadViewIfNeeded creates its fields so findChild finds them.
            auto *complete = new ThirdPartyloadControl;
            complete->snsAccount = m_signIn->record;
            complete->shareType = u"sina"_s;
            p.nav->pushViewController(complete, false);
            complete->loadViewIfNeeded();
            screen = complete;
            type(screen, u"userNameField"_s, u"amy@kivanto.com"_s);
            type(screen, u"passWordField"_s, u"secret"_s);
            button = u"ensurBtn"_s;
        } else {
            // The e-mail form is reached through the sign-up screen's emailButton.
            click(screen, u"emailButton"_s);
            QTRY_VERIFY_WITH_TIMEOUT(p.top<QDBindViewController>(), TestWaits::kTryMs);
            screen = p.top<QDBindViewController>();
            type(screen, u"emailField"_s, u"amy@kivanto.com"_s);
            type(screen, u"nameField"_s, u"艾米"_s);
            type(screen, u"pwdField"_s, u"secret"_s);
            button = u"signupButton"_s;
        }
        auto *tap = screen->findChild<QPushButton *>(button);
        QVERIFY(tap);
        // The second tap, as a finger gives it, straight on the button.
        tap->click();
        tap->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 1);
        // Its answer gives the button back for the next try.
        m_server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(tap->isEnabled(), TestWaits::kTryMs);
        tap->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 2, TestWaits::kTryMs);
    }

    // The spinner of a password sign-in ends with the screen, and is not left over the
    // nickname form of a new account.
    void loginSpinnerEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled during the sign-in") << true;
        QTest::newRow("new account names itself") << false;
    }
    void loginSpinnerEnds()
    {
        QFETCH(bool, cancel);
        m_server->setJson(u"/api/sign_in"_s, kNewAccount);
        if (cancel)
            m_server->holdReplies(u"/api/sign_in"_s);
        Presented p(u"login_nav"_s);
        auto *login = p.top<XLoginViewController>();
        login->fieldName->setText(u"li"_s);
        login->fieldPwd->setText(u"secret"_s);
        click(login, u"loginButton"_s);
        // The spinner is shown during the tap, before any reply.
        QVERIFY(ProgressHUD::isShowing());
        if (cancel) {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
            // The left bar button closes the screen while the reply is held; the reply is released
            // only afterwards, and 50 ms lets it be handled so a late spinner would show.
            login->navigationItem()->leftBarButtonItem()->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(p.closed(), TestWaits::kTryMs);
            m_server->releaseHeld();
            QTest::qWait(50);
        } else {
            // Without a cancel, the new account's nickname form is presented and the spinner must
            // be gone by then.
            QTRY_VERIFY_WITH_TIMEOUT(login->presentedViewController(), TestWaits::kTryMs);
        }
        QVERIFY(!ProgressHUD::isShowing());
    }

    void accountFormsCheckFieldsInOrder_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        // Rows follow the check order: e-mail, its format, nickname, password. Each row fails at
        // one field with all earlier fields valid; "a@b" fails the format check because its domain
        // has no dot.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << u"请填写邮箱"_s;
        QTest::newRow("domain without dot") << "a@b"
                                            << "n"
                                            << "p" << u"请填写正确的邮箱格式"_s;
        QTest::newRow("no nickname") << "a@b.cn"
                                     << ""
                                     << "p" << u"请填写昵称"_s;
        QTest::newRow("no password") << "a@b.cn"
                                     << "n"
                                     << "" << u"请填写密码"_s;
    }
    void accountFormsCheckFieldsInOrder()
    {
        QFETCH(QString, email);
        QFETCH(QString, nick);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        // The e-mail sign-up form.
        Presented p(u"signup_nav"_s);
        click(p.nav->topViewController(), u"emailButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(p.top<QDBindViewController>(), TestWaits::kTryMs);
        auto *form = p.top<QDBindViewController>();
        form->loadViewIfNeeded();
        int handed = 0;
        // The hand-over is replaced with a counter, so handed staying 0 proves the check stopped
        // the form; this form reports with Info, not Error.
        form->onTapSingnUp = [&](const QString &, const QString &, const QString &) { ++handed; };
        type(form, u"emailField"_s, email);
        type(form, u"nameField"_s, nick);
        type(form, u"pwdField"_s, password);
        click(form, u"signupButton"_s);
        QCOMPARE(ProgressHUD::status(), shown);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Info);
        QCOMPARE(handed, 0);
        // The completion form of an outside account.
        auto *complete = new ThirdPartyloadControl;
        p.nav->pushViewController(complete, false);
        complete->loadViewIfNeeded();
        type(complete, u"userNameField"_s, email);
        type(complete, u"nickNameField"_s, nick);
        type(complete, u"passWordField"_s, password);
        // Dismissed so the status read next comes from the completion form's own check, which also
        // sends nothing.
        ProgressHUD::dismiss();
        click(complete, u"ensurBtn"_s);
        QCOMPARE(ProgressHUD::status(), shown);
        QCOMPARE(m_server->count(), 0);
    }

    void emailSignUpSignsInAndCloses()
    {
        m_server->setJson(u"/api/sign_up"_s, kAccount);
        Presented p(u"signup_nav"_s);
        click(p.nav->topViewController(), u"emailButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(p.top<QDBindViewController>(), TestWaits::kTryMs);
        auto *form = p.top<QDBindViewController>();
        form->loadViewIfNeeded();
        type(form, u"emailField"_s, u"amy@kivanto.com"_s);
        type(form, u"nameField"_s, u"艾米"_s);
        type(form, u"pwdField"_s, u"secret"_s);
        click(form, u"signupButton"_s);
        // The e-mail sign-up uses a clear mask, unlike the black mask of an outside sign-in.
        QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::Clear);
        QTRY_VERIFY_WITH_TIMEOUT(p.closed(), TestWaits::kTryMs);
        QCOMPARE(m_server->requests().first().path, u"/api/sign_up"_s);
        QTest::qWait(20);
        QCOMPARE(m_logins, 1);
    }

    // The nickname is prefilled once; what the learner typed survives later layouts. A
    // registration the server accepts closes the whole presented navigation.
    void completionFormKeepsTypedNicknameAndRegisters_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void completionFormKeepsTypedNicknameAndRegisters()
    {
        QFETCH(bool, accepted);
        // On refusal the HUD shows a fixed failure text rather than the server's msg.
        m_server->setJson(u"/api/oauth_signup"_s,
            accepted ? kAccount : QByteArray(R"({"ret":1,"msg":"邮箱已被使用"})"));
        Presented p(u"login_nav"_s);
        auto *complete = new ThirdPartyloadControl;
        complete->snsAccount = m_signIn->record;
        complete->shareType = u"sina"_s;
        p.nav->pushViewController(complete, false);
        complete->loadViewIfNeeded();
        auto *nick = complete->findChild<QLineEdit *>(u"nickNameField"_s);
        QCOMPARE(nick->text(), u"微博名"_s);
        nick->setText(u"新名字"_s);
        // Shrinks the form by 10 px and lets the relayout run; the nickname typed over the prefill
        // must survive it.
        complete->resize(complete->width(), complete->height() - 10);
        QCoreApplication::processEvents();
        QCOMPARE(nick->text(), u"新名字"_s);
        QCOMPARE(
            complete->findChild<QLineEdit *>(u"passWordField"_s)->echoMode(), QLineEdit::Password);
        type(complete, u"userNameField"_s, u"amy@kivanto.com"_s);
        type(complete, u"passWordField"_s, u"secret"_s);
        click(complete, u"ensurBtn"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->count() > 0, TestWaits::kTryMs);
        const auto &sent = m_server->requests().first();
        QCOMPARE(sent.path, u"/api/oauth_signup"_s);
        QVERIFY(sent.form.values().contains(u"新名字"_s));
        // The record's time is sent in UTC, with seconds and a +0000 offset.
        QVERIFY(sent.form.values().contains(u"2027-01-02 03:04:05 +0000"_s));
        if (accepted) {
            QTRY_VERIFY_WITH_TIMEOUT(p.closed(), TestWaits::kTryMs);
            QCOMPARE(ProgressHUD::status(), u"注册成功"_s);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"注册失败"_s, TestWaits::kTryMs);
            QVERIFY(!p.closed());
            QCOMPARE(p.nav->topViewController(), complete);
        }
    }

    void pagesLogTheBaseNameFirst()
    {
        Presented login(u"login_nav"_s);
        // Presenting login logs two page begins, in this order: the base page name first, then the
        // login page's own.
        QCOMPARE(m_analytics->calls, (QStringList {u"begin:注册"_s, u"begin:登陆"_s}));
    }

    // A control wired to a segue goes on the login screen and never on the sign-up screen.
    void signupScreenFollowsNoSegue()
    {
        for (const QString &source : {u"XLoginViewController"_s, u"XSignupViewcontroller"_s}) {
            // The same route is registered for both screen classes, so only the screens' own
            // handling decides whether it is followed.
            ScreenRegistry::registerRoute(source, u"toForm"_s,
                {u"QDBindViewController"_s, ScreenRegistry::SegueKind::Push, {}});
        }
        Presented login(u"login_nav"_s);
        QVERIFY(login.nav->topViewController()->triggerSegue(u"toForm"_s, nullptr));
        Presented signup(u"signup_nav"_s);
        QVERIFY(!signup.nav->topViewController()->triggerSegue(u"toForm"_s, nullptr));
    }

    void coreLoginIgnoresUnknownPlatforms()
    {
        int answers = 0;
        // Platform 3 starts no sign-in and gets no answer; platform 1 asks for "qq" and is
        // answered at once with the record, so answers is 1 right after the call.
        CoreThirdPartyLogin::login(3, nullptr, [&](const SnsAccount &, int) { ++answers; });
        QVERIFY(m_signIn->platforms.isEmpty());
        CoreThirdPartyLogin::login(1, nullptr, [&](const SnsAccount &account, int platform) {
            ++answers;
            QCOMPARE(account.usid, u"wb42"_s);
            QCOMPARE(platform, 1);
        });
        QCOMPARE(m_signIn->platforms, QStringList {u"qq"_s});
        QCOMPARE(answers, 1);
    }

    void loginScreenShot()
    {
        Presented p(u"login_nav"_s);
        // Grabs the phone window showing the login screen and saves it to the temp folder; only a
        // non-null image is checked.
        const QImage shot = p.phone.window.grab().toImage();
        QVERIFY(!shot.isNull());
        shot.save(QDir::temp().filePath(u"zhitu-login.png"_s));
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_accountscreens.moc"
