#pragma once

#include "platform/video/videoplayer.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <functional>

class FullScreenWindow;
class QLabel;
class QSlider;
class QWidget;
class VideoView;
class XButton;

// The video part of the micro-course page: a player drawing into the page's video area, the
// buffering view over it, a control bar along the video's bottom edge (play, played time,
// slider, time left, full screen) and, in full screen, a back button. Every start is at the
// beginning; nothing is remembered between videos.
//
// The bar stays hidden until the played time first shows a second above 0; then a touch on the
// page shows or hides it, and it fades out 5 s after being shown and after every change of the
// player's state; controls faded out take no clicks. A drag of the slider seeks 0.3 s later,
// except in RTMP streams. A failure shows the play picture and a short text where the buffering
// view was. Full screen puts the video and its controls in a full-screen window of their own
// (Esc or the shrink button brings them back).
class MicroCoursePlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroCoursePlayer)
public:
    static constexpr int kBarHeight = 40;
    static constexpr double kShownAlpha = 0.5;
    static constexpr std::chrono::milliseconds kFadeDuration {300};
    static constexpr std::chrono::milliseconds kAutoHideDelay {5000};
    static constexpr std::chrono::milliseconds kSeekDelay {300};
    static constexpr char kErrorText[] = "视频无法播放";

    // Builds the part on `page` over `videoArea` (a child of the page) and makes the player.
    MicroCoursePlayer(QWidget *page, QWidget *videoArea);
    ~MicroCoursePlayer() override;

    // Lays the part out over the video area's frame (in full screen, over the whole page).
    void loadSubviewFrame();
    // Plays `videoUrl` from its beginning, with a new player after a teardown.
    void play(const QString &videoUrl);
    // Leaves full screen, stops and drops the player; the part shows no video until the next
    // play().
    void teardown();
    // Pauses a playing video (a screen was pushed over the page).
    void pauseIfPlaying();

    // A touch on the page: shows the controls when hidden, hides them when shown.
    void clickTap();

    bool isFullcreen() const { return m_isFullcreen; }
    // The page hides its other parts while true. Set once by the page.
    void setFullScreenHandler(std::function<void(bool fullScreen)> handler)
    {
        m_fullScreenHandler = std::move(handler);
    }
    void fullScreenButtonClick();
    void shrinkScreenButtonClick();

    // What shows (tests and the page).
    VideoPlayer *mediaPlayer() const { return m_mediaPlayer; }
    VideoView *videoView() const { return m_videoView; }
    QWidget *videoLoginView() const { return m_videoLoginView; }
    QWidget *errorView() const { return m_errorView; }
    XButton *backBtn() const { return m_backBtn; }
    QWidget *bottomBarView() const { return m_bottomBarView; }
    XButton *playBtn() const { return m_playBtn; }
    QLabel *progressTime() const { return m_progressTime; }
    QLabel *totalTime() const { return m_totalTime; }
    QSlider *slider() const { return m_slider; }
    XButton *fullScreenBtn() const { return m_fullScreenBtn; }
    XButton *shrinkScreenButton() const { return m_shrinkScreenButton; }
    bool isBarShowing() const { return m_isBarShowing; }
    // The bar's and the back button's alpha (0 faded out).
    double barAlpha() const;
    // The slider's value, 0..1.
    double sliderValue() const;
    // The player's picture name on the play button: "moviePause.png" or "moviePlay.png".
    QString playImageName() const { return m_playImageName; }

private:
    void buildControls();
    void makePlayer();
    void layoutBar(const QRect &video, bool fullScreen);
    void layoutFullScreen();
    void dropPlayer();
    void onTime();
    void onStateChanged(VideoPlayer::State state);
    void playButtonClick();
    void sliderDrag();
    void showBar();
    void hideBar();
    void scheduleHide();
    void setPlayImage(bool playing);

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_videoArea;
    VideoPlayer *m_mediaPlayer = nullptr;
    VideoView *m_videoView = nullptr;
    QWidget *m_videoLoginView = nullptr;
    QWidget *m_errorView = nullptr;
    XButton *m_backBtn = nullptr;
    QWidget *m_bottomBarView = nullptr;
    XButton *m_playBtn = nullptr;
    QLabel *m_progressTime = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_totalTime = nullptr;
    XButton *m_fullScreenBtn = nullptr;
    XButton *m_shrinkScreenButton = nullptr;
    QString m_videoUrl;
    QString m_playImageName;
    QSize m_portraitVideoSize;
    bool m_isBarShowing = false;
    bool m_isFullcreen = false;
    quint64 m_hideGeneration = 0; // a scheduled hide of an older generation does nothing
    std::function<void(bool)> m_fullScreenHandler;
    QPointer<FullScreenWindow> m_fullScreen;
};
