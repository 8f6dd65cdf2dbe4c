/*
 * Tests the home page's recommendation banner through a real navigation stack in a phone window,
 * against a local test server whose reply each test sets per path before the home loads. Each test
 * gets a fresh HomeFixture with a manual clock and a stored chat identity, plus recording screens
 * registered under the two detail screens' names. Time is moved with Clock::advance to cross the
 * five-minute refresh window, and reappear() makes the home appear again so it checks that window.
 * Outcomes are read from request counts, the view model's items, the disk cache snapshot, the
 * progress HUD and the navigation stack.
 */
#include "hometestsupport.h"

#include "api/model/board.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "learning/home/banner/autoslidescrollview.h"
#include "learning/home/banner/indexrecommendpageview.h"
#include "learning/home/banner/qdindexrecommendviewmodel.h"
#include "learning/home/qdindexviewcontroller.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "support/fakes/recordingscreen.h"
#include "support/fulldisk.h"
#include "support/waits.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Reply for the fixture's "sync_config" path: success with an empty module map.
const QByteArray kTokenReply = R"({"ret":0,"token":{"id":"t","expires":7200},"modules":{}})";
// Two items: page 0 has type 1 and markup in its title, page 1 has type 2; both images point at
// the local host.
const QByteArray kTwo
    = R"({"ret":0,"list":[)"
      R"({"id":"w1","title":"<b>微课</b> 一","image_url":"http:\/\/127.0.0.1:9/1.png","type":1},)"
      R"({"id":"t2","title":"话题二","image_url":"http:\/\/127.0.0.1:9/2.png","type":2}]})";
// One item, so a page count of 1 tells a refresh with this reply apart from kTwo's 2.
const QByteArray kOne = R"({"ret":0,"list":[{"id":"w9","title":"新","type":1}]})";
} // namespace

// The banner on the home page: refreshed when the last load is over five minutes old, kept
// (with its snapshot) when a refresh fails, and each page opening its micro-course or topic.
class TestHomeBanner final : public QObject
{
    Q_OBJECT

private:
    // Made again in init() and reset in cleanup() only after the window, since its destructor
    // resets the clock and services the views use.
    std::unique_ptr<HomeFixture> m_fx;
    std::unique_ptr<PhoneWindow> m_window;
    // QPointer, so a controller destroyed with its window reads as null instead of dangling.
    QPointer<QDIndexViewController> m_home;
    // Not owned here; each open() points it at the new stack's controller.
    QDNavigationController *m_nav = nullptr;

