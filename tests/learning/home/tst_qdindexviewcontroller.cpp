#include "hometestsupport.h"

#include "api/net/tokenrecord.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/home/mycollectionviewcell.h"
#include "learning/home/qdhomemodules.h"
#include "learning/home/qdindexviewcontroller.h"
#include "learning/home/qdstartupsync.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "shell/inbox/newmessagebutton.h"
#include "shell/inbox/qdmymessageviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/registershellscreens.h"
#include "support/waits.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray kReply
    = R"({"ret":0,)"
      R"("chat_info":{"name":"zt_amy","pass":"p","cs_name":"zt_kefu"},)"
      R"("new_version":{"latest":{"version":"1.0.6","desc":"新版本","min_build":"1",)"
      R"("download_url":"https://example.com/app"}},)"
      R"("token":{"id":"tok","expires":7200},)"
      R"("modules":{"study_area":{"id":"s1","name":"学习园地"},"news_area":{"id":"n1","name":"新闻"},)"
      R"("teacher_area":{"id":"t1","name":"名师讲堂"}}})";

// A reply whose lowest supported build is far above this app's.
const QByteArray kForcedUpdateReply
    = R"({"ret":0,"modules":{},)"
      R"("new_version":{"latest":{"version":"9.9","min_build":"99999",)"
      R"("download_url":"https://example.com/new"}}})";

QStringList shownTitles(QDIndexViewController *home)
{
    QStringList titles;
    for (const auto &entry : home->list_array())
        titles << QDHomeModules::titleOf(*entry);
    return titles;
}

QStringList visibleTileTitles(QDIndexViewController *home)
{
    QStringList titles;
    const auto paths = home->myCollectionView()->indexPathsForVisibleItems();
    for (const IndexPath &path : paths) {
        auto *cell
            = qobject_cast<myCollectionViewCell *>(home->myCollectionView()->cellForItem(path));
        titles << (cell ? cell->titleLabel()->text() : QString());
    }
    return titles;
}

} // namespace

