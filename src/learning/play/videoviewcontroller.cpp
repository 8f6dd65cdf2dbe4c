#include "learning/play/videoviewcontroller.h"

#include "api/model/course.h"
#include "learning/download/chapterfields.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/play/fullscreenwindow.h"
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
#include "platform/video/videoview.h"
#include "shell/widgets/xbutton.h"

#include <QCoreApplication>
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
const QString kFailureText = QStringLiteral("视频播放失败了...");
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
    // A player still open (the window closed under it) keeps where the learner was, and stops
    // with the screen. A full-screen window, a child, goes with the parts it holds: the window
    // that would take them back is being destroyed.
    leaveSave();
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
    connect(m_bottomBar->fullScreenButton(), &QAbstractButton::clicked, this,
        &VideoViewController::enterFullScreen);
    connect(m_bottomBar->shrinkScreenButton(), &QAbstractButton::clicked, this,
        &VideoViewController::exitFullScreen);

    // At opening the bars are visible but count as hidden, so the first tap shows them.
    setBarsAlpha(PlayerBar::kShownAlpha);
    m_isBarShowing = false;
}

void VideoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_movie && !m_fullScreen)
        layoutParts(rect());
}

// On a desktop the player takes the whole window (or the whole screen) in whatever shape it
// has, rather than turning the phone to landscape.
void VideoViewController::layoutParts(const QRect &area)
{
    m_loginView->setGeometry(area);
    m_movie->setGeometry(area);
    m_slides->setGeometry(area);
    m_topBar->setGeometry(area.x(), area.y(), area.width(), PlayerBar::kHeight);
    m_bottomBar->setGeometry(
        area.x(), area.bottom() + 1 - PlayerBar::kHeight, area.width(), PlayerBar::kHeight);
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
    // Quitting skips the screens' departures; the position played must not go with them.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VideoViewController::leaveSave,
        Qt::UniqueConnection);
    m_player->setMedia(m_url);

    const QDStudyManager::Record progress
        = QDStudyManager::sharedInstance()->studyProgressForCourseId(
            m_courseId, m_chapter ? m_chapter->id : QString());
    m_lessonStatus = progress.value(QStringLiteral("lesson_status")).toString();
    m_lessonLocation = QDStudyManager::locationOf(progress);
    m_furthestMs = 0;
    m_failed = false;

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
        m_loginView->titleLable()->setText(kFailureText);
        return;
    }
    m_player->play();
    resetIdleTimer();
}

void VideoViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    NotificationCenter::defaultCenter()->removeObserver(this);
    exitFullScreen();
    leaveSave();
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

// The position played goes to the checkpoint and the store.
void VideoViewController::leaveSave()
{
    if (!m_chapter || !m_player)
        return;
    const qint64 s = playedSeconds();
    writeCheckpoint(s);
    QDStudyManager::sharedInstance()->saveStudyProgress(double(s), m_courseId, m_chapter->id);
}

void VideoViewController::backButtonClick1()
{
    m_leaveTimer.stop();
    exitFullScreen();
    leaveSave();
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
        mediaEnded();
        break;
    case VideoPlayer::State::Stopped:
        scheduleLeave();
        break;
    case VideoPlayer::State::Error:
        showFailure();
        break;
    case VideoPlayer::State::Buffering:
        if (!m_playStatus) {
            m_playStatus = true;
            break;
        }
        [[fallthrough]];
    case VideoPlayer::State::Playing:
        m_failed = false; // the learner played it again
        m_hideBarTimer.start(kBarsHideAfterBuffering, this, [this] { hideBarsAtOnce(); });
        startUnlessStarted(false);
        break;
    case VideoPlayer::State::Opening:
    case VideoPlayer::State::Paused:
        break;
    }

    if (downloaded == XDownloadStateFinished) {
        if (!m_failed) // the failure keeps its back button in sight
            m_hideBarTimer.start(kBarsHideAfterDownloaded, this, [this] { hideBarsAtOnce(); });
        startUnlessStarted(true);
    }
    if (m_player)
        m_bottomBar->showPlaying(m_player->isPlaying());
}

void VideoViewController::scheduleLeave()
{
    if (m_leaveScheduled || m_failed)
        return;
    m_leaveScheduled = true;
    m_leaveTimer.start(kLeaveDelay, this, [this] { backButtonClick1(); });
}

