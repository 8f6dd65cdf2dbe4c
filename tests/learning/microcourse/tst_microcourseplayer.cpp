#include "learning/microcourse/microcourseplayer.h"
#include "learning/microcourse/playertimetext.h"
#include "platform/core/clock.h"
#include "platform/ui/animations.h"
#include "platform/video/videoview.h"
#include "shell/widgets/xbutton.h"
#include "support/fakes/scriptedvideoplayer.h"
#include "support/learnerclick.h"
#include "support/waits.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestMicroCoursePlayer final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000));
        ScriptedVideoPlayer::install();
        m_page = std::make_unique<QWidget>();
        m_page->resize(375, 603);
        m_video = new QWidget(m_page.get());
        m_video->setGeometry(0, 0, 375, 211);
        m_part = new MicroCoursePlayer(m_page.get(), m_video);
        m_part->loadSubviewFrame();
        m_page->show();
        m_player = ScriptedVideoPlayer::last();
    }
    void cleanup()
    {
        m_page.reset();
        ScriptedVideoPlayer::uninstall();
        Clock::setReal();
    }

    void timeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << false << u"00:00"_s;
        QTest::newRow("seconds") << qint64(65'900) << false << u"01:05"_s;
        QTest::newRow("left") << qint64(5'000) << true << u"-00:05"_s;
        QTest::newRow("hours") << qint64(3'725'000) << false << u"1:02:05"_s;
        QTest::newRow("unknown") << qint64(-1) << true << u"--:--"_s;
    }
    void timeTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(bool, negative);
        QFETCH(QString, text);
        QCOMPARE(microCourseTimeText(ms, negative), text);
    }

    // Buffering shows and the bar stays hidden until a second has really played; then the
    // times, the slider and the bar follow the player.
    void theBarWaitsForTheFirstSecond()
    {
        m_part->play(u"http://v/a.mp4"_s);
        QCOMPARE(m_player->media, QUrl(u"http://v/a.mp4"_s));
        QCOMPARE(m_player->plays, 1);
        QCOMPARE(m_part->progressTime()->text(), u"0:00"_s);
        QVERIFY(m_part->videoLoginView()->isVisible());
        QVERIFY(!m_part->bottomBarView()->isVisible());

        m_player->reportTime(400, 100'000);
        QVERIFY(m_part->videoLoginView()->isVisible());
        QVERIFY(!m_part->bottomBarView()->isVisible());
        m_player->reportTime(25'000);
        QVERIFY(!m_part->videoLoginView()->isVisible());
        QVERIFY(m_part->bottomBarView()->isVisible());
        QCOMPARE(m_part->progressTime()->text(), u"00:25"_s);
        QCOMPARE(m_part->totalTime()->text(), u"-01:15"_s);
        QCOMPARE(m_part->sliderValue(), 0.25);
        QCOMPARE(m_part->bottomBarView()->geometry(), QRect(0, 171, 375, 40));
    }

    // The play button pauses and resumes; its picture follows the player's state.
    void playAndPause()
    {
        m_part->play(u"http://v/a.mp4"_s);
        m_player->report(VideoPlayer::State::Playing);
        QCOMPARE(m_part->playImageName(), u"moviePause.png"_s);
        m_part->playBtn()->click();
        QCOMPARE(m_player->pauses, 1);
        m_player->report(VideoPlayer::State::Paused);
        QCOMPARE(m_part->playImageName(), u"moviePlay.png"_s);
        m_part->playBtn()->click();
        QCOMPARE(m_player->plays, 2);
    }

    // The slider's style sheet names a bundled picture whose name has an "@": Qt must parse it.
    void sliderStyleParses()
    {
        QTest::failOnWarning(QRegularExpression(u"Could not parse stylesheet"_s));
        QWidget page;
        auto *video = new QWidget(&page);
        auto *part = new MicroCoursePlayer(&page, video);
        part->loadSubviewFrame();
        page.show();
        part->slider()->ensurePolished();
        QVERIFY(part->slider()->styleSheet().contains(u"@2x.png"_s));
    }

    // A drag seeks 0.3 s later to where the slider is; RTMP streams, in any case, never seek.
    void seekingAfterADrag_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("http") << u"http://v/a.mp4"_s << true;
        QTest::newRow("rtmp") << u"rtmp://live/a"_s << false;
        QTest::newRow("RTMP") << u"RTMP://live/a"_s << false;
    }
    void seekingAfterADrag()
    {
        QFETCH(QString, url);
        QFETCH(bool, seeks);
        m_part->play(url);
        m_player->reportTime(10'000, 100'000);
        QSlider *slider = m_part->slider();
        slider->setValue(600); // a value set from code seeks nowhere
        Clock::advance(1s);
        QVERIFY(m_player->positionsSet.isEmpty());
        slider->setSliderDown(true);
        slider->setSliderPosition(700);
        slider->setSliderDown(false);
        Clock::advance(299ms);
        QVERIFY(m_player->positionsSet.isEmpty());
        Clock::advance(1ms);
        QCOMPARE(m_player->positionsSet, seeks ? QList<double> {0.7} : QList<double> {});
        m_player->reportTime(11'000);
        QCOMPARE(m_part->sliderValue(), 0.11); // the next time puts the slider back
    }

    // A touch shows the controls and they fade 5 s later; a second touch hides them at once.
    // Every state change also fades the bar 5 s later.
    void touchesShowAndHideTheControls()
    {
        m_part->play(u"http://v/a.mp4"_s);
        m_player->reportTime(2'000, 10'000);
        m_part->clickTap();
        QVERIFY(m_part->isBarShowing());
        QCOMPARE(m_part->barAlpha(), 0.5);
        Clock::advance(4'999ms);
        QVERIFY(m_part->isBarShowing());
        Clock::advance(1ms);
        QVERIFY(!m_part->isBarShowing());
        QCOMPARE(m_part->barAlpha(), 0.0);
        m_part->clickTap();
        m_part->clickTap();
        QVERIFY(!m_part->isBarShowing());

        m_part->clickTap();
        Clock::advance(3s);
        m_player->report(VideoPlayer::State::Playing);
        Clock::advance(2s); // the touch's hide
        m_part->clickTap();
        QCOMPARE(m_part->barAlpha(), 0.5);
        Clock::advance(3s); // the state change's fade, whatever came since
        QCOMPARE(m_part->barAlpha(), 0.0);
    }

    // Faded controls take no clicks; shown again, they act.
    void fadedControlsTakeNoClicks()
    {
        m_part->play(u"http://v/a.mp4"_s);
        m_player->report(VideoPlayer::State::Playing);
        m_player->reportTime(2'000, 10'000);
        Clock::advance(5s); // the state change's fade
        QCOMPARE(m_part->barAlpha(), 0.0);
        clickAsLearner(m_part->playBtn());
        clickAsLearner(m_part->fullScreenBtn());
        QCOMPARE(m_player->pauses, 0);
        QVERIFY(!m_part->isFullcreen());
        m_part->clickTap();
        clickAsLearner(m_part->playBtn());
        QCOMPARE(m_player->pauses, 1);
    }

    // A bar faded by a state change while it counted as shown: the next touch shows it.
    void aFadedBarShowsAtTheNextTouch()
    {
        m_part->play(u"http://v/a.mp4"_s);
        m_player->reportTime(2'000, 10'000);
        m_player->report(VideoPlayer::State::Playing);
        Clock::advance(1s);
        m_part->clickTap();
        QVERIFY(m_part->isBarShowing());
        Clock::advance(4s);
        QCOMPARE(m_part->barAlpha(), 0.0);
        m_part->clickTap();
        QCOMPARE(m_part->barAlpha(), 0.5);
        QVERIFY(m_part->isBarShowing());
    }

    // Full screen puts the video and its controls in a full-screen window of their own, where a
    // touch toggles the controls; Esc brings everything back under the page's video area.
    void fullScreenWindow()
    {
        m_part->play(u"http://v/a.mp4"_s);
        m_player->reportTime(2'000, 10'000);
        m_part->fullScreenButtonClick();
        QWidget *screen = m_part->videoView()->window();
        QVERIFY(screen != m_page.get());
        QVERIFY(screen->isFullScreen());
        QTRY_VERIFY_WITH_TIMEOUT(screen->width() > m_page->width(), TestWaits::kTryMs);
        QCOMPARE(m_part->videoView()->geometry(), screen->rect());
        QCOMPARE(m_part->bottomBarView()->window(), screen);
        QCOMPARE(m_part->bottomBarView()->geometry().bottom(), screen->rect().bottom());
        QVERIFY(m_part->backBtn()->isVisible());
        QVERIFY(m_part->shrinkScreenButton()->isVisible());
        const bool showing = m_part->isBarShowing();
        QTest::mouseClick(screen, Qt::LeftButton, {}, screen->rect().center());
        QCOMPARE(m_part->isBarShowing(), !showing);

        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(!m_part->isFullcreen());
        QCOMPARE(m_part->videoView()->parentWidget(), m_video);
        QCOMPARE(m_part->videoView()->window(), m_page.get());
        QCOMPARE(m_part->bottomBarView()->geometry(), QRect(0, 171, 375, 40));
        QVERIFY(!m_part->backBtn()->isVisible());
        QVERIFY(m_part->fullScreenBtn()->isVisible());
    }

    // A failed video shows the play picture and a short text instead of buffering for ever.
    void aFailureSaysSo()
    {
        m_part->play(u"http://v/broken.mp4"_s);
        m_player->report(VideoPlayer::State::Error);
        QVERIFY(!m_part->videoLoginView()->isVisible());
        QVERIFY(m_part->errorView()->isVisible());
        QCOMPARE(m_part->playImageName(), u"moviePlay.png"_s);
        const auto labels = m_part->errorView()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
            [](QLabel *label) { return label->text() == u"视频无法播放"_s; }));
    }

    // Teardown stops the player and lets it go.
    void teardownStopsThePlayer()
    {
        m_part->play(u"http://v/a.mp4"_s);
        QPointer<ScriptedVideoPlayer> player = m_player;
        m_part->teardown();
        QCOMPARE(player->stops, 1);
        QVERIFY(!m_part->mediaPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(!player, TestWaits::kTryMs);
    }

private:
    std::unique_ptr<QWidget> m_page;
    QWidget *m_video = nullptr; // the page's video area
    MicroCoursePlayer *m_part = nullptr;
    ScriptedVideoPlayer *m_player = nullptr;
};

QTEST_MAIN(TestMicroCoursePlayer)
#include "tst_microcourseplayer.moc"
