/*
 * Drives the real home page inside a phone window and navigation controller, and checks which
 * screen each tile, strip tap, feedback tile or segue pushes. Each test's init builds a fresh
 * HomeFixture from the token reply. It also clears the screen registry, registers the page's
 * segues and registers a RecordingScreen under every name in kLaterScreens. A push therefore shows
 * up as a RecordingScreen on top of the stack, carrying the properties the page handed it. Tests
 * set sign-in state and server replies before open() whenever the first appearance should see
 * them.
 */
#include "hometestsupport.h"

#include "api/model/course.h"
#include "api/model/home.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/continuelearningstrip.h"
#include "learning/home/qdhomemodules.h"
#include "learning/home/qdindexviewcontroller.h"
#include "learning/home/qdstartupsync.h"
#include "platform/services/services.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/collectionview.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/shellhooks.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/recordingscreen.h"
#include "support/waits.h"

#include <QLabel>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
// Sync reply with a token and an empty modules object, so synchronisation succeeds without adding
// any server areas to the grid.
const QByteArray kTokenReply = R"({"ret":0,"token":{"id":"t","expires":7200},"modules":{}})";

const QStringList kLaterScreens {u"QDTrainViewController"_s, u"QDDownloadsViewController"_s,
    u"QDMicroCourseChannelsViewController"_s, u"QDTopicViewControler"_s, u"QDWebViewController"_s,
    u"QDDiscoveryViewController"_s, u"QDCourseDetailViewController"_s, u"user_center"_s,
    u"QDInternalBindViewController"_s, u"QDMyMessageViewController"_s, u"login_nav"_s,
    u"signup_nav"_s};

// An empty id is what the fixed tiles carry; with a non-empty id the page opens the topic screen
// whatever storyboardID says (see the "server channel" row).
QSharedPointer<QDCommonChannel> channel(const QString &id, const QString &storyboardID)
{
    auto c = QSharedPointer<QDCommonChannel>::create();
    c->id = id;
    c->name = u"频道"_s;
    c->storyboardID = storyboardID;
    return c;
}
} // namespace

// What the home page opens: tiles by kind and storyboardID, the continue-learning strip, the
// feedback tile and the page's segues, each to the screen registered under its name.
class TestHomeOpeners final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HomeFixture> m_fx;
    std::unique_ptr<PhoneWindow> m_window;
    QPointer<QDIndexViewController> m_home;
    QDNavigationController *m_nav = nullptr;

    // Builds a new page on every call and waits until it reports appeared, so its grid and
    // selection methods are ready when the test goes on.
    void open()
    {
        m_home = new QDIndexViewController;
        m_nav = new QDNavigationController(m_home);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
    }
    // Callers treat a null result as "the top of the stack is not the screen registered under
    // name".
    RecordingScreen *top(const QString &name) const
    {
        return RecordingScreen::as(m_nav->topViewController(), name);
    }
    // Pops without animation and waits for reappearance, so the next trigger starts from the page
    // alone on the stack and top() sees only the new push.
    void backHome()
    {
        m_nav->popToRootViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
    }

