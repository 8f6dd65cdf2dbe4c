/*
 * Drives the user-centre, settings and about screens and checks what they show, store and send.
 * Each test builds its state through `Shown<Screen>` or an `AccountFixture` of its own. It
 * optionally signs in one of the JSON accounts below, shows the screen on a `Phone`, then taps
 * rows and switches. Fakes installed through `Services` record the push and share calls. The
 * assertions read labels, the shared settings, the disk-cache reminder, logout notifications and
 * the content `AboutShare` builds per share target. `switchNotStoredGoesBack` also moves the
 * settings root onto a filled RAM disk to make writes fail.
 */
#include "accountfixture.h"

#include "kit/categories/diskcache_helper.h"
#include "kit/net/sxapp.h"
#include "platform/core/notificationcenter.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/toggleswitch.h"
#include "shell/usercenter/aboutshare.h"
#include "shell/usercenter/qdaboutviewcontroller.h"
#include "shell/usercenter/qdsettingviewcontroller.h"
#include "shell/usercenter/qdusercenterviewcontroller.h"
#include "shell/usercenter/usercenterheader.h"
#include "shell/widgets/xtaglabel.h"
#include "support/fakes/fakeclients.h"
#include "support/fulldisk.h"
#include "support/phone.h"
#include "support/waits.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Full learner: level 3 shows as " LV3 ", the level name's markup must appear literally because
// the detail label is plain text, and the value 120 becomes the experience suffix.
const QByteArray kLearner = R"({"id":"7","login_name":"zhang","nick_name":"小张","level":3,)"
                            R"("FLevelName":"<i>学霸</i>","FLevelValue":120})";
const QByteArray kNoExperience = R"({"id":"7","login_name":"zhang","nick_name":"小张"})";
// Carries an internal account object, so signing out remembers no name even though a login name is
// present.
const QByteArray kInternal = R"({"id":"7","login_name":"zhang","tabUserUserInfo":{"id":"70"}})";
// An outside account the server gave no login name.
const QByteArray kNoLoginName = R"({"id":"9","nick_name":"微博名"})";
// Reply to `/api/update_user` with a new nick name and no level fields; the header must keep level
// 3 and experience 120 from before.
const QByteArray kRenamed
    = R"({"ret":0,"user_info":{"id":"7","login_name":"zhang","nick_name":"新名"}})";

// Shows a `Screen` on a `Phone` with an optional signed-in learner. Members initialise in
// declaration order: the fixture first, then the screen, and only then does the constructor body
// sign in and make the `Phone`. So the screen already exists when the account changes.
template<typename Screen> struct Shown
{
    AccountFixture f;
    Screen *screen = new Screen;
    std::unique_ptr<Phone> phone;

    // An empty learner (the default) leaves a guest; any other JSON is signed in before the screen
    // is shown.
    explicit Shown(const QByteArray &learner = {})
    {
        if (!learner.isEmpty())
            AccountFixture::signIn(learner);
        phone = std::make_unique<Phone>(screen);
    }
};

} // namespace

