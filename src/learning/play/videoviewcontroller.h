#pragma once

#include "platform/core/clocktimer.h"
#include "platform/ui/viewcontroller.h"
#include "platform/video/videoplayer.h"

#include <QPointer>
#include <QSharedPointer>
#include <QUrl>

#include <functional>

class FullScreenWindow;
class PlayerBottomBar;
class PlayerTopBar;
class PPTView;
class QDChapter;
class QDCourseInfo;
class QDVideoLoginView;
class QVariantAnimation;
class RepeatingTimer;
class VideoView;

// Plays one chapter (or, without one, a course preview) over the whole window. It resumes where
// the learner stopped, lets the learner seek freely in a completed chapter but not beyond the
// furthest point reached in an unfinished one, reports progress to the study store at the first
// second, at the end and on leaving (also when the window closes or the application quits while
// it plays), keeps the play checkpoint every 20 seconds, and on leaving tells the chapter list
// the chapter's new status ("QDplayCourseChapterBackNotion").
//
// A chapter is completed only when playback reaches the end: the chapter's declared length, or
// the media's own end (within kEndTolerance) when the media is the whole chapter: short of the
// declared length by kLengthTolerance or kLengthTolerancePercent at most, whichever is more. The
// end of a media far shorter than declared keeps the seconds played. A chapter whose declared
// length does not read as "HH:MM:SS" is measured by the media's own length. A video that fails
// or ends early stays on screen with the failure text and the back button.
//
// A player object exists from viewWillAppear() to viewWillDisappear(); its reports all arrive
// on the main thread.
class VideoViewController final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoViewController)
public:
    static constexpr std::chrono::seconds kLeaveDelay {2};
    static constexpr std::chrono::seconds kProgressTick {1};
    static constexpr int kCheckpointEvery = 20; // played seconds
    static constexpr int kRestartBeforeEnd = 30; // seconds
    static constexpr std::chrono::milliseconds kSeekDelay {300};
    static constexpr std::chrono::seconds kBarsHideAfter {5};
    static constexpr std::chrono::milliseconds kEndTolerance {2000};
    static constexpr std::chrono::milliseconds kLengthTolerance {2000};
    static constexpr int kLengthTolerancePercent = 2;

    explicit VideoViewController(QWidget *parent = nullptr);
    ~VideoViewController() override;

    void playMediaFromURL(const QUrl &url);
    void videoChapter(const QSharedPointer<QDChapter> &chapter, const QString &courseId,
        const QSharedPointer<QDCourseInfo> &info);
    // Called after every merge of the course's progress.
    void setRefreshBlock(std::function<void()> block) { m_refreshBlock = std::move(block); }

    QUrl url() const { return m_url; }
    QSharedPointer<QDChapter> chaper1() const { return m_chapter; }
    QString courseId1() const { return m_courseId; }
    qint64 chapterTotatime() const { return m_chapterTotatime; }
    double lessonLocation() const { return m_lessonLocation; }
    QString lessonStatus() const { return m_lessonStatus; }
    bool isBarShowing() const { return m_isBarShowing; }
    bool hasFailed() const { return m_failed; }
    VideoPlayer *mediaPlayer() const { return m_player; }

    VideoView *movie() const { return m_movie; }
    QDVideoLoginView *videoLoginView() const { return m_loginView; }
    PPTView *slidePanel() const { return m_slides; }
    PlayerTopBar *topBarView() const { return m_topBar; }
    PlayerBottomBar *bottomBarView() const { return m_bottomBar; }

    // Actions of the controls.
    void backButtonClick1();
    void playButtonClick();
    void animateShow();
    void animateHide();
    // Shows the video full screen on the desktop, and back (also Esc).
    void enterFullScreen();
    void exitFullScreen();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPlayer();
    void closePlayer();
    void leaveSave();
    void layoutParts(const QRect &area);
    void onProbed(bool ok);
    void mediaPlayerStateChanged(VideoPlayer::State state);
    void timeChanged();
    void startHandling(bool fromDownloadedSource);
    void mediaEnded();
    void completeChapter(qint64 seconds);
    void showFailure();
    void scheduleLeave();
    qint64 declaredLength() const;
    double chapterLength() const;
    double mediaLength() const;
    bool mediaIsWholeChapter(qint64 mediaMs) const;
    void timeGoes();
    void saveAndMerge(qint64 seconds);
    void mergeCourse();
    void writeCheckpoint(qint64 seconds);
    qint64 playedSeconds() const;
    void sliderDragged();
    void setPositionForReal();
    void resetIdleTimer();
    void toggleBars();
    void setBarsAlpha(double alpha);
    void hideBarsAtOnce();
    void fadeBars(double alpha, const std::function<void()> &done);
    void observeSlideNotifications();

    QUrl m_url;
    QSharedPointer<QDChapter> m_chapter;
    QString m_courseId;
    QSharedPointer<QDCourseInfo> m_courseInfo;
    std::function<void()> m_refreshBlock;
    qint64 m_chapterTotatime = 0;

    double m_lessonLocation = 0;
    QString m_lessonStatus;
    bool m_playStatus = false;
    bool m_sliderStatus = false;
    bool m_isBarShowing = false;
    bool m_isFirst = false;
    // Each opening saves its first and its last second once, when the save advanced the store.
    bool m_firstSecondSaved = false;
    bool m_lastSecondSaved = false;
    qint64 m_lastCheckpoint = -1;
    bool m_leaveScheduled = false;
    bool m_failed = false;
    qint64 m_furthestMs = 0; // the furthest time played in this opening

    VideoPlayer *m_player = nullptr;
    VideoView *m_movie = nullptr;
    QDVideoLoginView *m_loginView = nullptr;
    PPTView *m_slides = nullptr;
    PlayerTopBar *m_topBar = nullptr;
    PlayerBottomBar *m_bottomBar = nullptr;

    RepeatingTimer *m_progressTimer = nullptr; // timeGoes, every second
    ClockTimer m_hideBarTimer; // timer1
    ClockTimer m_idleTimer;
    ClockTimer m_autoHideTimer; // animateHide after the bars showed
    ClockTimer m_leaveTimer;
    QPointer<QVariantAnimation> m_barsAnimation;
    QPointer<FullScreenWindow> m_fullScreen;
    quint64 m_probeGeneration = 0;
};