private slots:
    // The denied location source is installed before QDCLoation::shareManager() first creates the
    // shared object, so that object sees it from the start; animations stay off for the whole run.
    void initTestCase()
    {
        Animations::setEnabled(false);
        auto *denied = new FakeLocationSource;
        denied->authorization = LocationSource::Authorization::Denied;
        Services::setLocation(std::unique_ptr<LocationSource>(denied));
        QDCLoation::shareManager();
    }
    void init()
    {
        m_fx = std::make_unique<HomeFixture>(kTokenReply);
        m_fx->storeChatIdentity();
        ScreenRegistry::clear();
        QDIndexViewController::registerSegues();
        for (const QString &name : kLaterScreens)
            RecordingScreen::registerAs(name);
    }
    // Leftover alerts and sheets are dismissed first, by their first button and by cancel, before
    // the window goes; shell hooks and the progress HUD are reset before the fixture is dropped.
    void cleanup()
    {
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        m_window.reset();
        ShellHooks::reset();
        ProgressHUD::dismiss();
        m_fx.reset();
    }

    // "read" builds a QDReadModel and anything else a channel with that id, a null kind giving an
    // empty-id channel. An empty "opens" means the stack must stay at the home page alone, as for
    // an empty or unknown storyboardID.
    void tileSelection_data()
    {
        QTest::addColumn<QString>("kind"); // "read", or a channel's id
        QTest::addColumn<QString>("storyboardID");
        QTest::addColumn<QString>("opens"); // empty: nothing
        QTest::newRow("reading tile")
            << u"read"_s << u"QDWebViewController"_s << u"QDWebViewController"_s;
        QTest::newRow("server channel, whatever it names")
            << u"c1"_s << u"QDTrainViewController"_s << u"QDTopicViewControler"_s;
        QTest::newRow("down") << QString() << u"down"_s << u"QDDownloadsViewController"_s;
        QTest::newRow("read") << QString() << u"read"_s << u"QDWebViewController"_s;
        QTest::newRow("training") << QString() << u"QDTrainViewController"_s
                                  << u"QDTrainViewController"_s;
        QTest::newRow("micro-courses") << QString() << u"QDMicroCourseChannelsViewController"_s
                                       << u"QDMicroCourseChannelsViewController"_s;
        QTest::newRow("discovery")
            << QString() << u"QDDiscoveryViewController"_s << u"QDDiscoveryViewController"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("unknown name from the server") << QString() << u"../../evil"_s << QString();
    }
    void tileSelection()
    {
        QFETCH(QString, kind);
        QFETCH(QString, storyboardID);
        QFETCH(QString, opens);
        // Signing in as "3" is what makes the web screen's URL carry loginname "learner3".
        HomeFixture::signIn(u"3"_s);
        open();
        ATCModelPtr entry;
        if (kind == u"read") {
            auto read = QSharedPointer<QDReadModel>::create();
            read->url = u"home_read.png"_s;
            read->storyboardID = storyboardID;
            entry = read;
        } else {
            entry = channel(kind, storyboardID);
        }
        m_home->selectEntry(entry);
        if (opens.isEmpty()) {
            QCOMPARE(m_nav->viewControllers().size(), 1);
            return;
        }
        RecordingScreen *screen = top(opens);
        // On failure, the message shows the objectName of whatever is really on top.
        QVERIFY2(screen, qPrintable(m_nav->topViewController()->objectName()));
        // A topic screen must receive the selected channel itself, checked by its id; a web screen
        // must receive the auth URL for the signed-in learner.
        if (opens == u"QDTopicViewControler") {
            const auto given
                = screen->property("commonChannel").value<QSharedPointer<QDCommonChannel>>();
            QVERIFY(given);
            QCOMPARE(given->id, kind);
        } else if (opens == u"QDWebViewController") {
            const QUrl url = screen->property("url").toUrl();
            QCOMPARE(url.path(), u"/api/Authentification/UnityAuth"_s);
            QCOMPARE(QUrlQuery(url).queryItemValue(u"loginname"_s), u"learner3"_s);
        }
    }

    // A tap on a grid tile goes through the same selection.
    void tappingATile()
    {
        open(); // a guest without modules: "微课视频" comes first
        QCOMPARE(QDHomeModules::titleOf(*m_home->list_array().first()), u"微课视频"_s);
        // IndexPath {0, 0} is the first tile, the micro-course one checked above, so the click
        // must open its channels screen.
        CollectionViewCell *tile = m_home->myCollectionView()->cellForItem(IndexPath {0, 0});
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(top(u"QDMicroCourseChannelsViewController"_s));
    }

    // The strip replaces the banner for an internal account with a study history; a tap opens
    // the latest course with playing and chapters allowed.
    void continueLearningStrip()
    {
        // Two courses in the history; only the first, c42, is shown and opened. Its class_hours 12
        // becomes "时长: 12课时" and its study_progress 35 becomes "看到: 35%".
        m_fx->server.setJson(u"/api/study_history"_s,
            R"({"ret":0,"course_list":[{"id":"c42","name":"安全生产管理人员继续教育培训课程","class_hours":12,)"
            R"("study_progress":35,"image_url_s":"http:\/\/127.0.0.1:9/c.png"},{"id":"c7","name":"旧课"}]})");
        // The second argument true signs in an internal account, which the strip needs.
        HomeFixture::signIn(u"8"_s, true);
        open();
        // The strip appears only once the history reply has arrived, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(m_home->learnContinueView()->isVisible(), TestWaits::kTryMs);
        QVERIFY(!m_home->banner()->isVisible());
        ContinueLearningStrip *strip = m_home->learnContinueView();
        QCOMPARE(strip->hoursLabel()->text(), u"时长: 12课时"_s);
        QCOMPARE(strip->progressLabel()->text(), u"看到: 35%"_s);
        QCOMPARE(strip->fullName(), u"安全生产管理人员继续教育培训课程"_s);
        // The screenshot only goes to the temp directory for a person to look at; no check depends
        // on it.
        m_window->grab().save(QDir::temp().filePath(u"zhitu-home-strip.png"_s));

        QTest::mouseClick(strip, Qt::LeftButton);
        RecordingScreen *course = top(u"QDCourseDetailViewController"_s);
        QVERIFY(course);
        QCOMPARE(course->property("course_id").toString(), u"c42"_s);
        QCOMPARE(course->property("allowPlayVideo").toBool(), true);
        QCOMPARE(course->property("allowChapterCourse").toBool(), true);

        // Signed out, the banner is back.
        backHome();
        // Logging out must bring the banner back and hide the strip; the switch is awaited because
        // it does not happen within the call.
        XUserManager::sharedInstance()->logout();
        QTRY_VERIFY_WITH_TIMEOUT(m_home->banner()->isVisible(), TestWaits::kTryMs);
        QVERIFY(!m_home->learnContinueView()->isVisible());
    }

    void noHistoryNoCourse()
    {
        HomeFixture::signIn(u"8"_s, true);
        open();
        // The tap handler is called directly; with no study history served, it has no course to
        // open, so nothing is pushed and the banner shows.
        m_home->onTapLeanContinue();
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->banner()->isVisible(), TestWaits::kTryMs);
    }

    // The feedback tile opens the chat through the shell's opener and hook.
    void feedbackTileOpensTheChat()
    {
        Services::setReachability(std::make_unique<FakeReachability>());
        m_fx->chat->cs_name = u"zt_kefu"_s;
        QString chatter;
        ShellHooks::current().makeChatScreen = [&chatter](const QString &who, int) {
            chatter = who;
            return new RecordingScreen(u"ChatViewController"_s);
        };
        open();
        // The feedback tile is an empty-id channel named "feed"; the chat push is awaited because
        // it does not happen at once.
        m_home->selectEntry(channel({}, u"feed"_s));
        QTRY_VERIFY_WITH_TIMEOUT(top(u"ChatViewController"_s), TestWaits::kTryMs);
        QCOMPARE(chatter, u"zt_kefu"_s);
    }

    void segues()
    {
        open();
        // Each segue pushes its screen with an id fixed in the page; backHome between them resets
        // the stack so top() looks at the new push.
        QVERIFY(m_home->triggerSegue(u"xuexi"_s, nullptr));
        QCOMPARE(top(u"QDTopicViewControler"_s)->property("FChannelId").toString(),
            u"93d48652-22ee-476a-94f0-89995cb03a97"_s);
        backHome();
        QVERIFY(m_home->triggerSegue(u"micro_course"_s, nullptr));
        QCOMPARE(top(u"QDCourseDetailViewController"_s)->property("course_id").toString(),
            u"474fc080-5801-417c-a519-152fabbc7ce3"_s);
        backHome();
        // A guest's discovery URL carries loginname "youke" instead of a learner's.
        QVERIFY(m_home->triggerSegue(u"discover"_s, nullptr));
        QCOMPARE(QUrlQuery(top(u"QDWebViewController"_s)->property("url").toUrl())
                     .queryItemValue(u"loginname"_s),
            u"youke"_s);
        backHome();

        // A guest is asked to sign in first.
        QVERIFY(!m_home->triggerSegue(u"NeedLoginPushSegue"_s, nullptr));
        // The segue returned false and raised a sign-in sheet instead of pushing; cancelling it
        // keeps it from reaching the next step.
        QVERIFY(ActionSheet::current());
        ActionSheet::current()->pressButton(ActionSheet::current()->cancelButtonIndex());

        // The plans need an internal account: without one, the binding opens instead.
        HomeFixture::signIn(u"4"_s);
        // Signed in without the internal flag, the segue returns false yet pushes the binding
        // screen.
        QVERIFY(!m_home->triggerSegue(u"plan_list"_s, nullptr));
        QVERIFY(top(u"QDInternalBindViewController"_s));
        backHome();
        HomeFixture::signIn(u"4"_s, true);
        QVERIFY(m_home->triggerSegue(u"plan_list"_s, nullptr));
        QVERIFY(top(u"QDTrainViewController"_s));
        // Exactly two controllers: the binding screen was popped by backHome before the plan
        // screen was pushed.
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }

    // Bar buttons of screens not built yet open nothing until they are registered.
    void unregisteredScreensOpenNothing()
    {
        ScreenRegistry::clear();
        open();
        m_home->onTapUserCenter();
        m_home->goToTrain();
        m_home->selectEntry(channel(u"c1"_s, {}));
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestHomeOpeners)
#include "tst_homeopeners.moc"
