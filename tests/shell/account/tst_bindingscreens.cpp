/*
 * Drives the account-binding screen and its internal-account form on a simulated phone. The
 * sign-in client succeeds at once and records each platform it is asked for, and a test server
 * gives canned replies. Each test builds a Binding. It installs that client as the shared
 * SnsSignIn, signs the fixture learner in, counts login notifications and mounts the screen; its
 * destructor undoes these steps in reverse. Tests then tap rows, set replies per path and check
 * the labels, the requests sent, the account held and the stored binding markers. Animations stay
 * off for the whole run, and real time comes back after each test.
 */
#include "accountfixture.h"

#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/oauth/snssignin.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "shell/account/bindingmarkers.h"
#include "shell/account/qdbindingviewcontroller.h"
#include "shell/account/qdinternalbindviewcontroller.h"
#include "support/phone.h"
#include "support/waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Its nick name is also used as a disk cache key in markersBelongToTheirAccount, so storing
// markers must leave that key alone.
const QByteArray kLearner = R"({"id":"7","login_name":"zhang","nick_name":"upDate"})";
// Another learner with the same nickname and login name.
const QByteArray kNamesake = R"({"id":"8","login_name":"zhang","nick_name":"upDate"})";
// Carries a tabUserUserInfo entry. With it the internal row reads as bound, and tapping that row
// pushes nothing.
const QByteArray kInternal
    = R"({"id":"7","login_name":"zhang","nick_name":"小张","tabUserUserInfo":{"id":"70"}})";
// Successful reply with a new nick name. Only the Weibo path signs in again with this user_info,
// so only there does the held nick name change.
const QByteArray kBoundReply
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","nick_name":"新名字"}})";
// A non-zero ret is a refusal, and msg is the text the HUD is expected to show.
const QByteArray kRefused = R"({"ret":1,"msg":"绑定失败"})";

// Whatever platform is asked for, it reports the same fixed account, so every bind request must
// carry outside-42 whatever the row.
class RecordingSignIn final : public SnsSignIn
{
public:
    SnsAccount record {u"outside-42"_s, u"外名"_s, u"TOKEN-77"_s,
        QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), QTimeZone::utc())};
    QStringList platforms;

    // done runs before login returns, so the bind request follows within the same tap.
    void login(const QString &platform, QWidget *, Done done) override
    {
        platforms << platform;
        done({SnsResponse::Success, {}});
    }
    std::optional<SnsAccount> account(const QString &) const override { return record; }
    void forget() override { }
};

struct Binding
{
    AccountFixture f;
    // Not owned: the constructor moves ownership into SnsSignIn::setShared, and the pointer stays
    // valid until the destructor clears the shared client.
    RecordingSignIn *signIn = nullptr;
    QDBindingViewController *screen = new QDBindingViewController;
    std::unique_ptr<Phone> phone;
    // The sign-in in the constructor happens before the observer is added, so it is never counted.
    int logins = 0;
    QObject observer;

    explicit Binding(const QByteArray &learner)
    {
        auto client = std::make_unique<RecordingSignIn>();
        signIn = client.get();
        // Installed before signing in and before the screen exists, so every later login reaches
        // the recording client.
        SnsSignIn::setShared(std::move(client));
        AccountFixture::signIn(learner);
        NotificationCenter::defaultCenter()->addObserver(
            kDidLoginNotif, &observer, [this](const auto &) { ++logins; });
        // Built last, so the screen first appears with the learner already signed in.
        phone = std::make_unique<Phone>(screen);
    }
    ~Binding()
    {
        // Removed first, so no notification posted during teardown reaches the lambda that
        // captures this.
        NotificationCenter::defaultCenter()->removeObserver(&observer);
        phone.reset();
        SnsSignIn::setShared(nullptr);
    }
};

// The internal account's row opens its binding form.
QDInternalBindViewController *openInternalForm(Binding &b)
{
    // Section 0 holds Weibo, QQ and the internal account in rows 0, 1 and 2.
    tapRow(b.screen, {0, 2});
    const auto form = [&b] {
        return qobject_cast<QDInternalBindViewController *>(b.phone->nav->topViewController());
    };
    (void)QTest::qWaitFor([&] { return form() != nullptr; }, TestWaits::kTryMs);
    // Gives nullptr if the form never reached the top within kTryMs; callers QVERIFY it.
    return form();
}

} // namespace

class TestBindingScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    // Tests that set a manual clock rely on this to give the next test real time.
    void cleanup() { Clock::setReal(); }

    // Markers belong to one account: a namesake sees nothing, the token record under a
    // nickname-like key is never touched, and a marker outlives the cache's day.
    void markersBelongToTheirAccount()
    {
        // A manual clock lets advance() age the markers without waiting.
        Clock::setManual(QDateTime(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc()));
        {
            AccountFixture f;
            // Planted under the learner's nick name; the compare below shows that storing markers
            // did not overwrite it.
            DiskCache::shared().set(u"upDate"_s, "token record");
            const auto learner = AccountFixture::signIn(kLearner);
            BindingMarkers::store(BindingMarkers::Kind::Weibo, learner.get(), u"wb1"_s);
            BindingMarkers::store(BindingMarkers::Kind::QQ, learner.get(), u"qq名"_s);
            QCOMPARE(DiskCache::shared().value(u"upDate"_s).value_or(QByteArray()),
                QByteArray("token record"));
            // 72 hours later the Weibo marker must still read back.
            Clock::advance(std::chrono::hours(72));
            QCOMPARE(BindingMarkers::marker(BindingMarkers::Kind::Weibo, learner.get()), u"wb1"_s);
            // It differs from the learner only by id, so markers cannot be keyed on the names
            // alone.
            const auto namesake = AccountFixture::account(kNamesake);
            QVERIFY(!BindingMarkers::isBound(BindingMarkers::Kind::Weibo, namesake.get()));
            QVERIFY(!BindingMarkers::isBound(BindingMarkers::Kind::QQ, namesake.get()));
        }
        // A fresh fixture: the Weibo marker stored in the block above is expected not to show,
        // only the QQ marker stored next.
        Binding bound(kLearner);
        BindingMarkers::store(BindingMarkers::Kind::QQ,
            XUserManager::sharedInstance()->normalUser().get(), u"qq名"_s);
        // A new screen is pushed after the store because the one built in Binding was filled
        // before the marker existed.
        auto *screen = new QDBindingViewController;
        bound.phone->nav->pushViewController(screen, false);
        QCOMPARE(screen->qqLabel->text(), u"已绑定"_s);
        QCOMPARE(screen->weiboLabel->text(), u"未绑定"_s);
        QCOMPARE(screen->internalLabel->text(), u"未绑定"_s);
    }

    // Weibo binds through the manager (signed in again with the returned account, announced
    // once); QQ is sent directly and changes nothing held. A refusal leaves the row as it was.
    void outsideBindings_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("oauthType");
        QTest::addColumn<QString>("nickAfter");
        QTest::addColumn<int>("logins");
        QTest::newRow("weibo") << 0 << kBoundReply << u"sina"_s << u"新名字"_s << 1;
        // The sign-in client is asked for lowercase qq, while the request carries QQ; only Weibo
        // announces a login.
        QTest::newRow("qq") << 1 << kBoundReply << u"QQ"_s << u"upDate"_s << 0;
        QTest::newRow("weibo refused") << 0 << kRefused << u"sina"_s << u"upDate"_s << 0;
        QTest::newRow("qq refused") << 1 << kRefused << u"QQ"_s << u"upDate"_s << 0;
    }
    void outsideBindings()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, reply);
        QFETCH(QString, oauthType);
        QFETCH(QString, nickAfter);
        QFETCH(int, logins);
        Binding b(kLearner);
        b.f.server.setJson(u"/api/bind_oauth"_s, reply);
        tapRow(b.screen, {0, row});
        // The HUD hiding marks the end of the whole sign-in and bind round trip.
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isShowing(), TestWaits::kTryMs);
        QCOMPARE(b.signIn->platforms, QStringList {row == 0 ? u"sina"_s : u"qq"_s});
        // Finds the first bind_oauth request in the order the server received them; null if none
        // was sent.
        const auto *sent = [&]() -> const TestServer::Request * {
            for (const auto &request : b.f.server.requests())
                if (request.path == u"/api/bind_oauth"_s)
                    return &request;
            return nullptr;
        }();
        QVERIFY(sent);
        QVERIFY(sent->form.values().contains(oauthType));
        QVERIFY(sent->form.values().contains(u"outside-42"_s));
        // A retried compare, since the notification may land after the HUD hides; where 0 is
        // expected it passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(b.logins, logins, TestWaits::kTryMs);
        const auto held = XUserManager::sharedInstance()->normalUser();
        QCOMPARE(held->nick_name, nickAfter);
        const bool ok = reply == kBoundReply;
        QLabel *label = row == 0 ? b.screen->weiboLabel : b.screen->qqLabel;
        QCOMPARE(label->text(), ok ? u"已绑定"_s : u"未绑定"_s);
        const auto kind = row == 0 ? BindingMarkers::Kind::Weibo : BindingMarkers::Kind::QQ;
        QCOMPARE(BindingMarkers::isBound(kind, held.get()), ok);
    }

    void boundInternalRowDoesNothing()
    {
        Binding b(kInternal);
        QCOMPARE(b.screen->internalLabel->text(), u"已绑定"_s);
        tapRow(b.screen, {0, 2});
        // Lets any queued push run before checking that the top controller is unchanged.
        QTest::qWait(0);
        QCOMPARE(b.phone->nav->topViewController(), b.screen);
    }

    // The internal form sends what was typed (even nothing); a refusal stays with its text, a
    // success goes back and asks the learner to sign in again.
    void internalBinding()
    {
        Binding b(kLearner);
        auto *form = openInternalForm(b);
        QVERIFY(form);
        QCOMPARE(form->pwdTextField->echoMode(), QLineEdit::Password);
        b.f.server.setJson(u"/api/bind_internal"_s, kRefused);
        // Both fields are still empty, yet the request is sent; the refusal leaves the form on
        // top.
        QTest::mouseClick(form->findChild<QPushButton *>(u"bindButton"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"绑定失败"_s, TestWaits::kTryMs);
        QCOMPARE(b.f.server.last().path, u"/api/bind_internal"_s);
        QCOMPARE(b.phone->nav->topViewController(), form);

        b.f.server.setJson(u"/api/bind_internal"_s, R"({"ret":0})");
        form->nameTextField->setText(u"jx001"_s);
        form->onTapBind();
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(), u"绑定成功，请重新登录"_s);
        // The form is already popped before the alert is answered.
        QCOMPARE(b.phone->nav->topViewController(), b.screen);
        // Answering signs the learner out, and then something is presented over the binding
        // screen.
        AlertView::current()->pressButton(0);
        QTRY_VERIFY_WITH_TIMEOUT(!XUserManager::sharedInstance()->isLogin(), TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.screen->presentedViewController(), TestWaits::kTryMs);
    }

    // Two taps on "绑定" while the binding is under way send it once.
    void internalBindingSendsOncePerTap()
    {
        Binding b(kLearner);
        auto *form = openInternalForm(b);
        QVERIFY(form);
        b.f.server.setJson(u"/api/bind_internal"_s, kRefused);
        // Held replies keep the first bind in flight, so the second click lands while it is
        // pending.
        b.f.server.holdReplies(u"/api/bind_internal"_s);
        b.f.server.clearRequests();
        auto *bind = form->findChild<QPushButton *>(u"bindButton"_s);
        bind->click();
        bind->click();
        QTRY_COMPARE_WITH_TIMEOUT(b.f.server.heldCount(), 1, TestWaits::kTryMs);
        // A short grace period lets a late second send show up before counting.
        QTest::qWait(50);
        QCOMPARE(b.f.server.count(), 1);
        b.f.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"绑定失败"_s, TestWaits::kTryMs);
        // Once the refusal arrives, the button is usable again for the next attempt.
        QVERIFY(bind->isEnabled());
    }
};

QTEST_MAIN(TestBindingScreens)
#include "tst_bindingscreens.moc"
