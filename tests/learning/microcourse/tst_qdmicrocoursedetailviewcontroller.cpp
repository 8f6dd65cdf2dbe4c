/*
 * Drives the micro-course detail page end to end inside a simulated phone window, against a local
 * test server, a scripted video player and fake analytics and share clients. Each test opens the
 * page through openPage, which waits for the course summary to load, then exercises one behaviour:
 * the summary display, liking, switching segments, recommendations, how presenting, pushing and
 * full screen affect the video, posting comments and sharing. init installs the fakes, settings,
 * registered screens and canned JSON replies before every test. cleanup tears them down again so
 * no state carries from one test to the next. Small helpers count and find server requests by
 * path.
 */
#include "learning/microcourse/microcoursecommentcell.h"
#include "learning/microcourse/microcourseinfoview.h"
#include "learning/microcourse/microcourseplayer.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"
#include "learning/microcourse/registermicrocoursescreens.h"
#include "microcoursetestsupport.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/services/shareclient.h"
#include "platform/ui/animations.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/video/videoview.h"
#include "shell/reply/xreplyview.h"
#include "shell/share/shareviewmenu.h"
#include "shell/widgets/qdbutton.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "shell/widgets/xbutton.h"
#include "support/fakes/fakeclients.h"
#include "support/fakes/scriptedvideoplayer.h"
#include "support/learnerclick.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace microcoursetest;

// Stands in for the report screen. init registers it under the report controller's name, so the
// comment list's "report" segue lands on this class and the test can check the top screen's type.
class FakeReportScreen final : public QDViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contentType MEMBER contentType)
    Q_PROPERTY(QString contentId MEMBER contentId)
public:
    // Declared as Qt properties with MEMBER, so both fields can be set by name through
    // setProperty.
    quint64 contentType = 0;
    QString contentId;
};

namespace {

// Builds the weike_info reply for lesson id with a success ret of 0. Only the vote count and the
// has_voted flag vary between calls, which lets tests check the like label and the button state
// after switching lessons. The description holds markup so a test can prove it is shown literally.
QByteArray summary(const QString &id, qint64 votes, bool voted)
{
    return QJsonDocument(
        QJsonObject {{u"ret"_s, 0},
            {u"weike"_s,
                QJsonObject {{u"id"_s, id}, {u"name"_s, u"三分钟学会高效沟通"_s},
                    {u"plays"_s, 2310}, {u"votes"_s, votes}, {u"has_voted"_s, voted},
                    {u"teacher"_s, u"王芳"_s}, {u"duration"_s, u"00:04"_s}, {u"tag"_s, u"沟通"_s},
                    {u"desc"_s, u"<b>结论先行</b>"_s}}}})
        .toJson();
}

QSharedPointer<MicroCourseListModel> course(const QString &id, const QString &imageUrl = {})
{
    auto c = QSharedPointer<MicroCourseListModel>::create();
    c->id = id;
    c->name = u"三分钟学会高效沟通"_s;
    c->desc = u"结论先行，三句话讲清一件事"_s;
    c->image_url = imageUrl;
    c->video_url = u"http://v/%1.mp4"_s.arg(id);
    return c;
}

// The comment list after `text` was posted: it comes first.
QByteArray commentsWithNew(const QString &text)
{
    // The freshly posted entry goes in first, so it has to be row 0 after the list reloads.
    QJsonArray list {QJsonObject {{u"id"_s, u"m9"_s}, {u"content"_s, text},
        {u"timestamp"_s, u"2026-01-09"_s}, {u"author"_s, QJsonObject {{u"name"_s, u"我"_s}}}}};
    // Re-parses the two canned comments and appends them after the new one, giving a three-entry
    // list wrapped in the usual envelope under "list".
    for (const QJsonValue &old : QJsonDocument::fromJson(comments(2)).object()[u"list"_s].toArray())
        list.append(old);
    return envelope(u"list"_s, list);
}

// Counts every recorded request whose path matches exactly, whatever its query or form. For
// example, after the comments segment has been chosen twice, "/api/weike_comment_list" gives 2.
int requestsTo(const TestServer &server, const QString &path)
{
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [&](const TestServer::Request &r) { return r.path == path; }));
}

} // namespace