// The end of the media completes the chapter when playback got there and the media is the
// whole chapter; a stream that broke off (a dropped connection, a truncated file) keeps the
// seconds played and says it failed.
void VideoViewController::mediaEnded()
{
    if (!m_player || m_failed)
        return;
    const qint64 t = std::max<qint64>(0, m_player->time());
    const qint64 media = m_player->length();
    const qint64 declared = declaredLength();
    const bool atMediaEnd = media > 0 && t >= media - kEndTolerance.count();
    const bool atDeclaredEnd = declared > 0 && t / 1000 >= declared;
    bool reached = t > 0; // without any length, whatever played is all there was
    if (media > 0 || declared > 0)
        reached = atMediaEnd || atDeclaredEnd;
    if (!reached) {
        showFailure();
        return;
    }
    if (m_chapter && !atDeclaredEnd && !mediaIsWholeChapter(media)) {
        // A media far shorter than the chapter ended normally, but the chapter was not watched.
        const qint64 s = t / 1000;
        writeCheckpoint(s);
        saveAndMerge(s);
        scheduleLeave();
        return;
    }
    const auto length = qint64(chapterLength());
    if (m_chapter && !m_lastSecondSaved && length > 0) {
        // The chapter's whole length is saved, so the server also counts it finished.
        completeChapter(std::max(t / 1000, length));
    }
    scheduleLeave();
}

void VideoViewController::completeChapter(qint64 seconds)
{
    m_lastSecondSaved = true;
    QDStudyManager *store = QDStudyManager::sharedInstance();
    if (declaredLength() > 0)
        store->studyProgressForChapterDuration(m_chapter->duration);
    else
        store->studyProgressForChapterLength(qint64(chapterLength()));
    saveAndMerge(seconds);
}

// The failure text stays with the back button until the learner leaves; what played is saved.
void VideoViewController::showFailure()
{
    if (m_failed)
        return;
    m_failed = true;
    m_leaveTimer.stop();
    m_leaveScheduled = false;
    if (m_chapter && m_player) {
        const qint64 s = playedSeconds();
        writeCheckpoint(s);
        saveAndMerge(s);
    }
    m_movie->clear(); // the last frame would hide the text beneath it
    m_loginView->titleLable()->setText(kFailureText);
    m_hideBarTimer.stop();
    m_autoHideTimer.stop();
    delete m_barsAnimation;
    setBarsAlpha(PlayerBar::kShownAlpha);
    m_isBarShowing = true;
}

// The declared length in whole seconds; 0 when it does not read as "HH:MM:SS".
qint64 VideoViewController::declaredLength() const
{
    return m_chapterTotatime;
}

// Seconds: the declared length, else the media's own once the player knows it, else 0.
double VideoViewController::chapterLength() const
{
    const double declared
        = m_chapter ? QDCourseStudyProgress::totalchapter(m_chapter->duration) : 0.0;
    if (declared > 0)
        return declared;
    return m_player && m_player->length() > 0 ? double(m_player->length()) / 1000 : 0.0;
}

// Seconds of the media the slider's fraction is of: its own length once the player knows it.
double VideoViewController::mediaLength() const
{
    if (m_player && m_player->length() > 0)
        return double(m_player->length()) / 1000;
    return chapterLength();
}

// Whether a media of `mediaMs` is the chapter its declared length describes: encoders round and
// trim, so a little shorter still counts; a chapter without a declared length is its media.
bool VideoViewController::mediaIsWholeChapter(qint64 mediaMs) const
{
    const qint64 declaredMs = declaredLength() * 1000;
    if (declaredMs <= 0)
        return true;
    const qint64 tolerance
        = std::max<qint64>(kLengthTolerance.count(), declaredMs * kLengthTolerancePercent / 100);
    return mediaMs >= declaredMs - tolerance;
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
        const double length = chapterLength();
        // A position at or past the end restarts 30 s before it; a clip shorter than that
        // starts from its beginning. Without any length, it resumes where it was.
        const double target = length > 0 && m_lessonLocation >= length ? length - kRestartBeforeEnd
                                                                       : m_lessonLocation;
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
    m_furthestMs = std::max(m_furthestMs, t);
    if (m_chapter && t >= 0) {
        if (!m_firstSecondSaved && t >= 1000 && t <= 1999) {
            m_firstSecondSaved = true;
            saveAndMerge(s);
        }
        // Reaching or passing the chapter's length completes it.
        const auto length = qint64(chapterLength());
        if (!m_lastSecondSaved && length > 0 && s >= length)
            completeChapter(s);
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
