/*
 * Tests the chapter video player end to end against a scripted player, a fake clock, a fake
 * network status and a local HTTP server. Each test opens a VideoViewController through open(),
 * drives it by making the scripted player report states and times, and checks what lands in the
 * study store, the play checkpoint, the server's save requests and the screen. init() installs
 * fresh fakes and a new phone window before every test, and cleanup() takes them down again in a
 * fixed order. Data-driven tests spell out the numeric rules: where playback resumes, when a
 * chapter counts as completed, and how far the slider may seek.
 */
#include "api/hooks.h"
#include "api/model/course.h"
#include "api/model/xuser.h"
#include "kit/model/sxmodel.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/play/fullscreenwindow.h"
#include "learning/play/playerbars.h"
#include "learning/play/playviewcontroller.h"
#include "learning/play/qdvideologinview.h"
#include "learning/play/videoviewcontroller.h"
#include "learning/slides/pptview.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/video/videoview.h"
#include "shell/widgets/xbutton.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/scriptedvideoplayer.h"
#include "support/learnerclick.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using State = VideoPlayer::State;

namespace {

// A ten-minute chapter "h1" of course "c1" with the server progress `progress` (JSON or empty).
QSharedPointer<QDCourseInfo> course(
    const QByteArray &progress = {}, const QString &duration = u"00:10:00"_s)
{
    // The chapter JSON is built as text so a test can give a duration that is not HH:MM:SS and can
    // leave out "study_progress" entirely instead of sending an empty value.
    QByteArray chapter = R"({"id":"h1","course_id":"c1","title":"第一章","duration":")"
        + duration.toUtf8() + R"(","video":"http://127.0.0.1:1/v/h1.mp4")";
    // An empty `progress` omits the key, which is how the tests model a chapter the server has no
    // progress for.
    if (!progress.isEmpty())
        chapter += R"(,"study_progress":)" + progress;
    chapter += '}';
    // The course wraps exactly one chapter, so info->chapters.first() is always h1.
    return SXModel::fillObj<QDCourseInfo>(
        QJsonDocument::fromJson(R"({"id":"c1","name":"安全生产","chapters":[)" + chapter + "]}")
            .object());
}

} // namespace

// Each private slot is one Qt Test case, and the `_data` slots supply the rows for the case of the
// same name. init() and cleanup() run around every row.
class TestVideoViewController final : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_dir; // one for the run: the download manager keeps its folder
    // Recreated for each test so that the request counts and last() seen by one test never include
    // requests made by another.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<PhoneWindow> m_window;
    // Owned by Services after init() hands it over; this raw pointer is kept only so tests can
    // change the reported network status.
    FakeReachability *m_network = nullptr;
    // Path of a file written once in initTestCase(); the scripted player never decodes it, so its
    // bytes do not matter.
    QString m_clip;
    // Counts the player's refresh callbacks. Reset in init(), and several tests read it as the
    // number of saves that were merged.
    int m_refreshes = 0;

    QDStudyManager *store() { return QDStudyManager::sharedInstance(); }
    // Returns the most recently created scripted player, which is the one the latest open() or
    // launcher call started.
    ScriptedVideoPlayer *player() { return ScriptedVideoPlayer::last(); }
    ViewController *root() { return m_window->rootViewController(); }

    // Presents a player for chapter h1 (or a preview without `info`) and waits for it to play.
    QPointer<VideoViewController> open(const QSharedPointer<QDCourseInfo> &info, QUrl source = {})
    {
        // Returned as a QPointer, so it becomes null once the controller is deleted. Tests check
        // `!vc` to tell that leaving really destroyed the screen.
        auto *vc = new VideoViewController;
        vc->setRefreshBlock([this] { ++m_refreshes; });
        // Without an explicit source the local dummy clip plays. The probe tests pass a server URL
        // instead.
        vc->playMediaFromURL(source.isEmpty() ? QUrl::fromLocalFile(m_clip) : source);
        // A null info gives a preview with no chapter; previewSavesNothing depends on this.
        vc->videoChapter(
            info ? info->chapters.first() : QSharedPointer<QDChapter>(), u"c1"_s, info);
        root()->presentViewController(vc, false);
        return vc;
    }
    void started(State first = State::Buffering)
    {
        // Waits until the controller has asked the player to play once, then reports a start
        // sequence. Tests that read `plays` afterwards count from this first call.
        QTRY_COMPARE_WITH_TIMEOUT(player()->plays, 1, TestWaits::kTryMs);
        // Buffering first by default, because the bars fade only after buffering (see
        // barsToggleAndFollowSlides).
        player()->report(first);
        player()->report(State::Playing);
    }
    QDStudyManager::Record progress()
    {
        // The stored record for course c1, chapter h1. Tests read its "lesson_status" and pass it
        // to locationOf() for the saved second.
        return store()->studyProgressForCourseId(u"c1"_s, u"h1"_s);
    }

