#include "learning/play/videoviewcontroller.h"

#include "api/model/course.h"
#include "learning/download/chapterfields.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/play/playerbars.h"
#include "learning/play/qdvideologinview.h"
#include "learning/play/sourceprobe.h"
#include "learning/slides/pptview.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdcoursestudyprogress.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/repeatingtimer.h"
#include "platform/core/softassert.h"
#include "platform/ui/animations.h"
#include "platform/video/videoview.h"
#include "shell/widgets/xbutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace {

const QString kCompleted = QStringLiteral("completed");
const QString kIncomplete = QStringLiteral("incomplete");
const QString kBackNotification = QStringLiteral("QDplayCourseChapterBackNotion");
const QString kBackChapterKey = QStringLiteral("QDplayCourseChapterBackNotionChpater");
constexpr auto kBarFade = 300ms;
constexpr auto kBarsHideAfterBuffering = 4s;
constexpr auto kBarsHideAfterDownloaded = 3s;

XDownloadState downloadStateOf(const QSharedPointer<QDChapter> &chapter)
{
    if (!chapter)
        return XDownloadStateNone;
    return dowloadStateForChapter(*XDownloadManager::sharedInstance(), chapterFields(*chapter));
}

} // namespace

VideoViewController::VideoViewController(QWidget *parent)
    : ViewController(parent)
{ }

VideoViewController::~VideoViewController()
{
    // A player still open (the screen went without disappearing) stops with the screen.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void VideoViewController::playMediaFromURL(const QUrl &url)
{
    m_url = url;
}

void VideoViewController::videoChapter(const QSharedPointer<QDChapter> &chapter,
    const QString &courseId, const QSharedPointer<QDCourseInfo> &info)
{
    m_chapter = chapter;
    m_courseId = courseId;
    m_courseInfo = info;
    m_chapterTotatime
        = chapter ? QDCourseStudyProgress::totalSumStudyProgressTimechapter(chapter->duration) : 0;
    loadViewIfNeeded();
    m_slides->setImages(chapter ? chapter->slides : QJsonArray());
    m_topBar->titleLabel()->setText(chapter ? chapter->title : QString());
}

void VideoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // From the bottom: buffering picture, video, slides, bars. The video is transparent until
    // the first frame, so the buffering picture shows until then.
    m_loginView = new QDVideoLoginView(this);
    m_movie = new VideoView(this);
    m_movie->installEventFilter(this);
    // The slides lie over the video; a touch on them toggles the bars ("CLICKPPT").
    m_slides = new PPTView(this);
    m_topBar = new PlayerTopBar(this);
    m_bottomBar = new PlayerBottomBar(this);

    connect(m_topBar->backButton(), &QAbstractButton::clicked, this,
        &VideoViewController::backButtonClick1);
    connect(m_bottomBar->playButton(), &QAbstractButton::clicked, this,
        &VideoViewController::playButtonClick);
    PlayerSlider *slider = m_bottomBar->slider();
    connect(slider, &QSlider::valueChanged, this, &VideoViewController::resetIdleTimer);
    connect(slider, &QSlider::sliderMoved, this, &VideoViewController::sliderDragged);
    connect(slider, &QSlider::actionTriggered, this, [this](int action) {
        // A click on the track jumps there: one more drag event.
        if (action != QAbstractSlider::SliderMove)
            sliderDragged();
    });

    // At opening the bars are visible but count as hidden, so the first tap shows them.
    setBarsAlpha(PlayerBar::kShownAlpha);
    m_isBarShowing = false;
}

void VideoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (!m_movie)
        return;
    // On a desktop the player takes the whole window in whatever shape it has, rather than
    // turning the phone to landscape.
    const QRect all = rect();
    m_loginView->setGeometry(all);
    m_movie->setGeometry(all);
    m_slides->setGeometry(all);
    m_topBar->setGeometry(0, 0, width(), PlayerBar::kHeight);
    m_bottomBar->setGeometry(0, height() - PlayerBar::kHeight, width(), PlayerBar::kHeight);
}