class TestQDIndexViewController final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HomeFixture> m_fx;
    std::unique_ptr<PhoneWindow> m_window;
    QPointer<QDIndexViewController> m_home;
    FakeAnalyticsClient *m_analytics = nullptr;

    void open()
    {
        m_home = new QDIndexViewController;
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(new QDNavigationController(m_home));
        m_window->makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
    }
    void storeValidToken()
    {
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, u"t"_s}, {u"expires"_s, 7200}}},
                {u"currentime"_s, Clock::nowMSecs()}},
            TokenRecord::key());
        m_fx->storeChatIdentity();
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        // The shared location object answers at once: nobody may read the position here.
        auto *denied = new FakeLocationSource;
        denied->authorization = LocationSource::Authorization::Denied;
        Services::setLocation(std::unique_ptr<LocationSource>(denied));
        QDCLoation::shareManager();
    }
    void init()
    {
        m_fx = std::make_unique<HomeFixture>(kReply);
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        ScreenRegistry::clear();
        registerShellScreens();
    }
    void cleanup()
    {
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        m_window.reset();
        m_fx.reset();
    }

    // First launch: nothing cached, so the page shows the fixed tiles, synchronises as it
    // appears, offers the update and fills the grid with the reply's areas.
    void firstAppearanceSynchronises()
    {
        open();
        QCOMPARE(m_analytics->calls.first(), u"begin:未登录首页"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles(m_home),
            (QStringList {u"新闻"_s, u"微课视频"_s, u"学习园地"_s, u"意见反馈"_s, u"发现"_s}),
            TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            visibleTileTitles(m_home), shownTitles(m_home), TestWaits::kTryMs);
        AlertView *prompt = AlertView::current();
        QVERIFY(prompt);
        QCOMPARE(prompt->buttonTitles(), (QStringList {u"下次提醒"_s, u"立即更新"_s}));
        QVERIFY(!m_home->window()->grab().isNull());

        // Coming back with a valid token and a chat identity does not ask again.
        prompt->pressButton(0);
        m_home->navigationController()->pushViewController(new QDViewController, false);
        m_home->navigationController()->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
        QTest::qWait(30);
        QCOMPARE(m_fx->syncRequests(), 1);
    }

    // Sign-in and sign-out each synchronise; each account's grid comes from its own modules.
    void signInAndOutSynchronise()
    {
        storeValidToken();
        open();
        QTest::qWait(30);
        QCOMPARE(m_fx->syncRequests(), 0);

        HomeFixture::signIn(u"9"_s, true);
        NotificationCenter::defaultCenter()->post(kDidLoginNotif);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles(m_home).value(0), u"培训任务"_s, TestWaits::kTryMs);
        QCOMPARE(shownTitles(m_home).size(), 7); // no reading area in this reply
        QVERIFY(DiskCacheHelper::jsonForKey(u"9"_s).isObject());

        XUserManager::sharedInstance()->logout();
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 2, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownTitles(m_home).value(0), u"新闻"_s, TestWaits::kTryMs);

        // The study history notice only refreshes the header: no synchronisation.
        NotificationCenter::defaultCenter()->post(kUserStudyHistroyListUpdate);
        QTest::qWait(30);
        QCOMPARE(m_fx->syncRequests(), 2);
    }

    // A build below the stored minimum synchronises at view load and forces the update.
    void oldBuildIsForcedToUpdate()
    {
        storeValidToken();
        m_fx->server.setJson(u"/api/sync_config"_s, kForcedUpdateReply);
        DiskCacheHelper::setJson(u"99999"_s, u"min"_s);
        DiskCacheHelper::setJson(u"1"_s, u"app"_s);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->syncRequests(), 1, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->buttonTitles(), QStringList {u"立即更新"_s});
        AlertView::current()->pressButton(0);
        QCOMPARE(m_fx->urlOpener->opened, QList<QUrl> {QUrl(u"https://example.com/new"_s)});
    }

    // The page says it has loaded once its grid shows: at once from a valid cache, else when the
    // synchronisation has ended, well or not (with the update prompt already up).
    void saysLoadedWhenTheGridShows_data()
    {
        QTest::addColumn<bool>("validToken");
        QTest::addColumn<int>("status"); // of the "sync_config" reply
        QTest::addColumn<bool>("prompt");
        QTest::newRow("cached") << true << 200 << false;
        QTest::newRow("synchronised") << false << 200 << true;
        QTest::newRow("failed") << false << 500 << false;
    }
    void saysLoadedWhenTheGridShows()
    {
        QFETCH(bool, validToken);
        QFETCH(int, status);
        QFETCH(bool, prompt);
        if (validToken)
            storeValidToken();
        m_fx->server.setJson(u"/api/sync_config"_s, status == 200 ? kReply : "{}", status);
        m_home = new QDIndexViewController;
        QSignalSpy loaded(m_home.data(), &ViewController::contentLoaded);
        bool promptWhenLoaded = false;
        connect(m_home, &ViewController::contentLoaded, this,
            [&] { promptWhenLoaded = AlertView::current() != nullptr; });
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(new QDNavigationController(m_home));
        m_window->makeKeyAndVisible();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_fx->syncRequests(), validToken ? 0 : 1);
        QCOMPARE(promptWhenLoaded, prompt);
        QCOMPARE(shownTitles(m_home).isEmpty(), false);
    }

    // The page that began is the page that ends: a learner who signs in while the home page
    // shows ends the guest's page, and the signed-in page begins when the home page is back.
    void analyticsPagesPairAcrossASignIn()
    {
        storeValidToken();
        open();
        HomeFixture::signIn(u"9"_s);
        NotificationCenter::defaultCenter()->post(kDidLoginNotif);
        m_home->navigationController()->pushViewController(new QDViewController, false);
        m_home->navigationController()->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
        QStringList homePages;
        for (const QString &call : std::as_const(m_analytics->calls)) {
            if (call.endsWith(u"首页"_s))
                homePages << call;
        }
        QCOMPARE(homePages,
            (QStringList {u"begin:未登录首页"_s, u"end:未登录首页"_s, u"begin:已登录首页"_s}));
    }

    // The message button asks a guest to sign in and opens the inbox for a learner.
    void messageButtonIsGated()
    {
        storeValidToken();
        open();
        QTest::mouseClick(m_home->messageButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ActionSheet::current(), TestWaits::kTryMs);
        QCOMPARE(m_home->navigationController()->viewControllers().size(), 1);
        ActionSheet::current()->pressButton(ActionSheet::current()->cancelButtonIndex());

        HomeFixture::signIn(u"3"_s);
        QTest::mouseClick(m_home->messageButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_home->navigationController()->viewControllers().size(), 2, TestWaits::kTryMs);
        QVERIFY(qobject_cast<QDMyMessageViewController *>(
            m_home->navigationController()->topViewController()));
    }
};

QTEST_MAIN(TestQDIndexViewController)
#include "tst_qdindexviewcontroller.moc"