private slots:
    void initTestCase()
    {
        // Animations are off, so alpha and visibility change at once and can be compared right
        // after each step.
        Animations::setEnabled(false);
        m_clip = m_dir.path() + u"/clip.mp4"_s;
        QFile clip(m_clip);
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write("not decoded by the scripted player");
    }

    void init()
    {
        DiskCache::shared().removeAll();
        // Time is manual from here on. Every timer-driven step in the tests (fades, checkpoints,
        // the automatic leave) moves only through Clock::advance.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_server = std::make_unique<TestServer>();
        // Each save request is answered with success, so uploads never fail unless a test changes
        // the reply.
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":0})");
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        auto internal = QSharedPointer<XUser>::create();
        internal->id = u"8"_s;
        internal->login_name = u"zhang"_s;
        // Progress is stored and uploaded on behalf of this user. The lambda keeps the same shared
        // object alive for the whole test.
        ApiHooks::current().internalUser = [internal] { return internal; };
        // Reset here and in cleanup() so that progress saved in one test never becomes another
        // test's stored position.
        QDStudyManager::resetShared();
        ScriptedVideoPlayer::install();
        m_network = new FakeReachability;
        // Services takes ownership through the unique_ptr, and Services::reset() in cleanup() ends
        // its life. m_network is not deleted here.
        Services::setReachability(std::unique_ptr<Reachability>(m_network));
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(new ViewController);
        m_window->makeKeyAndVisible();
        m_refreshes = 0;
    }

    void cleanup()
    {
        // The window goes first, so a player still on screen is closed and saves while the study
        // manager, the services and the server are still in place.
        // closingTheWindowKeepsThePosition shows that closing the window does save.
        m_window.reset();
        ProgressHUD::dismiss();
        ScriptedVideoPlayer::uninstall();
        Services::reset();
        QDStudyManager::resetShared();
        ApiHooks::reset();
        m_server.reset();
        Clock::setReal();
    }

    void startPosition_data()
    {
        // Seconds already stored for h1 before the player opens. Zero stores nothing.
        QTest::addColumn<double>("saved");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<qint64>("media"); // the media's own length, ms (-1 unknown)
        // The positions, in seconds, that the controller asks the player to jump to at start. An
        // empty list means it starts from 0 with no jump.
        QTest::addColumn<QList<int>>("jumps");
        // 125.6 s stored gives a jump to 125: the start is cut down to a whole second.
        QTest::newRow("resumes at the whole second")
            << 125.6 << u"00:10:00"_s << qint64(-1) << QList<int> {125};
        // Stored at the very end of a 600 s chapter, the jump lands 30 s earlier, at 570, so the
        // last part plays again.
        QTest::newRow("at the end: 30 s before it")
            << 600.0 << u"00:10:00"_s << qint64(-1) << QList<int> {570};
        // A stored 700 s is past the 600 s length and is treated like the end: 570.
        QTest::newRow("past the end") << 700.0 << u"00:10:00"_s << qint64(-1) << QList<int> {570};
        // For a 20 s chapter, 30 s before the end would fall below zero, and the test expects no
        // jump at all.
        QTest::newRow("short clip at its end: from 0")
            << 20.0 << u"00:00:20"_s << qint64(-1) << QList<int> {};
        QTest::newRow("never played") << 0.0 << u"00:10:00"_s << qint64(-1) << QList<int> {};
        // A length that does not read as HH:MM:SS: the media's own length stands in.
        QTest::newRow("unreadable length: resumes")
            << 125.6 << u"10分钟"_s << qint64(600'000) << QList<int> {125};
        // "10:00" has only two fields and does not count as readable. The media is 300 s, so 400 s
        // stored lands at 300 - 30 = 270.
        QTest::newRow("unreadable length: at the media's end")
            << 400.0 << u"10:00"_s << qint64(300'000) << QList<int> {270};
    }

    void startPosition()
    {
        QFETCH(double, saved);
        QFETCH(QString, duration);
        QFETCH(qint64, media);
        QFETCH(QList<int>, jumps);
        if (saved > 0)
            store()->saveStudyProgress(saved, u"c1"_s, u"h1"_s);
        auto vc = open(course({}, duration));
        // The media length is reported before playback starts so the start logic can use it when
        // the declared length is unreadable.
        if (media > 0)
            player()->reportTime(0, media);
        started();
        QCOMPARE(player()->jumps, jumps);
        // The start runs once: later reports do not jump again.
        player()->report(State::Buffering);
        player()->report(State::Playing);
        QCOMPARE(player()->jumps, jumps);
    }

    // A report in a new whole second stores that second, uploads it and runs the refresh once.
    // Later reports within the same second do nothing more until completion.
    void savesAtFirstAndLastSecond()
    {
        auto vc = open(course());
        started();
        // 1.2 s floors to second 1, so both the stored location and the uploaded "study_location"
        // are 1.
        player()->reportTime(1200, 600'000);
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), u"incomplete"_s);
        QCOMPARE(QDStudyManager::locationOf(progress()), 1.0f);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), u"1"_s);
        QCOMPARE(m_refreshes, 1);
        // Further reports in that second neither save nor merge again.
        player()->reportTime(1500);
        player()->reportTime(1900);
        QCOMPARE(m_refreshes, 1);
        // The time label shows the played second (1.9 s gives 00:01), and the remaining label
        // shows 600 - 1.9 = 598.1 s as -09:58.
        QCOMPARE(vc->findChild<PlayerBottomBar *>()->timeLabel()->text(), u"00:01"_s);
        QCOMPARE(vc->findChild<PlayerBottomBar *>()->remainingLabel()->text(), u"-09:58"_s);

        // A report that passes the length (no report fell on its last second) completes it.
        player()->reportTime(599'000);
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), u"incomplete"_s);
        player()->reportTime(601'000);
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), u"completed"_s);
        QCOMPARE(QDStudyManager::locationOf(progress()), 601.0f);
        QCOMPARE(m_refreshes, 2);
    }

    void endOfMediaCompletesChapter()
    {
        // The file is a little shorter than the chapter's declared length (within 2 %).
        auto vc = open(course());
        started();
        // The media ends at 590.5 s, 9.5 s short of 600 s. That is inside 2 % of 600 s (12 s), so
        // the end of media completes the chapter.
        player()->reportTime(590'400, 590'500);
        player()->report(State::Ended);
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), u"completed"_s);
        // Two seconds later the player leaves by itself.
        QVERIFY(vc->presentingViewController());
        // The automatic leave is driven by the manual clock, so it happens only after this
        // advance. The QTRY covers the dismissal running on the event loop.
        Clock::advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(!vc || !vc->presentingViewController(), TestWaits::kTryMs);
    }

    // Playback that stops short of the end (a dropped stream, a truncated file) saves the
    // seconds played and says it failed; reaching the declared length, or the media's own end
    // when the media is the whole chapter (2 s or 2 % short at most), completes the chapter. The
    // end of a media far shorter keeps the seconds played. Either end leaves by itself.
    void endOfPlayback_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<qint64>("media");
        QTest::addColumn<qint64>("endedAt");
        QTest::addColumn<QString>("status");
        // The expected stored second. It is floored from the last time reported, or set to the
        // declared length when the end completes the chapter.
        QTest::addColumn<float>("location");
        // Whether the controller reports a failure: true only for an end well before the media's
        // own length.
        QTest::addColumn<bool>("fails");
        QTest::newRow("stream dropped at 30 s")
            << u"00:10:00"_s << qint64(600'000) << qint64(30'400) << u"incomplete"_s << 30.0f
            << true;
        // 598.6 s is within 2 s of the media's 600 s end, so this is a normal end and the chapter
        // completes at the declared 600.
        QTest::newRow("media ends just short of its own length")
            << u"00:10:00"_s << qint64(600'000) << qint64(598'600) << u"completed"_s << 600.0f
            << false;
        // The media runs on past 600 s. Reaching the declared length completes the chapter, and
        // the stored location is 600, not 600.2.
        QTest::newRow("longer media past the declared length")
            << u"00:10:00"_s << qint64(650'000) << qint64(600'200) << u"completed"_s << 600.0f
            << false;
        // With no readable length, the media's 300 s serves as the length: ending at 299.5 s
        // completes at 300.
        QTest::newRow("unreadable length: the media's end")
            << u"10分钟"_s << qint64(300'000) << qint64(299'500) << u"completed"_s << 300.0f
            << false;
        QTest::newRow("unreadable length: dropped")
            << u"10分钟"_s << qint64(300'000) << qint64(30'000) << u"incomplete"_s << 30.0f << true;
        // A 4 s media ending normally is far shorter than 600 s. It keeps 4 s played, stays
        // incomplete, and does not count as a failure.
        QTest::newRow("4 s clip of a 10-minute chapter")
            << u"00:10:00"_s << qint64(4'000) << qint64(4'000) << u"incomplete"_s << 4.0f << false;
        // The two tolerance rows show that the larger of 2 s and 2 % applies. For 600 s, 2 % is 12
        // s, so 11 s short completes and 13 s short does not; that row keeps floor(586.9) = 586.
        QTest::newRow("media 11 s short of 10 minutes: within 2 %")
            << u"00:10:00"_s << qint64(589'000) << qint64(588'900) << u"completed"_s << 600.0f
            << false;
        QTest::newRow("media 13 s short of 10 minutes")
            << u"00:10:00"_s << qint64(587'000) << qint64(586'900) << u"incomplete"_s << 586.0f
            << false;
        // For 60 s, 2 % is only 1.2 s, so the 2 s margin applies: 1.9 s short completes and 2.1 s
        // short stays at floor(57.9) = 57.
        QTest::newRow("media 1.9 s short of a minute: within 2 s")
            << u"00:01:00"_s << qint64(58'100) << qint64(58'000) << u"completed"_s << 60.0f
            << false;
        QTest::newRow("media 2.1 s short of a minute")
            << u"00:01:00"_s << qint64(57'900) << qint64(57'900) << u"incomplete"_s << 57.0f
            << false;
    }

    void endOfPlayback()
    {
        QFETCH(QString, duration);
        QFETCH(qint64, media);
        QFETCH(qint64, endedAt);
        QFETCH(QString, status);
        QFETCH(float, location);
        QFETCH(bool, fails);
        auto vc = open(course({}, duration));
        started();
        // The first report also gives the media length, and a 1.5 s time keeps the first save
        // clear of the end being tested.
        player()->reportTime(1500, media);
        player()->reportTime(endedAt);
        player()->report(State::Ended);
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), status);
        QCOMPARE(QDStudyManager::locationOf(progress()), location);
        // Waits until the upload carries the final location. QString::number(600.0f) is "600",
        // which matches the form text.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->last().form.value(u"study_location"_s),
            QString::number(location), TestWaits::kTryMs);
        QCOMPARE(vc->hasFailed(), fails);
        Clock::advance(2s);
        // Lets any posted dismissal run. A failed screen must still be presented afterwards, while
        // a normal end must have gone away.
        QTest::qWait(10);
        if (fails) {
            QVERIFY(vc && vc->presentingViewController());
            QCOMPARE(vc->videoLoginView()->titleLable()->text(), u"视频播放失败了..."_s);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!vc || !vc->presentingViewController(), TestWaits::kTryMs);
        }
    }

    // A player error leaves the player on screen with the failure text and a working back
    // button, and keeps what played.
    void failureStaysWithItsText()
    {
        auto vc = open(course());
        started();
        player()->reportTime(45'300, 600'000);
        // Bars that have already faded must come back for a failure, as the alpha check below
        // shows.
        Clock::advance(4s); // the bars faded
        player()->report(State::Error);
        // 45.3 s played before the error is kept as 45.
        QCOMPARE(QDStudyManager::locationOf(progress()), 45.0f);
        Clock::advance(10s);
        QTest::qWait(10);
        QVERIFY(vc && vc->presentingViewController());
        QCOMPARE(vc->videoLoginView()->titleLable()->text(), u"视频播放失败了..."_s);
        QVERIFY(!vc->movie()->hasFrame());
        QCOMPARE(vc->topBarView()->alpha(), PlayerBar::kShownAlpha);
        // The back button still works while the failure text is shown, and leaving destroys the
        // controller.
        clickAsLearner(vc->topBarView()->backButton());
        QTRY_VERIFY_WITH_TIMEOUT(!vc, TestWaits::kTryMs);
    }

    // The test expects a checkpoint to be written when the played second has changed since the
    // last write, and not otherwise.
    void checkpointsEveryTwentySecondsWhenChanged()
    {
        auto vc = open(course());
        started();
        player()->reportTime(20'300, 600'000);
        // One second of clock runs the progress timer. 20.3 s is stored as 20.0 together with the
        // declared 600 s length.
        Clock::advance(1s);
        auto checkpoint = PlayCheckpoint::read();
        QVERIFY(checkpoint);
        QCOMPARE(checkpoint->saveProgress, 20.0);
        QCOMPARE(checkpoint->chapterId, u"h1"_s);
        QCOMPARE(checkpoint->duationTime, qint64(600));

        // Paused on that second: not written again (another chapter's write stays).
        PlayCheckpoint::write(300, u"c9"_s, u"x9"_s, 900);
        Clock::advance(3s);
        QCOMPARE(PlayCheckpoint::read()->chapterId, u"x9"_s);
        // A new second (40) makes the next tick write again.
        player()->reportTime(40'100);
        Clock::advance(1s);
        QCOMPARE(PlayCheckpoint::read()->saveProgress, 40.0);
    }

    void secondZeroKeepsAnotherChaptersCheckpoint()
    {
        PlayCheckpoint::write(300, u"c9"_s, u"x9"_s, 900);
        auto vc = open(course());
        started();
        // A chapter still at second 0 when left must not replace a checkpoint left by another
        // chapter.
        player()->reportTime(0, 600'000);
        Clock::advance(2s);
        vc->findChild<PlayerTopBar *>()->backButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!vc, TestWaits::kTryMs);
        QCOMPARE(PlayCheckpoint::read()->chapterId, u"x9"_s);
        QCOMPARE(PlayCheckpoint::read()->saveProgress, 300.0);
    }

    // Going back is always free; going ahead stops at the furthest point reached, the stored
    // position or what this opening played, whichever is later.
    void seekLimitIsTheFurthestPointReached_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<qint64>("media");
        QTest::addColumn<qint64>("playedTo");
        QTest::addColumn<QList<double>>("wanted");
        QTest::addColumn<QList<double>>("positions");
        // First opening, nothing stored: played 90 of 600 s gives a limit of 0.15. A drag to 0.1
        // goes through and a drag to 0.5 is clamped to 0.15.
        QTest::newRow("first opening") << 0.0 << u"00:10:00"_s << qint64(600'000) << qint64(90'000)
                                       << QList<double> {0.1, 0.5} << QList<double> {0.1, 0.15};
        // Played to 300 s beyond the stored 120 s, the limit is 300/600 = 0.5. A drag to 0.9 stops
        // there, and going back to 0.3 is free.
        QTest::newRow("played beyond the stored position")
            << 120.0 << u"00:10:00"_s << qint64(600'000) << qint64(300'000)
            << QList<double> {0.9, 0.3} << QList<double> {0.5, 0.3};
        // The stored 120 s is ahead of the 30 s played, so the limit is 120/600 = 0.2.
        QTest::newRow("stored position ahead of this play")
            << 120.0 << u"00:10:00"_s << qint64(600'000) << qint64(30'000) << QList<double> {0.9}
            << QList<double> {0.2};
        // "600秒" is unreadable, so the media's 600 s is the length: 0.9 is clamped to 0.2, and 0.1
        // is below the limit and passes unchanged.
        QTest::newRow("unreadable length: the media's")
            << 120.0 << u"600秒"_s << qint64(600'000) << qint64(30'000) << QList<double> {0.9, 0.1}
            << QList<double> {0.2, 0.1};
        // The fraction is of the media: 100 s of 326 s, not of the 300 s declared.
        QTest::newRow("media longer than declared")
            << 0.0 << u"00:05:00"_s << qint64(326'000) << qint64(100'000) << QList<double> {0.9}
            << QList<double> {100.0 / 326};
        // The fraction uses the 480 s media: 120/480 = 0.25.
        QTest::newRow("media shorter than declared")
            << 120.0 << u"00:10:00"_s << qint64(480'000) << qint64(30'000) << QList<double> {0.9}
            << QList<double> {0.25};
    }

    void seekLimitIsTheFurthestPointReached()
    {
        QFETCH(double, saved);
        QFETCH(QString, duration);
        QFETCH(qint64, media);
        QFETCH(qint64, playedTo);
        QFETCH(QList<double>, wanted);
        QFETCH(QList<double>, positions);
        if (saved > 0)
            store()->saveStudyProgress(saved, u"c1"_s, u"h1"_s);
        auto vc = open(course({}, duration));
        started();
        player()->reportTime(playedTo, media);
        PlayerSlider *slider = vc->findChild<PlayerSlider *>();
        for (const double fraction : wanted) {
            // The slider works in steps of PlayerSlider::kSteps, so a fraction is scaled to steps
            // before the move is emitted.
            slider->setValue(int(fraction * PlayerSlider::kSteps));
            emit slider->sliderMoved(slider->value());
            // Each move is followed by 300 ms of clock, so the position is set before the next
            // move. positionsSet collects the fractions sent to the player.
            Clock::advance(300ms);
        }
        QCOMPARE(player()->positionsSet, positions);
    }

    // Dragging to the end again and again, each time landing where the seek put the player,
    // never gets past the furthest point played, so never completes the chapter.
    void draggingNeverCompletes()
    {
        auto vc = open(course({}, u"00:05:00"_s));
        started();
        // The media is 340 s against 300 s declared. The limit is 100/340 of the media, which is
        // below the declared length, so clamped drags can never reach completion.
        constexpr qint64 media = 340'000; // longer than the 300 s declared
        player()->reportTime(1500, media);
        player()->reportTime(100'000);
        PlayerSlider *slider = vc->bottomBarView()->slider();
        for (int drag = 0; drag < 12; ++drag) {
            slider->setValue(PlayerSlider::kSteps);
            emit slider->sliderMoved(slider->value());
            Clock::advance(300ms);
            // Each drag reports back the time the clamped seek produced, imitating the player
            // arriving there.
            player()->reportTime(qRound64(player()->positionsSet.last() * double(media)));
        }
        QCOMPARE(progress().value(u"lesson_status"_s).toString(), u"incomplete"_s);
        // After twelve drags to the end the player is still at 100 s, the furthest point played.
        QCOMPARE(player()->time(), qint64(100'000));
    }

    void seekLimitOfUnfinishedChapter()
    {
        store()->saveStudyProgress(120, u"c1"_s, u"h1"_s);
        auto vc = open(course());
        started();
        PlayerSlider *slider = vc->findChild<PlayerSlider *>();
        for (const double wanted : {0.9, 0.1}) {
            slider->setValue(int(wanted * PlayerSlider::kSteps));
            emit slider->sliderMoved(slider->value());
            Clock::advance(300ms);
        }
        // 120 of 600 s stored gives a limit of 0.2. Going back to 0.1 is not limited.
        QCOMPARE(player()->positionsSet, (QList<double> {0.2, 0.1}));
    }

    void freeSeekInCompletedChapterSkipsOneReport()
    {
        // The store and the course both say the chapter is completed at 600, so the player starts
        // without a jump even at the end and seeks without a limit.
        store()->loadStudyProgress(u"c1"_s, course(R"({"location":600,"status":"completed"})"));
        auto vc = open(course(R"({"location":600,"status":"completed"})"));
        started();
        QVERIFY(player()->jumps.isEmpty());
        player()->reportTime(5000, 600'000);
        // A completed chapter runs no progress timer, so 25 s of clock leaves no checkpoint.
        Clock::advance(25s); // no progress timer: no checkpoint
        QVERIFY(!PlayCheckpoint::read());

        PlayerSlider *slider = vc->findChild<PlayerSlider *>();
        PlayerBottomBar *bar = vc->findChild<PlayerBottomBar *>();
        slider->setValue(900);
        emit slider->sliderMoved(900);
        Clock::advance(300ms);
        // 900 slider steps arrive as 0.9, unclamped, because a completed chapter has no limit.
        QCOMPARE(player()->positionsSet, QList<double> {0.9});
        // Exactly the next report is ignored: the button does not follow it.
        player()->pause();
        player()->report(State::Paused);
        QVERIFY(bar->playButton()->property("playing").toBool());
        player()->report(State::Paused);
        QVERIFY(!bar->playButton()->property("playing").toBool());
    }

    void leavingSavesAndReportsStatus()
    {
        QSharedPointer<QDChapter> reported;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(u"QDplayCourseChapterBackNotion"_s,
            &observer, [&reported](const NotificationCenter::Notification &n) {
                reported = n.userInfo.value(u"QDplayCourseChapterBackNotionChpater"_s)
                               .value<QSharedPointer<QDChapter>>();
            });
        // An accepted upload of the chapter removes its checkpoint: the server keeps its answers
        // until the checkpoint has been read, however fast the loopback is.
        m_server->holdReplies(u"/api/save_progress"_s);
        const auto info = course();
        auto vc = open(info);
        // The course screen recounts its progress line on the last refresh: the chapter list
        // must have taken the reported status by then.
        bool lastRefreshSawReport = false;
        // Replaces the refresh block set by open() so that each refresh also records whether the
        // back notification has already arrived. That notification must come before the last
        // refresh.
        vc->setRefreshBlock([this, &reported, &lastRefreshSawReport] {
            ++m_refreshes;
            lastRefreshSawReport = !reported.isNull();
        });
        started();
        player()->reportTime(1500, 600'000);
        // 61.7 s is left and stored as 61, both in the study store and in the checkpoint.
        player()->reportTime(61'700);
        QPointer<ScriptedVideoPlayer> playing = player();
        vc->findChild<PlayerTopBar *>()->backButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!vc, TestWaits::kTryMs);
        QVERIFY(!playing); // the player object went with the screen
        QCOMPARE(QDStudyManager::locationOf(progress()), 61.0f);
        QCOMPARE(PlayCheckpoint::read()->saveProgress, 61.0);
        QCOMPARE(reported, info->chapters.first());
        QCOMPARE(reported->localStatus, u"incomplete"_s);
        // At least two refreshes: one from the first stored second and one or more from leaving.
        QVERIFY(m_refreshes >= 2);
        QVERIFY(lastRefreshSawReport);
    }

    // The window closing or the application quitting under a playing chapter saves as leaving
    // does.
    void closingTheWindowKeepsThePosition_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("window closed") << false << false;
        QTest::newRow("window closed in full screen") << false << true;
        QTest::newRow("application quits") << true << false;
    }

    void closingTheWindowKeepsThePosition()
    {
        QFETCH(bool, quit);
        QFETCH(bool, fullScreen);
        auto vc = open(course());
        started();
        player()->reportTime(1500, 600'000);
        player()->reportTime(61'700);
        // Full screen moves the video into another window, and closing the phone window must still
        // save from there.
        if (fullScreen)
            vc->enterFullScreen();
        if (quit)
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        else
            m_window.reset();
        QCOMPARE(QDStudyManager::locationOf(progress()), 61.0f);
        QCOMPARE(PlayCheckpoint::read()->saveProgress, 61.0);
    }

    // The checkpoint outlives a day: the course screen may only come back much later.
    void checkpointDoesNotExpire()
    {
        QVERIFY(PlayCheckpoint::write(61, u"c1"_s, u"h1"_s, 600));
        // Thirty days of manual clock. The checkpoint must still be there afterwards.
        Clock::advance(std::chrono::hours(24 * 30));
        QVERIFY(PlayCheckpoint::read());
        QCOMPARE(PlayCheckpoint::read()->saveProgress, 61.0);
    }

    void previewSavesNothing()
    {
        int notes = 0;
        QObject observer;
        NotificationCenter::defaultCenter()->addObserver(
            u"QDplayCourseChapterBackNotion"_s, &observer, [&notes](const auto &) { ++notes; });
        // No course info gives a preview: no upload, no checkpoint and no back notification, but
        // leaving still runs the refresh once.
        auto vc = open({});
        started();
        player()->reportTime(1500, 30'000);
        player()->reportTime(21'000);
        Clock::advance(2s);
        vc->backButtonClick1();
        QTRY_VERIFY_WITH_TIMEOUT(!vc, TestWaits::kTryMs);
        QCOMPARE(m_server->count(), 0);
        QVERIFY(!PlayCheckpoint::read());
        QCOMPARE(notes, 0);
        QCOMPARE(m_refreshes, 1); // leaving still merges and refreshes
    }

    void probeDecidesWhetherToPlay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("plays");
        QTest::newRow("200") << 200 << true;
        // A server that refuses HEAD with 405 may still serve the file, so playback is tried
        // anyway. A 404 shows the failure text and plays nothing.
        QTest::newRow("HEAD refused (405): try it") << 405 << true;
        QTest::newRow("404") << 404 << false;
    }

    void probeDecidesWhetherToPlay()
    {
        QFETCH(int, status);
        QFETCH(bool, plays);
        // The server answers the video URL with only a status. The HEAD request is the
        // controller's probe before it plays.
        m_server->setReply(u"/v/h1.mp4"_s, {status, "video/mp4", {}});
        auto vc = open(course(), QUrl(m_server->origin() + u"/v/h1.mp4"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().method, QByteArray("HEAD"));
        if (plays) {
            QTRY_COMPARE_WITH_TIMEOUT(player()->plays, 1, TestWaits::kTryMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(vc->videoLoginView()->titleLable()->text(),
                u"视频播放失败了..."_s, TestWaits::kTryMs);
            QCOMPARE(player()->plays, 0);
        }
    }

    void barsToggleAndFollowSlides()
    {
        auto vc = open(course());
        started();
        PlayerTopBar *top = vc->findChild<PlayerTopBar *>();
        // Right after start the bars are drawn at full alpha, yet isBarShowing() is false. It
        // turns true only after a tap.
        QCOMPARE(top->alpha(), PlayerBar::kShownAlpha);
        QVERIFY(!vc->isBarShowing());
        Clock::advance(4s); // the bars fade after buffering
        QCOMPARE(top->alpha(), 0.0);
        // A tap on the player lands on the slide panel, which passes it on as "CLICKPPT".
        QTest::mouseClick(vc->slidePanel(), Qt::LeftButton);
        QVERIFY(vc->isBarShowing());
        QCOMPARE(top->alpha(), PlayerBar::kShownAlpha);
        // Five seconds after a tap, the bars count as hidden again.
        Clock::advance(5s);
        QVERIFY(!vc->isBarShowing());
        NotificationCenter::defaultCenter()->post(u"CLICKPPT"_s);
        QVERIFY(vc->isBarShowing());
        // These slide notifications hide and show the top bar by visibility, not by alpha.
        NotificationCenter::defaultCenter()->post(u"CLICKPPTBUTTONNO"_s);
        QVERIFY(top->isHidden());
        NotificationCenter::defaultCenter()->post(u"CLICKPPTBUTTONYES"_s);
        QVERIFY(!top->isHidden());

        // The play button pauses and plays.
        XButton *play = vc->findChild<PlayerBottomBar *>()->playButton();
        play->click();
        QCOMPARE(player()->pauses, 1);
        play->click();
        // `plays` is 2 because started() already counted the first play.
        QCOMPARE(player()->plays, 2);
    }

    // Faded bars take no clicks: a click where the back or the play button was shows the bars
    // and does nothing else, also when the bars faded while counted as shown.
    void fadedBarsTakeNoClicks()
    {
        auto vc = open(course());
        started();
        PlayerTopBar *top = vc->topBarView();
        PlayerBottomBar *bottom = vc->bottomBarView();
        Clock::advance(4s);
        QCOMPARE(top->alpha(), 0.0);
        // The first click on a faded button only shows the bars. The player stays presented.
        clickAsLearner(top->backButton());
        QTest::qWait(10);
        QVERIFY(vc && vc->presentingViewController());
        QVERIFY(vc->isBarShowing());
        QCOMPARE(top->alpha(), PlayerBar::kShownAlpha);

        // Shown by the tap, then faded by the player's timer before their own hide.
        player()->report(State::Playing);
        Clock::advance(4s);
        QCOMPARE(bottom->alpha(), 0.0);
        clickAsLearner(bottom->playButton());
        QCOMPARE(player()->pauses, 0);
        QVERIFY(vc->isBarShowing());
        QCOMPARE(bottom->alpha(), PlayerBar::kShownAlpha);
        clickAsLearner(bottom->playButton()); // shown, it acts
        QCOMPARE(player()->pauses, 1);
    }

    // The full-screen control shows the video full screen in a window of its own; Esc and the
    // control bring it back into the phone window.
    void fullScreenOnTheDesktop()
    {
        auto vc = open(course());
        started();
        PlayerBottomBar *bar = vc->bottomBarView();
        QVERIFY(bar->fullScreenButton()->isVisible());
        QVERIFY(!bar->shrinkScreenButton()->isVisible());
        // Runs the full-screen round trip twice, once left by Esc and once by the shrink button.
        // Each pass expects the full-screen window to be gone before the next begins.
        for (const bool byEscape : {true, false}) {
            bar->fullScreenButton()->click();
            QWidget *screen = vc->movie()->window();
            QVERIFY(screen != m_window.get());
            QVERIFY(screen->isFullScreen());
            QVERIFY(screen->isVisible());
            // The new window reaches full-screen size only after the platform resizes it, hence
            // the wait.
            QTRY_VERIFY_WITH_TIMEOUT(screen->width() > m_window->width(), TestWaits::kTryMs);
            QCOMPARE(vc->movie()->geometry(), screen->rect());
            QCOMPARE(bar->window(), screen);
            QCOMPARE(bar->geometry().bottom(), screen->rect().bottom());
            QVERIFY(bar->shrinkScreenButton()->isVisible());
            if (byEscape)
                QVERIFY(screen->grab().save(u"chapterplayer-fullscreen.png"_s));
            if (byEscape)
                QTest::keyClick(screen, Qt::Key_Escape);
            else
                bar->shrinkScreenButton()->click();
            QCOMPARE(vc->movie()->window(), m_window.get());
            QCOMPARE(vc->movie()->geometry(), vc->rect());
            QCOMPARE(bar->window(), m_window.get());
            QVERIFY(bar->fullScreenButton()->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!vc->findChild<FullScreenWindow *>(), TestWaits::kTryMs);
        }
        // Leaving the player from full screen leaves full screen too.
        bar->fullScreenButton()->click();
        // Progress played in full screen is still saved when the player is left from there.
        player()->reportTime(61'000, 600'000);
        vc->topBarView()->backButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!vc, TestWaits::kTryMs);
        QCOMPARE(QDStudyManager::locationOf(progress()), 61.0f);
        const auto windows = QApplication::topLevelWidgets();
        // No visible full-screen window may remain after leaving.
        QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
            [](QWidget *w) { return w->isVisible() && w->isFullScreen(); }));
    }

    void launcherChoosesSourceAndAsksNetworkOnce()
    {
        const auto info = course();
        const QUrl video = info->chapters.first()->video;
        PlayViewController launcher;
        launcher.setCourseInfo(info);

        // Not downloaded and offline: a hint and no player, also when the network comes back.
        m_network->setStatus(Reachability::Status::NotReachable);
        launcher.playMovie(video, info->chapters.first(), u"c1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"无可用网络"_s, TestWaits::kTryMs);
        m_network->setStatus(Reachability::Status::ReachableViaWiFi);
        QTest::qWait(10);
        QVERIFY(!root()->presentedViewController());

        // Downloaded: the local file plays without a network.
        XDownloadManager *downloads = XDownloadManager::sharedInstance();
        // A file at the download manager's path for this URL makes the chapter count as
        // downloaded.
        QDir().mkpath(QFileInfo(downloads->filePath(video)).path());
        QFile file(downloads->filePath(video));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("video");
        file.close();
        m_network->setStatus(Reachability::Status::NotReachable);
        launcher.playMovie(video, info->chapters.first(), u"c1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            root()->presentedViewController() == launcher.video(), TestWaits::kTryMs);
        QCOMPARE(launcher.state(), XDownloadStateFinished);
        QCOMPARE(launcher.video()->url(), QUrl::fromLocalFile(downloads->filePath(video)));
        QTRY_COMPARE_WITH_TIMEOUT(player()->plays, 1, TestWaits::kTryMs);
        // Removed so the Unknown-network case below falls back to the stream URL.
        QFile::remove(downloads->filePath(video));

        // A network not determined yet is not "no network": the stream is tried.
        root()->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!root()->presentedViewController(), TestWaits::kTryMs);
        ProgressHUD::dismiss();
        // An unknown status does not block playback: the stream URL plays and no HUD is shown.
        m_network->setStatus(Reachability::Status::Unknown);
        launcher.playMovie(video, info->chapters.first(), u"c1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            root()->presentedViewController() == launcher.video(), TestWaits::kTryMs);
        QCOMPARE(launcher.video()->url(), video);
        QVERIFY(!ProgressHUD::isShowing());
    }
};

// Creates the application and runs every private slot of the test object as a test case.
QTEST_MAIN(TestVideoViewController)
#include "tst_videoviewcontroller.moc"