class TestQDMicroCourseDetailViewController final : public QObject
{
    Q_OBJECT
private slots:
    // Animations are turned off once for the whole run, so visibility and geometry checks see
    // final states at once instead of mid-animation.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        // A manual clock starting at 1000 seconds lets tests move time with Clock::advance, for
        // example to make the player bar fade, without real waiting.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000));
        // Installed before any page exists, so every player the page creates is scripted and can
        // be inspected through ScriptedVideoPlayer::last.
        ScriptedVideoPlayer::install();
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        // Points the app's main server setting at this test server, so the page's API calls reach
        // the canned replies set below.
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        registerMicroCourseScreens();
        ScreenRegistry::registerScreen<FakeReportScreen>(u"QDReportViewController"_s);
        m_analytics = new FakeAnalyticsClient;
        // Ownership passes to Services through the unique_ptr; the raw pointer is kept only to
        // read the recorded calls.
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        m_share = new LocalShareClient;
        Services::setShare(std::unique_ptr<ShareClient>(m_share));
        // The site setting is the base that share links are built from in sharingToEachTarget.
        AppDirs::settings()->setValue(u"servers/site"_s, u"http://zhitu.test/"_s);
        // resource2 points at the test server origin; the share-picture tests expect the fixed
        // picture to be requested from there.
        AppDirs::settings()->setValue(u"servers/resource2"_s, m_server->origin());
        // Every test starts as a logged-in learner; writingAComment switches to a guest near its
        // end.
        LoginAlert::setIsLoginSource([] { return true; });
        // Default replies: lesson w301 with 128 votes, not yet liked, two comments, two
        // recommendations and a successful vote.
        m_server->setJson(u"/api/weike_info"_s, summary(u"w301"_s, 128, false));
        m_server->setJson(u"/api/weike_comment_list"_s, comments(2));
        m_server->setJson(u"/api/recommend_weike_list"_s, microcoursetest::recommendations(2));
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
    }
    void cleanup()
    {
        // The page goes first, while the services, registry and server it may still use are in
        // place; the server then goes before its data directory.
        m_phone.reset();
        LoginAlert::setIsLoginSource({});
        ScreenRegistry::clear();
        Services::reset();
        ScriptedVideoPlayer::uninstall();
        Clock::setReal();
        m_server.reset();
        m_data.reset();
    }

    // The summary fills the page (as plain text) and the video starts from its beginning.
    void theSummaryFillsThePageAndPlays()
    {
        QDMicroCourseDetailViewController *page = openPage();
        // last() is the most recent request, here the summary fetch made by openPage, so it shows
        // the course id sent.
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w301"_s);
        QCOMPARE(m_analytics->calls.first(), u"begin:微课播放页面"_s);
        MicroCourseInfoView *info = page->infoScrollview();
        QCOMPARE(info->titleLabel()->text(), u"三分钟学会高效沟通"_s);
        QCOMPARE(info->playTimeCountLabel()->text(), u"2310次播放"_s);
        QCOMPARE(info->teacherLabel()->text(), u"讲师：王芳"_s);
        QCOMPARE(info->videoTimeLongLabel()->text(), u"时长：00:04"_s);
        QCOMPARE(info->detailLabel()->text(), u"简介：<b>结论先行</b>"_s);
        // Plain-text format is why the bold tags above appear literally instead of being rendered.
        QCOMPARE(info->detailLabel()->textFormat(), Qt::PlainText);
        // 128 comes straight from the summary reply.
        QCOMPARE(page->bottomSpanView()->likeLabel()->text(), u"已赞:128次"_s);
        QVERIFY(!page->bottomSpanView()->likeButton()->isSelected());
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        QCOMPARE(player->media, QUrl(u"http://v/w301.mp4"_s));
        QCOMPARE(player->plays, 1);
        // Half of a 4000 ms video has played, so the saved screenshot shows a partly filled
        // progress bar.
        player->reportTime(2'000, 4'000);
        QVERIFY(m_phone->window.grab().save(u"microcourse-page.png"_s));
    }

    // A like raises the count and marks the button; the video goes on where it was.
    void aLikeChangesOnlyTheCount()
    {
        QDMicroCourseDetailViewController *page = openPage();
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        QSignalSpy liked(page, &QDMicroCourseDetailViewController::likeFinished);
        page->bottomSpanView()->likeButton()->click();
        QVERIFY(liked.wait(TestWaits::kTryMs));
        // A like posts form field type 4 with the lesson id.
        QCOMPARE(m_server->last().form.value(u"type"_s), u"4"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"w301"_s);
        // 128 from the summary plus the one new like gives 129.
        QCOMPARE(page->bottomSpanView()->likeLabel()->text(), u"已赞:129次"_s);
        QVERIFY(page->bottomSpanView()->likeButton()->isSelected());
        QCOMPARE(player->plays, 1);
        QCOMPARE(player->stops, 0);

        // A second tap on a button that is already selected must send no further request.
        const int asked = m_server->count();
        page->bottomSpanView()->likeButton()->click();
        QTest::qWait(20);
        QCOMPARE(m_server->count(), asked);
    }

    // Each choice of the comments builds a fresh list, which appears with the page; the
    // recommendations are of this lesson; the add-comment button shows with the comments only.
    void segments()
    {
        QDMicroCourseDetailViewController *page = openPage();
        SegmentedControl *segments = page->segmentControl();
        QVERIFY(page->infoSpanView()->isVisible());
        QVERIFY(!page->addCommentButton()->isVisible());
        // Index 1 is the comments segment; choosing it builds a new comment list controller.
        clickSegment(segments, 1);
        QPointer<QDMicroCourseCommentViewController> first = page->commentVC();
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(
            requestsTo(*m_server, u"/api/weike_comment_list"_s), 1, TestWaits::kTryMs);
        // The list appears with the page that shows it: it logs its page and says it loaded.
        QTRY_VERIFY_WITH_TIMEOUT(first->isContentLoaded(), TestWaits::kTryMs);
        QVERIFY(m_analytics->calls.contains(u"begin:微课评论列表"_s));
        QVERIFY(!page->infoSpanView()->isVisible());
        QVERIFY(page->addCommentButton()->isVisible());
        // The button is 50 by 50 with an 8-point margin to the page's right edge and above the
        // bottom bar. For a 375-wide page it sits at x = 375 - 58 = 317.
        QCOMPARE(page->addCommentButton()->geometry(),
            QRect(page->width() - 58, page->bottomSpanView()->y() - 58, 50, 50));
        // The comment list takes exactly the area the info view gave up.
        QCOMPARE(first->geometry(), page->infoSpanView()->geometry());
        QVERIFY(m_phone->window.grab().save(u"microcourse-page-comments.png"_s));

        // Index 2 shows the recommendations, which are fetched for the current lesson id.
        clickSegment(segments, 2);
        QTRY_COMPARE_WITH_TIMEOUT(
            requestsTo(*m_server, u"/api/recommend_weike_list"_s), 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w301"_s);
        QVERIFY(!page->addCommentButton()->isVisible());
        QVERIFY(m_analytics->calls.contains(u"end:微课评论列表"_s));
        // The QPointer turns null once the first comment controller is destroyed, which shows that
        // leaving the segment discards it.
        QTRY_VERIFY_WITH_TIMEOUT(!first, TestWaits::kTryMs);
        clickSegment(segments, 1);
        // Coming back builds another list, so a second list request goes out.
        QTRY_COMPARE_WITH_TIMEOUT(
            requestsTo(*m_server, u"/api/weike_comment_list"_s), 2, TestWaits::kTryMs);
        QVERIFY(page->commentVC());
        // Index 0 brings the info view back and drops the comment controller immediately.
        clickSegment(segments, 0);
        QVERIFY(page->infoSpanView()->isVisible());
        QVERIFY(!page->commentVC());
    }

    // A recommendation other than this lesson loads and plays it; this lesson again does nothing.
    void choosingARecommendation()
    {
        QDMicroCourseDetailViewController *page = openPage();
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        // Choosing the lesson already shown, or a model with no id, must not fetch a summary
        // again.
        page->MCRrcommendDidSelect(course(u"w301"_s));
        auto none = QSharedPointer<MicroCourseListModel>::create();
        page->MCRrcommendDidSelect(none);
        QTest::qWait(20);
        // The single weike_info request is the one openPage made.
        QCOMPARE(requestsTo(*m_server, u"/api/weike_info"_s), 1);

        // The next summary says 3 votes and already liked, so both the label and the button state
        // must follow the new lesson.
        m_server->setJson(u"/api/weike_info"_s, summary(u"w302"_s, 3, true));
        QSignalSpy loaded(page, &QDMicroCourseDetailViewController::summaryLoaded);
        page->MCRrcommendDidSelect(course(u"w302"_s));
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w302"_s);
        // The same player is reused and pointed at the new lesson's derived URL.
        QCOMPARE(player->media, QUrl(u"http://v/w302.mp4"_s));
        QCOMPARE(page->bottomSpanView()->likeLabel()->text(), u"已赞:3次"_s);
        QVERIFY(page->bottomSpanView()->likeButton()->isSelected());
    }

    // Stopping, ending or failing never closes what the page presents.
    void theEndClosesNothing()
    {
        QDMicroCourseDetailViewController *page = openPage();
        auto *presented = new QDViewController;
        page->presentViewController(presented, false);
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        // Each terminal state is reported in turn on the same player; with the manual clock,
        // advancing 3 seconds lets any delayed reaction to the state run before the check.
        for (auto state :
            {VideoPlayer::State::Ended, VideoPlayer::State::Stopped, VideoPlayer::State::Error}) {
            player->report(state);
            Clock::advance(3s);
            QCOMPARE(page->presentedViewController(), presented);
        }
    }

    // A screen presented over the page (as the login gate of a like) ends the video; when the
    // page shows again a new player plays the lesson from its beginning, and a recommendation
    // chosen afterwards plays too.
    void theVideoComesBackWithThePage()
    {
        QDMicroCourseDetailViewController *page = openPage();
        QPointer<ScriptedVideoPlayer> first = ScriptedVideoPlayer::last();
        auto *gate = new QDViewController;
        page->presentViewController(gate, false);
        // Presenting any screen over the page stops the first player once, and the page releases
        // its media player.
        QCOMPARE(first->stops, 1);
        QVERIFY(!page->player()->mediaPlayer());

        // Dismissing the presented screen makes the page build a brand-new player, checked as a
        // different object from the first.
        page->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(page->player()->mediaPlayer(), TestWaits::kTryMs);
        QPointer<ScriptedVideoPlayer> again = ScriptedVideoPlayer::last();
        QVERIFY(again && again != first);
        QCOMPARE(again->media, QUrl(u"http://v/w301.mp4"_s));
        QCOMPARE(again->plays, 1);
        // The login view over the video is expected to be visible once the page shows again.
        QVERIFY(page->player()->videoLoginView()->isVisible());

        m_server->setJson(u"/api/weike_info"_s, summary(u"w302"_s, 3, true));
        QSignalSpy loaded(page, &QDMicroCourseDetailViewController::summaryLoaded);
        page->MCRrcommendDidSelect(course(u"w302"_s));
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // The player from the return is kept and reused for the next lesson, so its play count
        // rises from 1 to 2.
        QVERIFY(again);
        QCOMPARE(again->media, QUrl(u"http://v/w302.mp4"_s));
        QCOMPARE(again->plays, 2);
    }

    // The report screen of a comment leaves the video paused; any other departure ends it.
    void leavingThePage()
    {
        QDMicroCourseDetailViewController *page = openPage();
        ScriptedVideoPlayer *player = ScriptedVideoPlayer::last();
        // The player has to be playing first, otherwise pausing would have no effect to count.
        player->report(VideoPlayer::State::Playing);
        clickSegment(page->segmentControl(), 1);
        QSignalSpy comments(page->commentVC(), &QDMicroCourseCommentViewController::commentsLoaded);
        QVERIFY(comments.wait(TestWaits::kTryMs));
        // Triggers the comment list's report segue with no sender; it pushes FakeReportScreen onto
        // the navigation stack.
        page->commentVC()->performSegue(u"report"_s, nullptr);
        QVERIFY(qobject_cast<FakeReportScreen *>(m_phone->nav->topViewController()));
        // The report screen only pauses the video; the media player stays attached.
        QCOMPARE(player->pauses, 1);
        QCOMPARE(player->stops, 0);
        QVERIFY(page->player()->mediaPlayer());
        m_phone->nav->popViewController(false);

        // The guard shows the moment the player object is deleted, which happens after it is
        // stopped.
        QPointer<ScriptedVideoPlayer> guard = player;
        // Any other screen pushed over the page stops the video and drops the media player.
        m_phone->nav->pushViewController(new QDViewController, false);
        QCOMPARE(player->stops, 1);
        QVERIFY(!page->player()->mediaPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(!guard, TestWaits::kTryMs);
    }

    // A click where the faded bar's play button was reaches the page: the bar shows again and
    // the video goes on.
    void aClickOnTheFadedBarShowsIt()
    {
        QDMicroCourseDetailViewController *page = openPage();
        MicroCoursePlayer *player = page->player();
        ScriptedVideoPlayer *video = ScriptedVideoPlayer::last();
        video->report(VideoPlayer::State::Playing);
        video->reportTime(2'000, 4'000);
        // With no interaction for 5 seconds on the manual clock, the control bar fades to alpha 0.
        Clock::advance(5s);
        QCOMPARE(player->barAlpha(), 0.0);
        // The click lands where the hidden play button sits.
        clickAsLearner(player->playBtn());
        // No pause shows the click did not act as the play button; the page only revealed the bar,
        // at half opacity.
        QCOMPARE(video->pauses, 0);
        QVERIFY(player->isBarShowing());
        QCOMPARE(player->barAlpha(), 0.5);
    }

    // Full screen gives the video the whole window and hides the page's parts, also after a
    // screen pushed from the comments came back; leaving it restores them and reloads the comments.
    void fullScreen()
    {
        QDMicroCourseDetailViewController *page = openPage();
        clickSegment(page->segmentControl(), 1);
        QSignalSpy comments(page->commentVC(), &QDMicroCourseCommentViewController::commentsLoaded);
        QVERIFY(comments.wait(TestWaits::kTryMs));
        // Full screen is checked after a pushed screen came back, since the return path must not
        // undo the hiding below.
        page->commentVC()->performSegue(u"report"_s, nullptr);
        m_phone->nav->popViewController(false);
        QCOMPARE(m_phone->nav->topViewController(), page);

        MicroCoursePlayer *player = page->player();
        ScriptedVideoPlayer::last()->reportTime(2'000, 4'000);
        // Entering full screen also hides the navigation bar.
        player->fullScreenButtonClick();
        QVERIFY(m_phone->nav->isNavigationBarHidden());
        // The video leaves the phone window for a full-screen window of its own.
        QWidget *screen = player->videoView()->window();
        QVERIFY(screen != &m_phone->window);
        QVERIFY(screen->isFullScreen());
        QCOMPARE(player->videoView()->geometry(), screen->rect());
        // Every page part, including the comment list, must be hidden while the video fills its
        // own window.
        const QList<QWidget *> parts {page->infoSpanView(), page->segmentControl(),
            page->bottomSpanView(), page->addCommentButton(), page->commentVC()};
        for (QWidget *part : parts)
            QVERIFY(!part->isVisible());
        QVERIFY(player->backBtn()->isVisible());
        QVERIFY(player->shrinkScreenButton()->isVisible());
        QVERIFY(!player->fullScreenBtn()->isVisible());
        QVERIFY(screen->grab().save(u"microcourse-fullscreen.png"_s));

        // The count is taken before leaving full screen so the reload it triggers can be counted
        // as one more.
        const int asked = requestsTo(*m_server, u"/api/weike_comment_list"_s);
        // The back button leaves full screen and restores the page parts.
        player->backBtn()->click();
        QVERIFY(!m_phone->nav->isNavigationBarHidden());
        QVERIFY(page->segmentControl()->isVisible());
        QVERIFY(page->bottomSpanView()->isVisible());
        QVERIFY(page->commentVC() && page->commentVC()->isVisible());
        QCOMPARE(
            page->videoSpanView()->geometry(), QRect(0, 0, page->width(), page->width() * 9 / 16));
        // The video view is moved back into the page's video area out of the full-screen window.
        QCOMPARE(player->videoView()->parentWidget(), page->videoSpanView());
        QTRY_COMPARE_WITH_TIMEOUT(
            requestsTo(*m_server, u"/api/weike_comment_list"_s), asked + 1, TestWaits::kTryMs);
        QVERIFY(!player->backBtn()->isVisible());
    }

    // A failed post keeps the overlay open with the learner's text and says why; sending again
    // posts once however often "发送" is tapped, then the overlay closes empty and the new
    // comment heads the reloaded list. A guest gets the gate and no overlay.
    void writingAComment()
    {
        QDMicroCourseDetailViewController *page = openPage();
        clickSegment(page->segmentControl(), 1);
        QSignalSpy loaded(page->commentVC(), &QDMicroCourseCommentViewController::commentsLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // replayView is the comment input overlay, already built by the time the comments have
        // loaded.
        XReplyView *reply = page->replayView();
        QVERIFY(reply);
        GrowingTextView *input = reply->inputSpanView()->inputView();
        QPushButton *send = reply->inputSpanView()->sendButton();
        QCOMPARE(input->placeholderText(), u"评论(不超过500字)"_s);

        page->addCommentButton()->click();
        QVERIFY(reply->isVisible());
        // The overlay covers the whole page.
        QCOMPARE(reply->geometry(), page->rect());

        send->click(); // empty: nothing goes out, the overlay stays
        QTest::qWait(20);
        QCOMPARE(requestsTo(*m_server, u"/api/comment_weike"_s), 0);
        QVERIFY(reply->isVisible());

        const QString text = u"讲得很清楚，<b>受益</b>匪浅"_s;
        input->setText(text);
        // A non-zero ret with a message is how the server reports failure; the page must show that
        // message in the HUD.
        m_server->setJson(u"/api/comment_weike"_s, R"({"ret":1,"msg":"评论太频繁"})");
        QSignalSpy posted(page, &QDMicroCourseDetailViewController::commentPosted);
        send->click();
        QVERIFY(posted.wait(TestWaits::kTryMs));
        // The signal's first argument reports whether the post succeeded.
        QCOMPARE(posted.takeFirst().first().toBool(), false);
        QVERIFY(reply->isVisible());
        // The learner's text survives the failure so it can be sent again.
        QCOMPARE(input->text(), text);
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::status(), u"评论太频繁"_s);
        QVERIFY(m_phone->window.grab().save(u"microcourse-comment-failed.png"_s));

        m_server->setJson(u"/api/comment_weike"_s, R"({"ret":0})");
        m_server->setJson(u"/api/weike_comment_list"_s, commentsWithNew(text));
        // Replies to the post are held back, so both taps happen while the first post is still in
        // flight.
        m_server->holdReplies(u"/api/comment_weike"_s);
        const int listed = requestsTo(*m_server, u"/api/weike_comment_list"_s);
        send->click();
        send->click();
        // Exactly one held request, even after a short extra wait, proves the second tap posted
        // nothing.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        QTest::qWait(20);
        QCOMPARE(m_server->heldCount(), 1);
        // Releasing the held reply lets the success arrive, which closes the overlay and reloads
        // the list.
        m_server->releaseHeld();
        QVERIFY(posted.wait(TestWaits::kTryMs));
        QCOMPARE(posted.takeFirst().first().toBool(), true);
        // Two posts in total: the failed one earlier and the single successful one now.
        QCOMPARE(requestsTo(*m_server, u"/api/comment_weike"_s), 2);
        // lastTo picks the newest post, so the form checked is that of the successful send.
        const TestServer::Request &post = lastTo(u"/api/comment_weike"_s);
        QCOMPARE(post.form.value(u"content"_s), text);
        QCOMPARE(post.form.value(u"course_id"_s), u"w301"_s);
        QVERIFY(!reply->isVisible());
        QVERIFY(input->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(
            requestsTo(*m_server, u"/api/weike_comment_list"_s), listed + 1, TestWaits::kTryMs);
        // Returns the text of row 0, or an empty string while the cell is not yet built, so QTRY
        // can poll it until the reloaded list shows.
        const auto firstComment = [page] {
            auto *cell = qobject_cast<_QDMicroCourseCommentCell *>(
                page->commentVC()->tableView()->cellForRow({0, 0}));
            return cell ? cell->contentLabel()->text() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(firstComment(), text, TestWaits::kTryMs);
        QVERIFY(m_phone->window.grab().save(u"microcourse-comment-posted.png"_s));

        // As a guest the add button shows the login gate instead of opening the overlay.
        LoginAlert::setIsLoginSource([] { return false; });
        page->addCommentButton()->click();
        QVERIFY(!reply->isVisible());
    }

    // Each target gets what it reads: Weibo the name with the link, the others the name with the
    // link as their page, e-mail the description under the name; all carry the picture, fetched
    // afresh for each share. The panel closes after every share.
    void sharingToEachTarget()
    {
        // The image body is an eight-byte header followed by 64 filler bytes, so the bytes shared
        // can be compared exactly with the bytes served.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');
        m_server->setReply(u"/pic/w301.png"_s, {200, "image/png", png});
        // The picture URL is on the test server, which lets the test count how often it is
        // fetched.
        QDMicroCourseDetailViewController *page = openPage(m_server->origin() + u"/pic/w301.png"_s);
        const QString name = u"三分钟学会高效沟通"_s;
        // Built from the site setting given in init, a fixed share path and the lesson id.
        const QString link = u"http://zhitu.test/api/tabChannelCourseEntity_share/w301"_s;
        // Expected share content per platform; an empty field means that target must leave the
        // field empty.
        struct Target
        {
            const char *platform;
            QString text;
            QUrl weChatUrl, qqUrl, qzoneUrl;
            QString qqTitle, qzoneTitle, emailTitle;
        };
        // Rows follow the order of the panel's buttons, so row i is checked against the share made
        // by button i.
        const QList<Target> targets {
            {"sina", name + link + u"\n"_s, {}, {}, {}, {}, {}, {}},
            {"wxsession", name, QUrl(link), {}, {}, {}, {}, {}},
            {"wxtimeline", name, QUrl(link), {}, {}, {}, {}, {}},
            {"qq", name, {}, QUrl(link), {}, name, {}, {}},
            {"qzone", name, {}, {}, QUrl(link), {}, name, {}},
            {"email", u"结论先行，三句话讲清一件事"_s, {}, {}, {}, {}, {}, name},
        };
        for (qsizetype i = 0; i < targets.size(); ++i) {
            const Target &want = targets.at(i);
            // The panel closes after every share, so each target needs it opened again.
            ShareViewMenu *panel = openSharePanel(page);
            if (i == 0)
                QVERIFY(m_phone->window.grab().save(u"microcourse-share.png"_s));
            panel->btnArray().at(i)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!page->shareMenu(), TestWaits::kTryMs);
            QCOMPARE(m_share->shares().size(), i + 1);
            const LocalShareClient::Share &got = m_share->shares().last();
            QCOMPARE(got.platform, QString::fromLatin1(want.platform));
            QCOMPARE(got.content.text, want.text);
            QCOMPARE(got.content.image, png);
            QCOMPARE(got.content.weChatMessageType,
                want.weChatUrl.isEmpty() ? 0 : ShareContent::kWeChatWebPage);
            QCOMPARE(got.content.weChatUrl, want.weChatUrl);
            QCOMPARE(got.content.qqUrl, want.qqUrl);
            QCOMPARE(got.content.qzoneUrl, want.qzoneUrl);
            QCOMPARE(got.content.qqTitle, want.qqTitle);
            QCOMPARE(got.content.qzoneTitle, want.qzoneTitle);
            QCOMPARE(got.content.emailTitle, want.emailTitle);
        }
        // Six targets mean six picture requests, because the picture is fetched afresh for each
        // share.
        QCOMPARE(requestsTo(*m_server, u"/pic/w301.png"_s), int(targets.size()));
    }

    // A lesson without a picture shares the fixed one; a picture that cannot be had shares the
    // text alone. The panel shows once however often the button is tapped, and "取消" or a tap
    // on the dimmed area closes it without sharing.
    void theSharePicture_data()
    {
        // imagePath is the lesson's picture; a leading slash means a path on the test server.
        // fetched is the path expected to be requested, or empty when no request is expected.
        // hasPicture says whether the share carries image bytes.
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("fetched");
        QTest::addColumn<bool>("hasPicture");
        // No picture of its own: the fixed picture is requested and shared.
        QTest::newRow("none: the fixed picture") << QString() << u"/data/pic/kivanto.png"_s << true;
        // The server answers 404, so the share goes out with no image.
        QTest::newRow("missing") << u"/pic/gone.png"_s << u"/pic/gone.png"_s << false;
        // A file URL is never fetched, so the share has no image and there is no request to count.
        QTest::newRow("not http") << u"file:///etc/hostname"_s << QString() << false;
    }
    void theSharePicture()
    {
        QFETCH(QString, imagePath);
        QFETCH(QString, fetched);
        QFETCH(bool, hasPicture);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, 'k');
        m_server->setReply(u"/data/pic/kivanto.png"_s, {200, "image/png", png});
        m_server->setReply(u"/pic/gone.png"_s, {404, "text/plain", "gone"});
        // Server paths get the origin in front, and anything else is used as it stands. For
        // example "/pic/gone.png" becomes the origin plus that path, while an empty path stays
        // empty.
        const QString imageUrl
            = imagePath.startsWith(u'/') ? m_server->origin() + imagePath : imagePath;
        QDMicroCourseDetailViewController *page = openPage(imageUrl);

        ShareViewMenu *panel = openSharePanel(page);
        // A second tap while the panel is open must neither open another panel nor fetch again.
        page->bottomSpanView()->shareButton()->click();
        QTest::qWait(20);
        QCOMPARE(page->shareMenu(), panel);
        if (!fetched.isEmpty())
            QCOMPARE(requestsTo(*m_server, fetched), 1);
        // The close button and, below, a tap on the dimmed background must close the panel without
        // sharing.
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->shareMenu(), TestWaits::kTryMs);

        panel = openSharePanel(page);
        QTest::mouseClick(panel->bgImageView(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->shareMenu(), TestWaits::kTryMs);
        QVERIFY(m_share->shares().isEmpty());

        panel = openSharePanel(page);
        // Button 0 is the first target; its share shows whether image bytes were attached.
        panel->btnArray().at(0)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_share->shares().size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_share->shares().first().content.image.isEmpty(), !hasPicture);
        if (hasPicture)
            QCOMPARE(m_share->shares().first().content.image, png);
    }

private:
    // Opens the share panel and checks that it covers the whole page.
    ShareViewMenu *openSharePanel(QDMicroCourseDetailViewController *page)
    {
        QSignalSpy shown(page, &QDMicroCourseDetailViewController::sharePanelShown);
        page->bottomSpanView()->shareButton()->click();
        // QVERIFY and QCOMPARE expand to a bare return on failure, which cannot compile in a
        // function that returns a value. They are therefore run inside an immediately invoked void
        // lambda; a failure is still recorded, though the helper then goes on.
        [&] { QVERIFY(shown.wait(TestWaits::kTryMs)); }();
        ShareViewMenu *panel = page->shareMenu();
        [&] {
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(panel->geometry(), page->rect());
        }();
        return panel;
    }

    // Finds the newest request to path by scanning from the end. The caller must know at least one
    // such request exists; the assert checks this only in debug builds.
    const TestServer::Request &lastTo(const QString &path) const
    {
        const auto &requests = m_server->requests();
        const auto it = std::find_if(requests.crbegin(), requests.crend(),
            [&](const TestServer::Request &r) { return r.path == path; });
        Q_ASSERT(it != requests.crend());
        return *it;
    }

    // Gives the page the w301 lesson, optionally with a picture URL, shows it in a new Phone and
    // returns once the summary has loaded.
    QDMicroCourseDetailViewController *openPage(const QString &imageUrl = {})
    {
        auto *page = new QDMicroCourseDetailViewController;
        page->setCourse(course(u"w301"_s, imageUrl));
        // The spy is attached before the Phone shows the page, so a summary that arrives while the
        // page is being shown is not missed.
        QSignalSpy loaded(page, &QDMicroCourseDetailViewController::summaryLoaded);
        // Assigning a new Phone replaces any earlier one, so each test holds at most one.
        m_phone = std::make_unique<Phone>(page);
        [&] { QVERIFY(loaded.wait(TestWaits::kTryMs)); }();
        return page;
    }

    static void clickSegment(SegmentedControl *segments, int index)
    {
        // Clicks the centre of the segment's own rectangle, so the click goes through the
        // control's mouse handling as a real tap would.
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
    }

    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Not owned: Services holds these clients, and the pointers serve only to inspect calls and
    // shares.
    FakeAnalyticsClient *m_analytics = nullptr;
    LocalShareClient *m_share = nullptr;
};

// Generates main for this test class; the moc include after it is needed because the Q_OBJECT
// classes are declared in this .cpp file.
QTEST_MAIN(TestQDMicroCourseDetailViewController)
#include "tst_qdmicrocoursedetailviewcontroller.moc"