    // Builds a fresh stack each call; callers reset m_window first when they reopen, so only one
    // home exists at a time.
    void open()
    {
        m_home = new QDIndexViewController;
        m_nav = new QDNavigationController(m_home);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        // Waits for the appearance, since the first banner load is started from it.
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
    }
    // Leaves the home page and comes back to it.
    void reappear()
    {
        // Push and pop without animation; the pop is what makes the home appear again and weigh
        // its last load's age.
        m_nav->pushViewController(new QDViewController, false);
        m_nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_home->isAppeared(), TestWaits::kTryMs);
    }
    int recommendRequests() const
    {
        int n = 0;
        // Only banner requests count, so "sync_config" and detail requests never shift the
        // numbers.
        for (const auto &r : m_fx->server.requests())
            n += r.path == u"/api/recommends";
        return n;
    }
    QStringList pageTitles() const
    {
        QStringList titles;
        // The cast assumes every object in the view model is a QDIndexRecommendItem.
        for (const auto &obj : m_home->recommendViewModel()->objs())
            titles << obj.staticCast<QDIndexRecommendItem>()->title;
        return titles;
    }
    bool snapshotStored() const
    {
        // The snapshot is found under the view model's class name; only its presence is checked.
        return DiskCache::shared().value(u"QDIndexRecommendViewModel"_s).has_value();
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        // Installed once for the run, before shareManager(), so the shared location manager starts
        // with a source that refuses access.
        auto *denied = new FakeLocationSource;
        denied->authorization = LocationSource::Authorization::Denied;
        Services::setLocation(std::unique_ptr<LocationSource>(denied));
        QDCLoation::shareManager();
    }
    void init()
    {
        // The fixture comes first: it points the main server at its test server and resets the
        // shared cache.
        m_fx = std::make_unique<HomeFixture>(kTokenReply);
        m_fx->storeChatIdentity();
        // Cleared and registered each time, so taps always reach recording screens.
        ScreenRegistry::clear();
        RecordingScreen::registerAs(u"QDMicroCourseDetailViewController"_s);
        RecordingScreen::registerAs(u"QDTopicDetailViewController"_s);
    }
    void cleanup()
    {
        m_window.reset();
        ProgressHUD::dismiss();
        m_fx.reset();
    }

    void refreshesAfterFiveMinutes()
    {
        // Set before open(), because appearing starts the first load.
        m_fx->server.setJson(u"/api/recommends"_s, kTwo);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(recommendRequests(), 1, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_home->banner()->totalPageCount(), 2, TestWaits::kTryMs);
        QCOMPARE(pageTitles(), (QStringList {u"<b>微课</b> 一"_s, u"话题二"_s}));
        QVERIFY(snapshotStored());
        // Titles are text, never markup.
        auto *page
            = qobject_cast<_IndexRecommendPageView *>(m_home->banner()->contentViews().at(1));
        // With two pages the slots hold {1, 0, 1}, so index 1 is the middle slot showing page 0,
        // the one with markup.
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(page->title(), u"<b>微课</b> 一"_s);

        // 299 s is under five minutes, so the reappearance must not ask; 2 s more makes 301 s and
        // it must.
        Clock::advance(299s);
        reappear();
        // Gives a request that should not exist time to arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(recommendRequests(), 1);
        m_fx->server.setJson(u"/api/recommends"_s, kOne);
        Clock::advance(2s);
        reappear();
        QTRY_COMPARE_WITH_TIMEOUT(recommendRequests(), 2, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(pageTitles(), QStringList {u"新"_s}, TestWaits::kTryMs);
        QCOMPARE(m_home->banner()->totalPageCount(), 1);
    }

    // A failed refresh keeps the pages and their snapshot, and the next appearance asks again.
    void failedRefreshKeepsThePages()
    {
        m_fx->server.setJson(u"/api/recommends"_s, kTwo);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_home->banner()->totalPageCount(), 2, TestWaits::kTryMs);
        Clock::advance(301s);
        // A non-zero "ret" is a failed refresh.
        m_fx->server.setJson(u"/api/recommends"_s, R"({"ret":1,"msg":"维护中"})");
        reappear();
        QTRY_COMPARE_WITH_TIMEOUT(recommendRequests(), 2, TestWaits::kTryMs);
        QTest::qWait(20);
        QCOMPARE(m_home->banner()->totalPageCount(), 2);
        QVERIFY(snapshotStored());
        // The failure did not renew the load stamp, so an immediate return asks again, making
        // three requests.
        reappear(); // no five minutes to wait
        QTRY_COMPARE_WITH_TIMEOUT(recommendRequests(), 3, TestWaits::kTryMs);

        // A new home page shows the snapshot before any reply.
        m_fx->server.setJson(u"/api/recommends"_s, "not json", 500);
        // The server now fails with non-JSON, so the new home's two pages can only come from the
        // snapshot, checked right after open() without waiting for any reply.
        m_window.reset();
        open();
        QCOMPARE(pageTitles().size(), 2);
        QCOMPARE(m_home->banner()->totalPageCount(), 2);
    }

    void taps_data()
    {
        QTest::addColumn<int>("page"); // of kTwo: 0 a micro-course, 1 a topic
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QByteArray>("reply"); // empty: no request expected
        QTest::addColumn<QString>("opens"); // empty: nothing pushed
        QTest::addColumn<QString>("hud"); // the error shown when nothing opens
        QTest::newRow("micro-course, guest")
            << 0 << false << QByteArray(R"({"ret":0,"weike":{"id":"w1","title":"微课"}})")
            << u"QDMicroCourseDetailViewController"_s << QString();
        // An internal account sends nothing for a micro-course, pushes nothing and shows no HUD.
        QTest::newRow("micro-course, internal account")
            << 0 << true << QByteArray() << QString() << QString();
        // A success without the course shows the generic error text.
        QTest::newRow("micro-course missing")
            << 0 << false << QByteArray(R"({"ret":0})") << QString() << u"未知错误"_s;
        // A non-zero "ret" shows the server's message even though the course is present.
        QTest::newRow("micro-course refused")
            << 0 << false << QByteArray(R"({"ret":1,"msg":"课程已下架","weike":{"id":"w1"}})")
            << QString() << u"课程已下架"_s;
        QTest::newRow("topic, internal account")
            << 1 << true << QByteArray(R"({"ret":0,"topic":{"id":"t2","content":"内容"}})")
            << u"QDTopicDetailViewController"_s << QString();
        // The reply need not name the topic: the item's id does.
        QTest::newRow("topic without id")
            << 1 << false << QByteArray(R"({"ret":0,"topic":{"content":"内容"}})")
            << u"QDTopicDetailViewController"_s << QString();
        QTest::newRow("topic missing")
            << 1 << false << QByteArray(R"({"ret":0})") << QString() << u"未知错误"_s;
        QTest::newRow("topic refused")
            << 1 << false << QByteArray(R"({"ret":1,"msg":"帖子已删除"})") << QString()
            << u"帖子已删除"_s;
    }
    void taps()
    {
        QFETCH(int, page);
        QFETCH(bool, internal);
        QFETCH(QByteArray, reply);
        QFETCH(QString, opens);
        QFETCH(QString, hud);
        // Signed in before open() so the home sees the account from the start.
        if (internal)
            HomeFixture::signIn(u"2"_s, true);
        m_fx->server.setJson(u"/api/recommends"_s, kTwo);
        m_fx->server.setJson(page == 0 ? u"/api/weike_info"_s : u"/api/topic_info"_s,
            reply.isEmpty() ? QByteArray("{}") : reply);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_home->banner()->totalPageCount(), 2, TestWaits::kTryMs);
        // Baseline taken after the banner loaded, so only requests caused by the tap count.
        const int before = m_fx->server.count();

        // Calls the tap handler directly, bypassing the banner's gestures.
        m_home->onTapBanner(page);
        if (reply.isEmpty()) {
            QTest::qWait(30);
            QCOMPARE(m_fx->server.count(), before);
            QVERIFY(!ProgressHUD::isShowing());
            QCOMPARE(m_nav->viewControllers().size(), 1);
            return;
        }
        // The HUD shows as soon as the tap sends its request, before any reply.
        QVERIFY(ProgressHUD::isShowing());
        if (!opens.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 2, TestWaits::kTryMs);
            // Non-null only when the top screen is the recording screen registered under `opens`.
            RecordingScreen *screen = RecordingScreen::as(m_nav->topViewController(), opens);
            QVERIFY(screen);
            QVERIFY(!ProgressHUD::isShowing());
            if (page == 0) {
                // The screen receives the model through its "course" property; its id comes from
                // kTwo's first item.
                const auto course
                    = screen->property("course").value<QSharedPointer<MicroCourseListModel>>();
                QVERIFY(course);
                QCOMPARE(course->id, u"w1"_s);
            } else {
                const auto topic = screen->property("topic").value<QSharedPointer<QDTopic>>();
                QVERIFY(topic);
                QCOMPARE(topic->id, u"t2"_s);
                // A signed-in learner's own requests may reach the server after this one.
                const auto asked = m_fx->server.requestsTo(u"/api/topic_info"_s);
                QCOMPARE(asked.size(), 1);
                QCOMPARE(asked.first().query.value(u"topic_id"_s), u"t2"_s);
            }
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                ProgressHUD::kind(), ProgressHUD::Kind::Error, TestWaits::kTryMs);
            QCOMPARE(ProgressHUD::status(), hud);
            QCOMPARE(m_nav->viewControllers().size(), 1);
        }
    }

    // A home whose store cannot be used (a full phone, a data folder it cannot write) says so
    // once, and still shows what the network gives: a launch soon after the last one, whose
    // refresh stamp is fresh, asks the server since the banner's snapshot could not be read.
    void storeAwaySaysSo_data()
    {
        QTest::addColumn<bool>("readOnly"); // else the disk is full
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("text");
        const QString full = u"手机存储空间已满，请清理空间后再试"_s;
        const QString away = u"本地数据暂时无法读写，请稍后再试"_s;
        QTest::newRow("full disk, offline") << false << false << full;
        QTest::newRow("full disk, online") << false << true << full;
        QTest::newRow("read-only data folder, offline") << true << false << away;
        QTest::newRow("read-only data folder, online") << true << true << away;
    }
    void storeAwaySaysSo()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, online);
        QFETCH(QString, text);
        // Needs a RAM disk it can fill or make read-only; without the right to mount one the row
        // is skipped.
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        // Moves the data root onto that disk; the cache is reset to reopen there, and the server
        // URL is written again through the settings taken from the new root.
        AppDirs::setRoot(disk.path() + u"/data"_s);
        DiskCache::resetShared();
        AppDirs::settings()->setValue(u"servers/main"_s, m_fx->server.baseUrl());
        m_fx->server.setJson(u"/api/recommends"_s, kTwo);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_home->banner()->totalPageCount(), 2, TestWaits::kTryMs);
        // A healthy store shows no HUD after loading.
        QVERIFY(!ProgressHUD::isShowing());

        // The app ends; the next launch finds its store unusable.
        m_window.reset();
        // Reset so the next open() reopens the store after the disk changed.
        DiskCache::resetShared();
        if (readOnly)
            QVERIFY(disk.setReadOnly(true));
        else
            QVERIFY(disk.fill());
        if (online)
            m_fx->server.setJson(u"/api/recommends"_s, kOne);
        else
            m_fx->server.setJson(u"/api/recommends"_s, "down", 503);
        // The clock has not moved, so the refresh stamp is fresh; a request still follows because
        // the snapshot is unreadable.
        const int before = recommendRequests();
        open();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), text, TestWaits::kTryMs);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QTRY_COMPARE_WITH_TIMEOUT(recommendRequests(), before + 1, TestWaits::kTryMs);
        // Online gives kOne's single page; offline leaves none, as nothing came from the snapshot.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_home->banner()->totalPageCount(), online ? 1 : 0, TestWaits::kTryMs);

        // Said once, not at every return to the home.
        ProgressHUD::dismiss();
        // Returning to the home must not show the message a second time.
        reappear();
        QTest::qWait(20);
        QVERIFY(!ProgressHUD::isShowing());

        m_window.reset();
        DiskCache::resetShared();
        // Back to the fixture's data folder before the fixture's teardown and the next test.
        AppDirs::setRoot(m_fx->data.path());
    }

    // The banner slides by itself on the home page.
    void slidesEveryFourSeconds()
    {
        m_fx->server.setJson(u"/api/recommends"_s, kTwo);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(m_home->banner()->totalPageCount(), 2, TestWaits::kTryMs);
        // Two pages wrap: 0, then 1 after four seconds, then 0 again.
        QCOMPARE(m_home->banner()->currentPageIndex(), 0);
        Clock::advance(4s);
        QCOMPARE(m_home->banner()->currentPageIndex(), 1);
        Clock::advance(4s);
        QCOMPARE(m_home->banner()->currentPageIndex(), 0);
        // Saves a picture of the window to the temp folder; nothing checks it.
        m_window->grab().save(QDir::temp().filePath(u"zhitu-home-banner.png"_s));
    }
};

QTEST_MAIN(TestHomeBanner)
#include "tst_homebanner.moc"
