/*
 * Drives QDCourseDetailViewController end to end against a local TestServer. Each test scripts the
 * /api/course_info and /api/save_progress replies, opens the screen through ScreenRegistry on a
 * Phone's navigation controller, and then waits for the labels, alerts, progress HUD, download
 * manager and study store to settle. init clears the disk cache, points the main server setting at
 * the test server, removes the mobile-download permission and installs a FakeReachability so tests
 * can script network changes. cleanup closes the screen first and then resets the shared services,
 * clock, study store and API hooks. Helpers build course JSON with coursefixtures, sign a user in,
 * and play chapters through ScriptedVideoPlayer.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/course/qdcoursedetailviewcontroller.h"
#include "learning/course/qdcoursesectioncell.h"
#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/coursefixtures.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadnetworkgate.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/play/playerbars.h"
#include "learning/play/playviewcontroller.h"
#include "learning/play/videoviewcontroller.h"
#include "learning/registerlearningscreens.h"
#include "learning/slides/slideimageurl.h"
#include "learning/slides/webviewurlprotocol.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/image/webimageloader.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/segmentedcontrol.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/scriptedvideoplayer.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testimages.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace coursefixtures;

class TestCourseDetail final : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_dir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Non-owning: Services takes ownership in init, and tests keep this pointer only to call
    // setStatus.
    FakeReachability *m_network = nullptr;

    // Wraps the course in the envelope with ret 0, the success form; failure tests set ret 1 and a
    // msg directly.
    void reply(const QJsonObject &course)
    {
        m_server->setJson(u"/api/course_info"_s,
            QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"course"_s, course}}).toJson());
    }
    // Builds the screen by its registered name, as the app's navigation does, and pushes it
    // without animation. The QPointer turns null if the screen is destroyed, and allowChapters
    // false is passed on to setAllowChapterCourse.
    QPointer<QDCourseDetailViewController> open(const QString &id, bool allowChapters = true)
    {
        auto *screen = qobject_cast<QDCourseDetailViewController *>(
            ScreenRegistry::instantiate(u"QDCourseDetailViewController"_s));
        screen->setCourse_id(id);
        screen->setAllowPlayVideo(true);
        screen->setAllowChapterCourse(allowChapters);
        m_phone->nav->pushViewController(screen, false);
        return screen;
    }

    // Installs a hook that returns a user with id 8, then resets the shared study manager so that
    // no store built before the sign-in is used.
    void signIn()
    {
        auto internal = QSharedPointer<XUser>::create();
        internal->id = u"8"_s;
        internal->login_name = u"zhang"_s;
        ApiHooks::current().internalUser = [internal] { return internal; };
        QDStudyManager::resetShared();
    }
    // Plays the chapter of `row` from the list to `seconds` and leaves the player.
    void playAndLeave(QDCourseDetailViewController &screen, int row, qint64 seconds)
    {
        QDCourseSectionListViewController *list = screen.sectionListVC();
        // Selecting the row of section 0 is what opens the video screen for that chapter.
        list->didSelectRow(list->tableView(), {0, row});
        QPointer<VideoViewController> vc;
        // Waits until the video screen exists and is presented, then until the scripted player has
        // been asked to play once.
        QTRY_VERIFY_WITH_TIMEOUT(
            (vc = screen.vc()->video()) && vc->presentingViewController(), TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            ScriptedVideoPlayer::last() && ScriptedVideoPlayer::last()->plays == 1,
            TestWaits::kTryMs);
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        // The player reports buffering before playing, in the order the screen would see from a
        // real player.
        player->report(VideoPlayer::State::Buffering);
        player->report(VideoPlayer::State::Playing);
        player->reportTime(1500, 600'000);
        // For 61 seconds this reports 61700 ms; the later upload test expects study_location 61,
        // so the extra 700 ms must not change the stored whole seconds.
        player->reportTime(seconds * 1000 + 700);
        // The position is checked only after leaving through the back button, which is what the
        // progress tests build on.
        vc->topBarView()->backButton()->click();
        // The screen may be destroyed (vc null) or only dismissed; either one counts as gone.
        QTRY_VERIFY_WITH_TIMEOUT(!vc || !vc->presentingViewController(), TestWaits::kTryMs);
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        // Registration lets ScreenRegistry::instantiate find the detail screen by name in open.
        registerLearningScreens();
    }

    void init()
    {
        // Clearing the disk cache keeps a course cached by an earlier test from showing in this
        // one.
        DiskCache::shared().removeAll();
        m_server = std::make_unique<TestServer>();
        // Saves succeed by default; tests that need refused uploads override this reply.
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":0})");
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // With the permission removed, each test starts out being asked about mobile data.
        AppDirs::settings()->remove(u"kAllowMobileNetworkDownload"_s);
        m_network = new FakeReachability;
        Services::setReachability(std::unique_ptr<Reachability>(m_network));
        m_phone = std::make_unique<Phone>(new ViewController);
    }

    void cleanup()
    {
        m_phone.reset();
        ProgressHUD::dismiss();
        // Each alert is answered with button 0 until none is left, so no modal alert outlives its
        // test.
        while (AlertView::current())
            AlertView::current()->pressButton(0);
        Services::reset();
        ScriptedVideoPlayer::uninstall();
        m_server.reset();
        // Restores the real clock after tests that switched it to a manual one.
        Clock::setReal();
        QDStudyManager::resetShared();
        ApiHooks::reset();
    }

    void cachedCourseShowsAtOnceAndHeaderFollowsTheServer()
    {
        const QJsonObject json
            = courseJson(u"c1"_s, {chapter(u"c1"_s, 1, u"completed"_s), chapter(u"c1"_s, 2)});
        // Cached under QDCourseInfo_ plus the id, the key the screen reads when it opens.
        DiskCacheHelper::setObject(
            course(u"c1"_s, json[u"chapters"_s].toArray()), u"QDCourseInfo_c1"_s);
        // The server refuses, so only the cache can supply the chapters.
        m_server->setJson(u"/api/course_info"_s, R"({"ret":1,"msg":"课程不存在"})");
        auto screen = open(u"c1"_s);
        // Chapters from the cache at once, no indicator, and a failure leaves them quietly.
        QCOMPARE(screen->sectionListVC()->chapters().size(), 2);
        QVERIFY(!ProgressHUD::isShowing());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, TestWaits::kTryMs);
        QTest::qWait(20);
        QVERIFY(!ProgressHUD::isShowing());
        // The header is filled only from the server's reply, so after the refusal it stays empty
        // despite the cache.
        QVERIFY(screen->nameLabel()->text().isEmpty());

        reply(json);
        // loadData asks the server again, now with the successful reply.
        screen->loadData();
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->nameLabel()->text(), u"安全生产基础"_s, TestWaits::kTryMs);
        QCOMPARE(screen->teacherLable()->text(), u"讲师:李明"_s);
        QCOMPARE(screen->timeLabel()->text(), u"总时长:30分钟"_s);
        // One of two chapters completed gives 50%.
        QCOMPARE(screen->progressLabel()->text(), u"学习进度:50% 已学完1讲"_s);
        // The percentage is also stored in the disk cache as the text 50, under
        // courseStudyProgress_ plus the id.
        QCOMPARE(DiskCache::shared().value(u"courseStudyProgress_c1"_s), QByteArray("50"));
    }

    // What a player that never closed left in its checkpoint reaches the store when the course
    // opens, and then wins over the server's older position.
    void checkpointIsReplayed()
    {
        auto internal = QSharedPointer<XUser>::create();
        internal->id = u"8"_s;
        internal->login_name = u"zhang"_s;
        ApiHooks::current().internalUser = [internal] { return internal; };
        QDStudyManager::resetShared();
        // The checkpoint holds 61 for chapter c1-1; the course reply below carries no progress of
        // its own.
        QVERIFY(PlayCheckpoint::write(61, u"c1"_s, u"c1-1"_s, 600));
        reply(courseJson(u"c1"_s, {chapter(u"c1"_s, 1), chapter(u"c1"_s, 2)}));
        auto screen = open(u"c1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->nameLabel()->text(), u"安全生产基础"_s, TestWaits::kTryMs);
        QDStudyManager *store = QDStudyManager::sharedInstance();
        // The store has 61 once the course is open, and the lesson counts as incomplete.
        QCOMPARE(
            QDStudyManager::locationOf(store->studyProgressForCourseId(u"c1"_s, u"c1-1"_s)), 61.0f);
        QCOMPARE(store->studyProgressForCourseId(u"c1"_s, u"c1-1"_s).value(u"lesson_status"_s),
            u"incomplete"_s);
        // The screen is closed before the store is reset, in the same order as cleanup.
        m_phone.reset();
        QDStudyManager::resetShared();
        ApiHooks::reset();
    }

    void failureWithoutCacheEndsTheIndicator()
    {
        // Without a cache the screen shows the HUD at once, then the server's msg as an error.
        m_server->setJson(u"/api/course_info"_s, R"({"ret":1,"msg":"课程不存在"})");
        auto screen = open(u"c9"_s);
        QVERIFY(ProgressHUD::isShowing());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"课程不存在"_s, TestWaits::kTryMs);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
    }

    void progressLine_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("allowChapters");
        QTest::addColumn<QString>("line");
        QTest::newRow("first of three")
            << QStringList {u"completed"_s, {}, {}} << true << u"学习进度:33% 已学完1讲"_s;
        QTest::newRow("last of three")
            << QStringList {{}, {}, u"completed"_s} << true << u"学习进度:34% 已学完1讲"_s;
        QTest::newRow("chapters not allowed")
            << QStringList {u"completed"_s, {}, {}} << false << u"学习进度:0% 已学完0讲"_s;
    }

    void progressLine()
    {
        QFETCH(QStringList, statuses);
        QFETCH(bool, allowChapters);
        QFETCH(QString, line);
        QJsonArray chapters;
        for (int i = 0; i < statuses.size(); ++i)
            chapters << chapter(u"c2"_s, i + 1, statuses[i]);
        reply(courseJson(u"c2"_s, chapters));
        auto screen = open(u"c2"_s, allowChapters);
        QTRY_COMPARE_WITH_TIMEOUT(screen->progressLabel()->text(), line, TestWaits::kTryMs);
    }

    void pagesAndSegmentStayInStep()
    {
        reply(courseJson(u"c3"_s, {chapter(u"c3"_s, 1)}));
        auto screen = open(u"c3"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        PagingScrollView *pages = screen->contentView();
        const int w = pages->width();

        // A swipe to the description selects its segment and builds the page.
        QWidget *list = screen->sectionListVC();
        // The swipe starts at (300, 100) inside the list, mapped into window coordinates.
        const QPoint from = list->mapTo(&m_phone->window, QPoint(300, 100));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove,
                 QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            // The press is at the start point, and both moves and the release are 150 px to the
            // left, a leftward swipe toward the next page.
            const QPoint at = type == QEvent::MouseButtonPress ? from : from - QPoint(150, 0);
            const QPoint global = m_phone->window.mapToGlobal(at);
            // A move has no button of its own but holds LeftButton; a release reports LeftButton
            // with none held.
            QMouseEvent e(type, list->mapFromGlobal(global), global,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            // The events are sent straight to the list, so the swipe is handled before sendEvent
            // returns.
            QApplication::sendEvent(list, &e);
        }
        // An offset of one page width means the second page, the description, is on show.
        QCOMPARE(pages->contentOffsetX(), qreal(w));
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 1);
        QVERIFY(screen->detailView());
        QVERIFY(screen->courseDescLabel()->isVisible());
        QCOMPARE(screen->courseDescLabel()->text(), u"讲解安全生产。"_s);

        // A tap on the teacher segment scrolls to the third page.
        SegmentedControl *segment = screen->segment();
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->segmentRect(2).center());
        // Two page widths means the third page.
        QCOMPARE(pages->contentOffsetX(), qreal(2 * w));
        // The pages left go once the current event is done (one of them may be handling it).
        QTRY_VERIFY_WITH_TIMEOUT(!screen->sectionListVC(), TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->detailView(), TestWaits::kTryMs);
    }

    void mobileNetworkDownloadAsksOncePerTap()
    {
        // Its slide is a picture of the test server, fetched when the download starts.
        QJsonObject one = chapter(u"c4"_s, 1, u"incomplete"_s);
        // The slide is a picture served by the test server, so the download can fetch it.
        const QString slide = m_server->origin() + u"/s/1.png"_s;
        one.insert(u"slides"_s, QJsonArray {slide});
        m_server->setReply(u"/s/1.png"_s, {200, "image/png", TestImages::png({8, 8}, Qt::red)});
        reply(courseJson(u"c4"_s, {one}));
        auto screen = open(u"c4"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        const auto chapterOne = screen->courseInfo()->chapters.first();
        // Mobile data is set before the tap, so the tap has to ask.
        m_network->setStatus(Reachability::Status::ReachableViaWWAN);

        // The chapter list calls the screen with the row to start a download.
        auto *list = screen->sectionListVC();
        // The tap passes the row's download button, as the chapter list would.
        list->DownloadStat(list->findChild<_DownloadButton *>());
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(), u"当前网络为2G/3G/4G，是否确定开启允许下载!"_s);
        // A later change of network does not ask again.
        m_network->setStatus(Reachability::Status::ReachableViaWiFi);
        m_network->setStatus(Reachability::Status::ReachableViaWWAN);
        QTest::qWait(10);
        // After the network flipped twice, this is still the one alert from the tap.
        AlertView *alert = AlertView::current();
        // Button 1 confirms, which both stores the permission and starts the download.
        alert->pressButton(1);
        QVERIFY(!AlertView::current());
        // The permission was removed in init, so being true here shows the confirmation stored it.
        QVERIFY(QDCourseDetailViewController::allowsMobileNetworkDownload());
        XDownloadManager *manager = XDownloadManager::sharedInstance();
        QCOMPARE(downloadItems(*manager).size(), 1);
        QCOMPARE(downloadItems(*manager).first().courseId, u"c4"_s);
        // Under the key the slide pages look their pictures up by, in memory and on disk.
        WebImageLoader *images = WebImageLoader::shared();
        const QString key = SlideImageUrl::cacheKey(slide);
        QTRY_VERIFY_WITH_TIMEOUT(images->diskCache().contains(key), TestWaits::kTryMs);
        QCOMPARE(images->memoryCache().image(key).image.pixelColor(0, 0), QColor(Qt::red));
        // Removing the chapter keeps the shared download manager from carrying it into later
        // tests.
        removeChapter(*manager, chapterFields(*chapterOne));
    }

    // A download tap takes the network's first determined answer: none says so, an undetermined
    // one waits for the next (and is taken as mobile data when none comes).
    void downloadTapAnswers_data()
    {
        using S = Reachability::Status;
        QTest::addColumn<QList<S>>("answers");
        QTest::addColumn<bool>("waitsOut");
        QTest::addColumn<QString>("hud");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("starts");
        // No network: the HUD says so, with no alert and no download.
        QTest::newRow("no network")
            << QList<S> {S::NotReachable} << false << u"无可用网络"_s << false << false;
        // Undetermined, then Wi-Fi: the tap waits for the next answer and starts without asking.
        QTest::newRow("undetermined, then Wi-Fi")
            << QList<S> {S::Unknown, S::ReachableViaWiFi} << false << QString() << false << true;
        QTest::newRow("undetermined, then no network")
            << QList<S> {S::Unknown, S::NotReachable} << false << u"无可用网络"_s << false << false;
        // Undetermined for good: once kUndeterminedWait has passed it counts as mobile data, so
        // the alert asks and nothing starts before it is answered.
        QTest::newRow("undetermined for good")
            << QList<S> {S::Unknown} << true << QString() << true << false;
    }
    void downloadTapAnswers()
    {
        QFETCH(QList<Reachability::Status>, answers);
        QFETCH(bool, waitsOut);
        QFETCH(QString, hud);
        QFETCH(bool, asks);
        QFETCH(bool, starts);
        reply(courseJson(u"c6"_s, {chapter(u"c6"_s, 1)}));
        auto screen = open(u"c6"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        m_network->setStatus(answers.first());
        if (waitsOut)
            Clock::setManual(QDateTime::currentDateTime());
        auto *list = screen->sectionListVC();
        list->DownloadStat(list->findChild<_DownloadButton *>());
        // The 10 ms let the tap's queued work run before the next status is reported.
        QTest::qWait(10);
        for (qsizetype i = 1; i < answers.size(); ++i)
            m_network->setStatus(answers[i]);
        if (waitsOut) {
            QVERIFY(!AlertView::current());
            // The alert is checked to be absent before advancing, so it can only come from the
            // wait ending.
            Clock::advance(DownloadNetworkGate::kUndeterminedWait);
        }
        XDownloadManager *manager = XDownloadManager::sharedInstance();
        QCOMPARE(ProgressHUD::isShowing() ? ProgressHUD::status() : QString(), hud);
        QCOMPARE(AlertView::current() != nullptr, asks);
        const auto &items = downloadItems(*manager);
        // Only items of course c6 are counted, since the shared manager may still hold items from
        // other tests.
        QCOMPARE(std::count_if(items.cbegin(), items.cend(),
                     [](const QDDownloadItem &item) { return item.courseId == u"c6"_s; }),
            starts ? 1 : 0);
        removeChapter(*manager, chapterFields(*screen->courseInfo()->chapters.first()));
        downloadList(*manager).clear();
    }

    // Resuming a paused chapter asks about mobile data as starting does, and fetches its slides
    // under the key the slide page looks them up by, also for a Chinese file name.
    void resumingAsksAboutMobileDataAndFetchesSlides()
    {
        QJsonObject one = chapter(u"c7"_s, 1, u"incomplete"_s);
        // A file name with Chinese text and a space checks the encoding of the slide's address.
        const QString slide = m_server->origin() + u"/s/安全 第1页.png"_s;
        one.insert(u"slides"_s, QJsonArray {slide});
        m_server->setReply(
            u"/s/安全 第1页.png"_s, {200, "image/png", TestImages::png({8, 8}, Qt::blue)});
        reply(courseJson(u"c7"_s, {one}));
        auto screen = open(u"c7"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        const auto chapterOne = screen->courseInfo()->chapters.first();
        XDownloadManager *manager = XDownloadManager::sharedInstance();
        placeDownload(chapterOne->video, XDownloadStatePaused);
        // A list entry for the chapter, so the row shows the paused download once fillData reloads
        // the rows.
        downloadList(*manager).add(chapterFields(*chapterOne), u"c7"_s, u"安全生产基础"_s, {});
        m_network->setStatus(Reachability::Status::ReachableViaWWAN);

        auto *list = screen->sectionListVC();
        list->fillData();
        list->DownloadStat(list->findChild<_DownloadButton *>());
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(), u"当前网络为2G/3G/4G，是否确定开启允许下载!"_s);
        // Nothing resumed before the answer; "确定" resumes (its progress starts over at 0).
        QCOMPARE(manager->progressForUrl(chapterOne->video), std::optional<double>(0.4));
        AlertView::current()->pressButton(1);
        QVERIFY(QDCourseDetailViewController::allowsMobileNetworkDownload());
        QCOMPARE(manager->progressForUrl(chapterOne->video), std::optional<double>(0.0));

        // The slide page asks for the picture by its encoded address.
        const QUrl address
            = WebViewUrRLProtocol::canonicalRequestForRequest(QUrl(SlideImageUrl::forEntry(slide)));
        QVERIFY(address.isValid());
        const QString key = WebViewUrRLProtocol::cacheUniqKey(address);
        // For this name the two keys differ, so finding the picture under the page's key shows
        // that the download stored it where the page looks.
        QVERIFY(key != SlideImageUrl::cacheKey(slide));
        WebImageLoader *images = WebImageLoader::shared();
        QTRY_VERIFY_WITH_TIMEOUT(images->diskCache().contains(key), TestWaits::kTryMs);
        QCOMPARE(images->memoryCache().image(key).image.pixelColor(0, 0), QColor(Qt::blue));
        removeChapter(*manager, chapterFields(*chapterOne));
        removeDownload(chapterOne->video);
        downloadList(*manager).clear();
    }

    // The rows and the progress line count what was played here and not yet taken by the
    // server, merged with the server's progress; a chapter the server completed stays so.
    void localProgressShowsWithTheServers()
    {
        auto internal = QSharedPointer<XUser>::create();
        internal->id = u"8"_s;
        internal->login_name = u"zhang"_s;
        ApiHooks::current().internalUser = [internal] { return internal; };
        // Uploads are refused, so the local positions below stay unsent.
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":1,"msg":"稍后再试"})");
        QDStudyManager::resetShared();
        QDStudyManager *store = QDStudyManager::sharedInstance();
        store->studyProgressForChapterDuration(u"00:10:00"_s);
        // 600 s completes chapter one, 300 s is half of chapter two, and 30 s goes into chapter
        // three, which the server has already completed.
        store->saveStudyProgress(600, u"c8"_s, u"c8-1"_s);
        store->saveStudyProgress(300, u"c8"_s, u"c8-2"_s);
        store->saveStudyProgress(30, u"c8"_s, u"c8-3"_s);
        // Each of the three saves reaches the server once and is refused.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 3, TestWaits::kTryMs);

        QJsonObject third = chapter(u"c8"_s, 3, u"completed"_s);
        // The server sends chapter three as completed at location 0; the local 30 must not undo
        // that.
        third.insert(
            u"study_progress"_s, QJsonObject {{u"location"_s, 0}, {u"status"_s, u"completed"_s}});
        reply(courseJson(u"c8"_s, {chapter(u"c8"_s, 1), chapter(u"c8"_s, 2), third}));
        auto screen = open(u"c8"_s);
        // Weights 33, 33, 34: 33 + 16 (half of the second) + 34.
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->progressLabel()->text(), u"学习进度:83% 已学完2讲"_s, TestWaits::kTryMs);
        const auto chapters = screen->sectionListVC()->chapters();
        QCOMPARE(chapters[0]->studyProgressObject().value(u"status"_s).toString(), u"completed"_s);
        QCOMPARE(chapters[1]->studyProgressObject().value(u"status"_s).toString(), u"incomplete"_s);
        QCOMPARE(chapters[1]->studyProgressObject().value(u"location"_s).toDouble(), 300.0);
        QCOMPARE(chapters[2]->studyProgressObject().value(u"status"_s).toString(), u"completed"_s);
        // The course the player merges with keeps what the server sent: a local value read
        // back there as the server's would let the store drop its record unsent.
        const auto served = screen->vc()->courseInfo();
        QCOMPARE(served, screen->courseInfo());
        // The course the player merges with keeps chapter two's progress undefined, as the server
        // sent it.
        QVERIFY(served->chapters[1]->study_progress.isUndefined());
        QCOMPARE(served->chapters[2]->studyProgressObject().value(u"location"_s).toInt(), 0);
    }

    // Offline, a course seen before shows what was played here in its row and progress line.
    void offlineReopenShowsLocalProgress()
    {
        signIn();
        // The server setting points at an address this test expects to be unreachable, so the
        // course can only come from the cache and uploads fail.
        AppDirs::settings()->setValue(u"servers/main"_s, u"http://127.0.0.1:1/"_s);
        QDStudyManager::sharedInstance()->saveStudyProgress(61, u"c10"_s, u"c10-1"_s);
        const QJsonArray chapters {chapter(u"c10"_s, 1), chapter(u"c10"_s, 2)};
        DiskCacheHelper::setObject(course(u"c10"_s, chapters), u"QDCourseInfo_c10"_s);
        auto screen = open(u"c10"_s);
        // Two chapters weighing 50 each: 61 of the first one's 600 s give 5.
        QCOMPARE(screen->progressLabel()->text(), u"学习进度:5% 已学完0讲"_s);
        QDCourseSectionListViewController *list = screen->sectionListVC();
        // The row's cell is built after open returns, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(list->tableView()->cellForRow({0, 0}), TestWaits::kTryMs);
        auto *row = qobject_cast<_QDCourseSectionCell *>(list->tableView()->cellForRow({0, 0}));
        QVERIFY(row->statusLabel()->isVisible());
        QCOMPARE(row->statusLabel()->text(), u"学习中"_s);
    }

    // Two downloaded chapters played one after the other while the server takes no upload:
    // the first one's position waits and reaches the server once the network is back.
    void positionPlayedOfflineReachesTheServerLater()
    {
        signIn();
        ScriptedVideoPlayer::install();
        const QJsonArray chapters {chapter(u"c11"_s, 1), chapter(u"c11"_s, 2)};
        const auto info = course(u"c11"_s, chapters);
        for (const auto &c : std::as_const(info->chapters))
            placeDownload(c->video, XDownloadStateFinished);
        reply(courseJson(u"c11"_s, chapters));
        auto screen = open(u"c11"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        // The network is off and uploads are refused from here on.
        m_network->setStatus(Reachability::Status::NotReachable);
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":1,"msg":"网络不可用"})");

        playAndLeave(*screen, 0, 61);
        // 61 of the first chapter's 600 s, at a weight of 50, gives 5%.
        QCOMPARE(screen->progressLabel()->text(), u"学习进度:5% 已学完0讲"_s);
        playAndLeave(*screen, 1, 30);
        // The refusals have been handled: only then does the manager watch for the network.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDStudyManager::sharedInstance()->uploadsOnTheirWay(), 0, TestWaits::kTryMs);

        // The request log is cleared, so the check below sees only what was sent after the network
        // came back.
        m_server->clearRequests();
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":0})");
        m_network->setStatus(Reachability::Status::ReachableViaWiFi);
        // The list of unsent progress keys empties once the server accepts the waiting uploads.
        QTRY_COMPARE_WITH_TIMEOUT(QDStudyManager::sharedInstance()->needSynProgressKeyList(),
            QStringList(), TestWaits::kTryMs);
        const auto &sent = m_server->requests();
        // At least one request carries the first chapter's 61, the position played while offline.
        QVERIFY(std::any_of(sent.cbegin(), sent.cend(), [](const auto &request) {
            return request.form.value(u"chapter_id"_s) == u"c11-1"_s
                && request.form.value(u"study_location"_s) == u"61"_s;
        }));
        for (const auto &c : std::as_const(info->chapters))
            removeDownload(c->video);
    }

    void previewMissing()
    {
        reply(courseJson(u"c5"_s, {chapter(u"c5"_s, 1)}));
        auto screen = open(u"c5"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->nameLabel()->text().isEmpty(), TestWaits::kTryMs);
        // The fixture chapter has no preview, so tapping preview shows an alert instead of
        // playing.
        screen->onTapPreviewPlay();
        QVERIFY(AlertView::current());
        QCOMPARE(AlertView::current()->message(), u"暂无预览"_s);
    }
};

QTEST_MAIN(TestCourseDetail)
#include "tst_qdcoursedetail.moc"