bool VideoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_movie && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        toggleBars();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// --- Opening and closing ---

void VideoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    observeSlideNotifications();
    if (!m_player)
        openPlayer();
}

void VideoViewController::openPlayer()
{
    m_player = VideoPlayer::create(this);
    m_player->setVideoView(m_movie);
    connect(
        m_player, &VideoPlayer::stateChanged, this, &VideoViewController::mediaPlayerStateChanged);
    connect(m_player, &VideoPlayer::timeChanged, this, &VideoViewController::timeChanged);
    connect(m_player, &VideoPlayer::lengthChanged, this, &VideoViewController::timeChanged);
    m_player->setMedia(m_url);

    const QDStudyManager::Record progress
        = QDStudyManager::sharedInstance()->studyProgressForCourseId(
            m_courseId, m_chapter ? m_chapter->id : QString());
    m_lessonStatus = progress.value(QStringLiteral("lesson_status")).toString();
    m_lessonLocation = QDStudyManager::locationOf(progress);

    const quint64 generation = ++m_probeGeneration;
    probeSource(m_url, this, [this, generation](bool ok) {
        if (generation == m_probeGeneration)
            onProbed(ok);
    });
}

void VideoViewController::onProbed(bool ok)
{
    if (!m_player)
        return;
    if (!ok) {
        m_loginView->titleLable()->setText(QStringLiteral("视频播放失败了..."));
        return;
    }
    m_player->play();
    resetIdleTimer();
}

void VideoViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    NotificationCenter::defaultCenter()->removeObserver(this);
    if (m_chapter && m_player) {
        const qint64 s = playedSeconds();
        writeCheckpoint(s);
        QDStudyManager::sharedInstance()->saveStudyProgress(double(s), m_courseId, m_chapter->id);
    }
    m_isFirst = true;
    closePlayer();

    if (m_chapter) {
        const QDStudyManager::Record progress
            = QDStudyManager::sharedInstance()->studyProgressForCourseId(m_courseId, m_chapter->id);
        const QString status = progress.value(QStringLiteral("lesson_status")).toString();
        if (status == kCompleted || status == kIncomplete)
            m_chapter->localStatus = status;
        NotificationCenter::defaultCenter()->post(
            kBackNotification, nullptr, {{kBackChapterKey, QVariant::fromValue(m_chapter)}});
    }
    // After the chapter list has written the chapter's new status into it, so that the course
    // screen's progress line, refreshed now, counts the chapter just finished.
    mergeCourse();
}

void VideoViewController::closePlayer()
{
    ++m_probeGeneration;
    delete std::exchange(m_progressTimer, nullptr);
    m_hideBarTimer.stop();
    m_idleTimer.stop();
    m_autoHideTimer.stop();
    if (!m_player)
        return;
    // Never inside one of the player's own reports: those come queued on the main thread, and
    // the player is deleted here, outside them.
    VideoPlayer *player = std::exchange(m_player, nullptr);
    disconnect(player, nullptr, this, nullptr);
    if (player->hasMedia())
        player->stop();
    delete player;
}

void VideoViewController::backButtonClick1()
{
    m_leaveTimer.stop();
    if (m_chapter && m_player) {
        const qint64 s = playedSeconds();
        writeCheckpoint(s);
        QDStudyManager::sharedInstance()->saveStudyProgress(double(s), m_courseId, m_chapter->id);
    }
    if (presentingViewController())
        dismissViewController(true);
}

// --- Player reports ---