class TestUserCenter : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test so pushes, sheets and dismissals take effect without animation
    // delays.
    void initTestCase() { Animations::setEnabled(false); }

    void headerShowsLevelAndFollowsTheAccount()
    {
        Shown<QDUserCenterViewController> c(kLearner);
        UserCenterHeader *h = c.screen->header();
        QCOMPARE(h->userNameLabel->text(), u"小张"_s);
        QCOMPARE(h->levealLabeL->text(), u" LV3 "_s);
        QCOMPARE(h->levelDetailLabel->text(), u"<i>学霸</i>"_s);
        QCOMPARE(h->levelDetailLabel->textFormat(), Qt::PlainText);
        QCOMPARE(h->levelSufixLebel->text(), u"(当前经验:120)"_s);
        QVERIFY(h->levealLabeL->isVisible() && !h->noLoginLabel->isVisible());

        // The reply is set before the update so the request made by `updateUserField` gets the
        // renamed account. The name changes only after that reply arrives, hence the `QTRY` wait.
        c.f.server.setJson(u"/api/update_user"_s, kRenamed);
        XUserManager::sharedInstance()->updateUserField(u"FEmail"_s, u"a@b.cn"_s, nullptr, {});
        QTRY_COMPARE_WITH_TIMEOUT(h->userNameLabel->text(), u"新名"_s, TestWaits::kTryMs);
        QCOMPARE(h->levelSufixLebel->text(), u"(当前经验:120)"_s); // level fields carried over

        // After logout the guest labels show and every level view hides; `experienceText(0)` gives
        // an empty string rather than a zero suffix.
        XUserManager::sharedInstance()->logout();
        QVERIFY(h->noLoginLabel->isVisible() && h->onLoginLoginLabel->isVisible());
        const QList<QWidget *> levelViews {h->userNameLabel, h->levealLabeL, h->levelDetailLabel,
            h->levelSufixLebel, h->levelPrefixLabel};
        for (QWidget *w : levelViews)
            QVERIFY(!w->isVisible());
        QCOMPARE(UserCenterHeader::experienceText(0), QString());
    }

    // Gated rows ask a guest to sign in first; the others just open.
    void rowsOpenTheirScreens()
    {
        Shown<QDUserCenterViewController> guest;
        // Row {1, 0} is gated: a guest gets an action sheet and no screen is pushed, so the user
        // centre stays on top.
        tapRow(guest.screen, {1, 0}); // messages
        QTRY_VERIFY_WITH_TIMEOUT(ActionSheet::current(), TestWaits::kTryMs);
        QCOMPARE(guest.phone->nav->topViewController(), guest.screen);
        // Cancelling dismisses the sheet before the next tap, so the settings row is tapped with
        // no sheet in the way.
        ActionSheet::current()->pressButton(ActionSheet::current()->cancelButtonIndex());
        QTRY_VERIFY_WITH_TIMEOUT(!ActionSheet::current(), TestWaits::kTryMs);
        tapRow(guest.screen, {2, 0}); // settings
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDSettingViewController *>(guest.phone->nav->topViewController()),
            TestWaits::kTryMs);
    }

    void settingsSwitches()
    {
        Shown<QDSettingViewController> s;
        // `Services` takes ownership through the `unique_ptr`; the raw pointer is kept only to
        // read the recorded calls.
        auto *push = new FakePushClient;
        Services::setPush(std::unique_ptr<PushClient>(push));
        const auto defaults = AppDirs::settings();
        // Absent at the first visit: on.
        QCOMPARE(defaults->value(u"kRceivePush"_s).toBool(), true);
        QVERIFY(s.screen->pushSwitch->isChecked());
        QVERIFY(!s.screen->mobileDownloadSwitch->isChecked());
        // Each click flips the switch and writes its key at once, so the stored value is read
        // straight after the click.
        QTest::mouseClick(s.screen->mobileDownloadSwitch, Qt::LeftButton);
        QCOMPARE(AppDirs::settings()->value(u"kAllowMobileNetworkDownload"_s).toBool(), true);
        QTest::mouseClick(s.screen->mobileDownloadSwitch, Qt::LeftButton);
        QCOMPARE(AppDirs::settings()->value(u"kAllowMobileNetworkDownload"_s).toBool(), false);
        QTest::mouseClick(s.screen->pushSwitch, Qt::LeftButton);
        QCOMPARE(AppDirs::settings()->value(u"kRceivePush"_s).toBool(), false);
        QTest::mouseClick(s.screen->pushSwitch, Qt::LeftButton);
        // Turning push off then on yields exactly an unbind followed by a bind, in that order.
        QCOMPARE(push->calls, (QStringList {u"unbind"_s, u"bind"_s}));
    }

    // A switch the disk cannot store goes back and says so, keeps nothing in memory (no later
    // write of another setting stores it), and leaves the push channel alone; once there is
    // room it stores.
    void switchNotStoredGoesBack_data()
    {
        // True tests the push switch, false the mobile-network download switch; the push switch
        // starts on and the other off, which the check `was == push` relies on.
        QTest::addColumn<bool>("push"); // else the mobile-network downloads
        QTest::newRow("push") << true;
        QTest::newRow("mobile-network downloads") << false;
    }
    void switchNotStoredGoesBack()
    {
        QFETCH(bool, push);
        FullDisk disk;
        // Needs the right to mount a RAM disk; without it the row is skipped, not failed.
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Shown<QDSettingViewController> s;
        auto *client = new FakePushClient;
        Services::setPush(std::unique_ptr<PushClient>(client));
        // The screen is already shown, so settings written from here on go under the RAM disk,
        // which `fill()` then leaves with no room.
        AppDirs::setRoot(disk.path() + u"/data"_s);
        ToggleSwitch *toggle = push ? s.screen->pushSwitch : s.screen->mobileDownloadSwitch;
        const QString key = push ? u"kRceivePush"_s : u"kAllowMobileNetworkDownload"_s;
        const bool was = toggle->isChecked();
        QCOMPARE(was, push);
        QVERIFY(disk.fill());

        // A failed write must undo the click, show the storage message and record no push call.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isChecked(), was);
        QCOMPARE(ProgressHUD::status(), u"无法保存设置，请检查存储空间后重试"_s);
        QVERIFY(!AppDirs::settings()->contains(key));
        QVERIFY(client->calls.isEmpty());

        // After freeing the disk and dismissing the message, an unrelated write plus `sync()` must
        // succeed. The file then has to lack the switch's key, which shows the failed value was
        // not left pending in memory.
        disk.free();
        ProgressHUD::dismiss();
        {
            const auto settings = AppDirs::settings();
            settings->setValue(u"unrelated"_s, 1);
            settings->sync();
            QCOMPARE(settings->status(), QSettings::NoError);
        }
        QFile file(AppDirs::settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        QVERIFY(onDisk.contains("unrelated"));
        QVERIFY(!onDisk.contains(key.toLatin1()));

        // With room again the same click stores the flipped value and raises no message; for push,
        // turning it off makes exactly one unbind.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isChecked(), !was);
        QVERIFY(!ProgressHUD::isShowing());
        QCOMPARE(AppDirs::settings()->value(key).toBool(), !was);
        QCOMPARE(client->calls, push ? QStringList {u"unbind"_s} : QStringList());
    }

    // Every signed-in account can sign out; the download list's reminder is written only for
    // an account with a login name and no internal account.
    void signOutRow_data()
    {
        // An empty `remembered` means no reminder name is stored; a guest's row reads as not
        // signed in.
        QTest::addColumn<QByteArray>("learner");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("guest") << QByteArray() << u"未登录"_s << QString();
        QTest::newRow("password account") << kLearner << u"退出登录"_s << u"zhang"_s;
        QTest::newRow("with internal account") << kInternal << u"退出登录"_s << QString();
        QTest::newRow("outside account without login name")
            << kNoLoginName << u"退出登录"_s << QString();
    }
    void signOutRow()
    {
        QFETCH(QByteArray, learner);
        QFETCH(QString, label);
        QFETCH(QString, remembered);
        AccountFixture f;
        if (!learner.isEmpty())
            AccountFixture::signIn(learner);
        auto *home = new QDUserCenterViewController;
        Phone phone(home);
        auto *settings = new QDSettingViewController;
        // Settings is pushed over the user centre so the test can see whether signing out returns
        // to it.
        phone.nav->pushViewController(settings, false);
        QCOMPARE(settings->logoutLabel->text(), label);
        int logouts = 0;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(
            kDidLogoutNotif, &observer, [&](const auto &) { ++logouts; });
        tapRow(settings, {QDSettingViewController::kLogoutSection, 0});
        // Zero-length wait lets queued work from the tap run before the observer is removed and
        // the results are checked.
        QTest::qWait(0);
        NotificationCenter::defaultCenter()->removeObserver(&observer);
        // A guest tap sends no logout notification and leaves settings on top; a signed-in tap
        // sends exactly one and pops back to home.
        QCOMPARE(logouts, learner.isEmpty() ? 0 : 1);
        QVERIFY(!XUserManager::sharedInstance()->isLogin());
        QCOMPARE(phone.nav->topViewController() == home, !learner.isEmpty());
        // The reminder lives in the disk cache under `kUserNameKey`; when a name is remembered its
        // `number` is "1".
        const QJsonValue stored = DiskCacheHelper::jsonForKey(u"kUserNameKey"_s);
        QCOMPARE(stored[u"name"_s].toString(), remembered);
        if (!remembered.isEmpty())
            QCOMPARE(stored[u"number"_s].toString(), u"1"_s);
    }

    void aboutShareTable_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        const QString t = u"推荐"_s;
        const QString url = u"http://site.example"_s;
        // Sina gets the text and link joined into one text, with no title and no page URL.
        QTest::newRow("sina") << u"sina"_s << t + url << QString() << QString();
        QTest::newRow("wxsession") << u"wxsession"_s << t << QString() << url;
        QTest::newRow("wxtimeline") << u"wxtimeline"_s << t << QString() << url;
        QTest::newRow("qq") << u"qq"_s << t << u"趣味知途"_s << url;
        QTest::newRow("qzone") << u"qzone"_s << t << u"趣味知途"_s << url;
        // Email's text is the link alone while the title is filled.
        QTest::newRow("email: the link alone") << u"email"_s << url << u"趣味知途"_s << QString();
    }
    void aboutShareTable()
    {
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, page);
        const ShareContent c
            = AboutShare::contentFor(target, u"推荐"_s, u"http://site.example"_s, "PNG");
        QCOMPARE(c.text, text);
        QCOMPARE(c.image, QByteArray("PNG"));
        // Concatenating the three titles checks the whole set at once. For example, qq must give
        // the title in total across qq, Qzone and email, and sina must give an empty string.
        QCOMPARE(c.qqTitle + c.qzoneTitle + c.emailTitle, title);
        // Picks the first non-empty page URL in WeChat, QQ, Qzone order, so each row names the one
        // URL it expects.
        const QUrl url
            = c.weChatUrl.isEmpty() ? (c.qqUrl.isEmpty() ? c.qzoneUrl : c.qqUrl) : c.weChatUrl;
        QCOMPARE(url.toString(), page);
        // Only WeChat targets, those starting with "wx", get the web-page message type; the others
        // keep 0.
        QCOMPARE(
            c.weChatMessageType, target.startsWith(u"wx"_s) ? ShareContent::kWeChatWebPage : 0);
    }

    // One panel however often the row is tapped; a share goes out without the picture when it
    // has not arrived, and the panel goes away.
    void aboutSharesOnePanelAtATime()
    {
        Shown<QDAboutViewController> a;
        auto *share = new FakeShareClient;
        Services::setShare(std::unique_ptr<ShareClient>(share));
        QCOMPARE(a.screen->versionLabel->text(), u"版本:"_s + SXAppVersion());
        // The logo shows at its own size (180 x 66 points), not shrunk to a sliver.
        const auto *logo = a.screen->findChild<QLabel *>(u"logoLabel"_s);
        QVERIFY(logo);
        QTRY_VERIFY_WITH_TIMEOUT(logo->isVisible(), TestWaits::kTryMs);
        // Checks the device-independent pixmap size and that the label is at least that large, so
        // a high-DPI pixmap cannot pass at the wrong layout size.
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), QSize(180, 66));
        QVERIFY(logo->width() >= 180 && logo->height() >= 66);
        QCOMPARE(a.screen->shareURL, u"http://site.example"_s);
        tapRow(a.screen, {0, QDAboutViewController::kShareRow});
        // `QPointer` becomes null when the panel is deleted, which is how its dismissal is
        // observed later.
        QPointer<ShareViewMenu> panel = a.screen->vc;
        QVERIFY(panel);
        // A second selection of the share row, called directly, must not add a second panel.
        a.screen->didSelectRow(a.screen->tableView(), {0, QDAboutViewController::kShareRow});
        QCOMPARE(a.screen->findChildren<ShareViewMenu *>().size(), 1);
        // Sharing by email with no picture downloaded still sends one share, with the link as text
        // and an empty image, and removes the panel.
        a.screen->shareMessagedClick();
        QTRY_VERIFY_WITH_TIMEOUT(!panel, TestWaits::kTryMs);
        QCOMPARE(share->shares.size(), 1);
        QCOMPARE(share->shares[0].platform, u"email"_s);
        QCOMPARE(share->shares[0].content.text, u"http://site.example"_s);
        QVERIFY(share->shares[0].content.image.isEmpty()); // the picture server answered nothing
    }
};

// Plain `QTEST_MAIN`, unlike the sign-in page's `ZHITU_WEB_TEST_MAIN`.
QTEST_MAIN(TestUserCenter)
#include "tst_usercenter.moc"