void VideoViewController::mediaPlayerStateChanged(VideoPlayer::State state)
{
    if (std::exchange(m_sliderStatus, false))
        return;
    const XDownloadState downloaded = downloadStateOf(m_chapter);
    const auto startUnlessStarted = [this](bool fromDownloaded) {
        if (!m_isFirst && m_chapter)
            startHandling(fromDownloaded);
    };

    switch (state) {
    case VideoPlayer::State::Ended:
        // The end of the media completes the chapter, however its declared length reads.
        if (m_chapter && !m_lastSecondSaved && m_chapterTotatime > 0) {
            m_lastSecondSaved = true;
            QDStudyManager::sharedInstance()->studyProgressForChapterDuration(m_chapter->duration);
            saveAndMerge(std::max(playedSeconds(), m_chapterTotatime));
        }
        [[fallthrough]];
    case VideoPlayer::State::Stopped:
    case VideoPlayer::State::Error:
        if (!m_leaveScheduled) {
            m_leaveScheduled = true;
            m_leaveTimer.start(kLeaveDelay, this, [this] { backButtonClick1(); });
        }
        break;
    case VideoPlayer::State::Buffering:
        if (!m_playStatus) {
            m_playStatus = true;
            break;
        }
        [[fallthrough]];
    case VideoPlayer::State::Playing:
        m_hideBarTimer.start(kBarsHideAfterBuffering, this, [this] { setBarsAlpha(0); });
        startUnlessStarted(false);
        break;
    case VideoPlayer::State::Opening:
    case VideoPlayer::State::Paused:
        break;
    }

    if (downloaded == XDownloadStateFinished) {
        m_hideBarTimer.start(kBarsHideAfterDownloaded, this, [this] { setBarsAlpha(0); });
        startUnlessStarted(true);
    }
    if (m_player)
        m_bottomBar->showPlaying(m_player->isPlaying());
}

void VideoViewController::startHandling(bool fromDownloadedSource)
{
    if (!m_chapter || !m_player)
        return;
    if (m_lessonStatus != kCompleted) {
        if (!m_progressTimer)
            m_progressTimer = new RepeatingTimer(
                kProgressTick, [this] { timeGoes(); }, this);
        m_isFirst = true;
    }
    if (m_lessonStatus == kCompleted || m_lessonLocation <= 0) {
        m_bottomBar->slider()->setFraction(0);
    } else {
        const double length = QDCourseStudyProgress::totalchapter(m_chapter->duration);
        // A position at or past the end restarts 30 s before it; a clip shorter than that
        // starts from its beginning.
        const double target
            = m_lessonLocation >= length ? length - kRestartBeforeEnd : m_lessonLocation;
        const int jump = int(target);
        if (jump > 0)
            m_player->jumpForward(jump);
    }
    if (fromDownloadedSource)
        m_isFirst = true;
}

void VideoViewController::timeChanged()
{
    if (!m_player)
        return;
    const qint64 t = m_player->time();
    const qint64 s = t / 1000;
    if (m_chapter && t >= 0) {
        if (!m_firstSecondSaved && t >= 1000 && t <= 1999) {
            m_firstSecondSaved = true;
            saveAndMerge(s);
        }
        // Reaching or passing the chapter's length completes it.
        if (!m_lastSecondSaved && m_chapterTotatime > 0 && s >= m_chapterTotatime) {
            m_lastSecondSaved = true;
            QDStudyManager::sharedInstance()->studyProgressForChapterDuration(m_chapter->duration);
            saveAndMerge(s);
        }
    }
    m_bottomBar->timeLabel()->setText(playerTimeText(t));
    m_bottomBar->remainingLabel()->setText(playerTimeText(m_player->remainingTime(), true));
    if (!m_bottomBar->slider()->isSliderDown())
        m_bottomBar->slider()->setFraction(m_player->position());
}

// Saves `seconds`; merges the course and refreshes the course screen only when the store took
// the save (a position beyond the one it had).
void VideoViewController::saveAndMerge(qint64 seconds)
{
    QDStudyManager *store = QDStudyManager::sharedInstance();
    const auto before = store->studyProgressForCourseId(m_courseId, m_chapter->id);
    store->saveStudyProgress(double(seconds), m_courseId, m_chapter->id);
    const auto after = store->studyProgressForCourseId(m_courseId, m_chapter->id);
    if (after != before)
        mergeCourse();
}

void VideoViewController::mergeCourse()
{
    QPointer<VideoViewController> alive(this);
    QDStudyManager::sharedInstance()->loadStudyProgress(
        m_courseId, m_courseInfo, [alive](const QDStudyManager::ProgressMap &) {
            if (alive && alive->m_refreshBlock)
                alive->m_refreshBlock();
        });
}

void VideoViewController::timeGoes()
{
    if (!m_chapter || !m_player)
        return;
    const qint64 s = playedSeconds();
    if (s % kCheckpointEvery == 0)
        writeCheckpoint(s);
}

// Writes the checkpoint when it changes. Second 0 never replaces another chapter's checkpoint:
// a chapter opened and left before it played must not wipe where another one stopped.
void VideoViewController::writeCheckpoint(qint64 seconds)
{
    if (!m_chapter || seconds < 0 || seconds == m_lastCheckpoint)
        return;
    if (seconds == 0) {
        const auto stored = PlayCheckpoint::read();
        if (stored && (stored->chapterId != m_chapter->id || stored->course_id != m_courseId))
            return;
    }
    if (PlayCheckpoint::write(seconds, m_courseId, m_chapter->id, m_chapterTotatime))
        m_lastCheckpoint = seconds;
}

qint64 VideoViewController::playedSeconds() const
{
    return m_player ? std::max<qint64>(0, m_player->time()) / 1000 : 0;
}

// --- Controls ---

void VideoViewController::playButtonClick()
{
    if (!m_player)
        return;
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void VideoViewController::sliderDragged()
{
    resetIdleTimer();
    Clock::singleShot(kSeekDelay, this, [this] { setPositionForReal(); });
}

void VideoViewController::setPositionForReal()
{
    if (!m_player)
        return;
    const double wanted = m_bottomBar->slider()->fraction();
    if (m_chapter && m_lessonStatus != kCompleted) {
        // An unfinished chapter seeks no further than the position reached before this opening.
        const double length = QDCourseStudyProgress::totalchapter(m_chapter->duration);
        const double limit = length > 0 ? m_lessonLocation / length : 0;
        m_player->setPosition(std::min(wanted, limit));
        return;
    }
    m_player->setPosition(wanted);
    m_sliderStatus = true;
}

void VideoViewController::resetIdleTimer()
{
    m_idleTimer.start(kBarsHideAfter, this, [] {});
}

// --- Bars ---

void VideoViewController::setBarsAlpha(double alpha)
{
    m_topBar->setAlpha(alpha);
    m_bottomBar->setAlpha(alpha);
}

void VideoViewController::toggleBars()
{
    if (m_isBarShowing)
        animateHide();
    else
        animateShow();
}

void VideoViewController::animateShow()
{
    if (m_isBarShowing)
        return;
    fadeBars(PlayerBar::kShownAlpha, [this] {
        m_isBarShowing = true;
        m_autoHideTimer.start(kBarsHideAfter, this, [this] { animateHide(); });
    });
}

void VideoViewController::animateHide()
{
    if (!m_isBarShowing)
        return;
    m_autoHideTimer.stop();
    fadeBars(0, [this] { m_isBarShowing = false; });
}

void VideoViewController::fadeBars(double alpha, const std::function<void()> &done)
{
    delete m_barsAnimation;
    if (!Animations::enabled()) {
        setBarsAlpha(alpha);
        done();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(int(kBarFade.count()));
    fade->setStartValue(m_topBar->alpha());
    fade->setEndValue(alpha);
    connect(fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { setBarsAlpha(v.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, done);
    m_barsAnimation = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void VideoViewController::observeSlideNotifications()
{
    NotificationCenter *center = NotificationCenter::defaultCenter();
    center->removeObserver(this);
    center->addObserver(QStringLiteral("CLICKPPT"), this, [this](const auto &) { toggleBars(); });
    center->addObserver(QStringLiteral("CLICKPPTBUTTONNO"), this, [this](const auto &) {
        m_topBar->hide();
        m_bottomBar->hide();
    });
    center->addObserver(QStringLiteral("CLICKPPTBUTTONYES"), this, [this](const auto &) {
        m_topBar->show();
        m_bottomBar->show();
    });
}
