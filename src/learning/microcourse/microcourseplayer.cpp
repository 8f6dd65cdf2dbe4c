/*
 * Drives the micro-course video. The constructor puts a VideoView in the video area, builds the
 * buffering, error, back and bar controls as children of the page, and creates the VideoPlayer,
 * whose timeChanged and stateChanged feed onTime and onStateChanged. loadSubviewFrame and
 * layoutFullScreen both end in layoutBar. The bar's look rests on the opacity effect set through
 * setAlpha, its logical state on m_isBarShowing, which changes only when a fade ends;
 * m_hideGeneration lets only the newest scheduled hide act. Full screen moves the controls into a
 * FullScreenWindow; shrinking gives them back and restores the saved size.
 */
#include "learning/microcourse/microcourseplayer.h"

#include "kit/cache/sximagecache.h"
#include "learning/microcourse/playertimetext.h"
#include "learning/microcourse/videoerrorview.h"
#include "learning/play/fullscreenwindow.h"
#include "learning/play/qdvideologinview.h"
#include "platform/core/clock.h"
#include "platform/ui/animations.h"
#include "platform/video/videoview.h"
#include "shell/widgets/xbutton.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QSlider>

namespace {

constexpr int kButtonSide = 40;
constexpr int kTimeWidth = 40;
constexpr int kTotalTimeWidth = 50;
constexpr int kSliderSteps = 1000;

QGraphicsOpacityEffect *opacityOf(QWidget *widget)
{
    // The first call installs an opacity effect at 1; later calls find and reuse it.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

// A control faded out entirely takes no clicks: they reach the page, which shows it again.
void setAlpha(QWidget *widget, double alpha)
{
    opacityOf(widget)->setOpacity(alpha);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, alpha <= 0);
}

// Fades the widgets together from where the first one stands to `alpha`; `done` runs once at
// the end (at once without animations).
void fadeTo(const QList<QWidget *> &widgets, double alpha, std::chrono::milliseconds duration,
    QObject *context, std::function<void()> done)
{
    // QPointer lets the fade skip a widget deleted while it runs.
    QList<QPointer<QWidget>> faded(widgets.cbegin(), widgets.cend());
    // All widgets start from the first one's opacity; with an empty list from equals alpha and
    // nothing moves. Fading from 0.5 to 0 gives 0.3 at progress 0.4.
    const double from = widgets.isEmpty() ? alpha : opacityOf(widgets.first())->opacity();
    Animations::tween(
        context, true, duration,
        [faded, from, alpha](double progress) {
            for (const auto &widget : faded) {
                if (widget)
                    setAlpha(widget, from + (alpha - from) * progress);
            }
        },
        std::move(done));
}

QLabel *makeTimeLabel(QWidget *parent)
{
    // Placeholder until the first timeChanged sets real text.
    auto *label = new QLabel(QStringLiteral("0:00"), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(1);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(0, 0, 0, int(0.8 * 255)));
    label->setGraphicsEffect(shadow);
    return label;
}

XButton *makeImageButton(const QString &image, QWidget *parent)
{
    auto *button = new XButton(parent);
    button->setImageWithNames({image});
    return button;
}

} // namespace

MicroCoursePlayer::MicroCoursePlayer(QWidget *page, QWidget *videoArea)
    : QObject(page)
    , m_page(page)
    , m_videoArea(videoArea)
{
    // The area paints black behind the video wherever the picture does not reach.
    videoArea->setAutoFillBackground(true);
    QPalette palette = videoArea->palette();
    palette.setColor(QPalette::Window, Qt::black);
    videoArea->setPalette(palette);
    m_videoView = new VideoView(videoArea);
    // Touches pass through the video picture to the widgets beneath.
    m_videoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_videoView->show();
    buildControls();
    makePlayer();
}

void MicroCoursePlayer::makePlayer()
{
    // A no-op while a player exists, which lets play() call it every time.
    if (m_mediaPlayer)
        return;
    m_mediaPlayer = VideoPlayer::create(this);
    m_mediaPlayer->setVideoView(m_videoView);
    connect(m_mediaPlayer, &VideoPlayer::timeChanged, this, &MicroCoursePlayer::onTime);
    connect(m_mediaPlayer, &VideoPlayer::stateChanged, this, &MicroCoursePlayer::onStateChanged);
}

MicroCoursePlayer::~MicroCoursePlayer()
{
    // The page is going: a full-screen window goes with it, and nothing is told to the page.
    dropPlayer();
}

void MicroCoursePlayer::buildControls()
{
    // Controls are children of the page, not the video area, so layoutBar works in page
    // coordinates from the area's geometry.
    QWidget *page = m_page;
    m_videoLoginView = new QDVideoLoginView(page);
    m_videoLoginView->show();
    m_errorView = new VideoErrorView(QString::fromUtf8(kErrorText), page);
    m_errorView->hide();

    m_backBtn = makeImageButton(QStringLiteral("player_back_normal"), page);
    m_backBtn->setStyleSheet(QStringLiteral("background: black; border-radius: 20px;"));
    m_backBtn->hide();
    connect(m_backBtn, &XButton::clicked, this, &MicroCoursePlayer::shrinkScreenButtonClick);

    m_bottomBarView = new QWidget(page);
    m_bottomBarView->setAutoFillBackground(true);
    QPalette bar = m_bottomBarView->palette();
    bar.setColor(QPalette::Window, Qt::black);
    m_bottomBarView->setPalette(bar);
    // The bar is given its shown alpha now but stays hidden until onTime shows it.
    setAlpha(m_bottomBarView, kShownAlpha);
    m_bottomBarView->hide();

    m_playBtn = new XButton(m_bottomBarView);
    setPlayImage(false);
    connect(m_playBtn, &XButton::clicked, this, &MicroCoursePlayer::playButtonClick);
    m_progressTime = makeTimeLabel(m_bottomBarView);
    m_slider = new QSlider(Qt::Horizontal, m_bottomBarView);
    // 1000 steps map the player's 0..1 position onto the slider.
    m_slider->setRange(0, kSliderSteps);
    m_slider->setValue(0);
    m_slider->setTracking(true);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 2px; background: lightgray; }"
        "QSlider::sub-page:horizontal { background: white; }"
        "QSlider::handle:horizontal { image: url(\"%1\"); width: 16px; margin: -7px 0; }")
                                .arg(SXImageCache::imagePath(QStringLiteral("un"))));
    // sliderMoved fires only on user drags, so setValue from onTime never triggers a seek.
    connect(m_slider, &QSlider::sliderMoved, this, &MicroCoursePlayer::sliderDrag);
    m_totalTime = makeTimeLabel(m_bottomBarView);
    m_fullScreenBtn = makeImageButton(QStringLiteral("movieFullscreen"), m_bottomBarView);
    connect(m_fullScreenBtn, &XButton::clicked, this, &MicroCoursePlayer::fullScreenButtonClick);
    m_shrinkScreenButton = makeImageButton(QStringLiteral("movieEndFullscreen"), m_bottomBarView);
    m_shrinkScreenButton->hide();
    connect(
        m_shrinkScreenButton, &XButton::clicked, this, &MicroCoursePlayer::shrinkScreenButtonClick);
}

void MicroCoursePlayer::loadSubviewFrame()
{
    if (!m_videoArea)
        return;
    if (m_isFullcreen) {
        layoutFullScreen();
        return;
    }
    m_backBtn->hide();
    // Saved so shrinkScreenButtonClick can restore the portrait size.
    m_portraitVideoSize = m_videoArea->size();
    m_videoView->setGeometry(m_videoArea->rect());
    layoutBar(m_videoArea->geometry(), false);
}

void MicroCoursePlayer::layoutFullScreen()
{
    if (!m_fullScreen)
        return;
    const QRect all = m_fullScreen->rect();
    m_videoView->setGeometry(all);
    layoutBar(all, true);
}

// Places the parts over `video`, in the coordinates of the widget that holds them.
void MicroCoursePlayer::layoutBar(const QRect &video, bool fullScreen)
{
    m_videoLoginView->setGeometry(video);
    m_errorView->setGeometry(video);
    // The bar sits on the video's bottom edge: a video at y 0 and 211 high has bottom 210, so the
    // bar starts at y 171.
    m_bottomBarView->setGeometry(
        video.left(), video.bottom() + 1 - kBarHeight, video.width(), kBarHeight);
    const int playX = fullScreen ? 7 : 5;
    const int timeX = kButtonSide + (fullScreen ? 12 : 5);
    m_playBtn->setGeometry(playX, 0, kButtonSide, kBarHeight);
    m_progressTime->setGeometry(timeX, 0, kTimeWidth, kBarHeight);
    const int sliderX = timeX + kTimeWidth + 5;
    // At width 375, not full screen: time at 45, slider at 90 and 180 wide, time left at 275,
    // full-screen button 325..365.
    const int sliderWidth = video.width() - 2 * kTimeWidth - 2 * kButtonSide - 35;
    m_slider->setGeometry(sliderX, 0, std::max(0, sliderWidth), kBarHeight);
    const int totalX = sliderX + std::max(0, sliderWidth) + 5;
    m_totalTime->setGeometry(totalX, 0, kTotalTimeWidth, kBarHeight);
    m_fullScreenBtn->setGeometry(totalX + kTotalTimeWidth, 0, kButtonSide, kBarHeight);
    // Both screen buttons share one frame; only one is shown at a time.
    m_shrinkScreenButton->setGeometry(m_fullScreenBtn->geometry());
    m_backBtn->setGeometry(20, 10, kButtonSide, kButtonSide);
    // This order leaves the bar and back button above the buffering and error views.
    m_videoLoginView->raise();
    m_errorView->raise();
    m_bottomBarView->raise();
    m_backBtn->raise();
}

void MicroCoursePlayer::play(const QString &videoUrl)
{
    // After a teardown (the page went away and came back) a new player takes over.
    makePlayer();
    if (!m_mediaPlayer)
        return;
    // Kept for the RTMP check when the slider is dragged.
    m_videoUrl = videoUrl;
    m_errorView->hide();
    m_videoLoginView->show();
    m_mediaPlayer->setMedia(QUrl(videoUrl));
    m_mediaPlayer->play();
}

void MicroCoursePlayer::teardown()
{
    // Full screen is left while the player still exists; this returns at once when not in full
    // screen.
    shrinkScreenButtonClick();
    dropPlayer();
}

void MicroCoursePlayer::dropPlayer()
{
    if (!m_mediaPlayer)
        return;
    // The member is cleared and signals cut before stopping, because onTime uses m_mediaPlayer
    // without a null check.
    VideoPlayer *player = m_mediaPlayer;
    m_mediaPlayer = nullptr;
    player->disconnect(this);
    if (player->hasMedia())
        player->stop();
    player->setVideoView(nullptr);
    player->deleteLater();
}

void MicroCoursePlayer::pauseIfPlaying()
{
    if (m_mediaPlayer && m_mediaPlayer->isPlaying())
        m_mediaPlayer->pause();
}

void MicroCoursePlayer::onTime()
{
    const QString played = microCourseTimeText(m_mediaPlayer->time());
    m_progressTime->setText(played);
    m_totalTime->setText(microCourseTimeText(m_mediaPlayer->remainingTime(), true));
    if (timeTextShowsSeconds(played)) {
        m_videoLoginView->hide();
        m_bottomBarView->show();
    }
    // Position is on the same 0..1 scale that sliderDrag passes to setPosition; 0.4567 gives 456.7
    // + 0.5, rounded down to 457.
    m_slider->setValue(int(m_mediaPlayer->position() * kSliderSteps + 0.5));
}

void MicroCoursePlayer::onStateChanged(VideoPlayer::State state)
{
    // Every change fades the bar out 5 s later; earlier fades are not called off. A bar so faded
    // counts as hidden: the next touch shows it.
    Clock::singleShot(kAutoHideDelay, m_bottomBarView, [this] {
        setAlpha(m_bottomBarView, 0);
        m_isBarShowing = false;
    });
    // After a failure the bar stays above the error view so play remains reachable.
    if (state == VideoPlayer::State::Error) {
        m_videoLoginView->hide();
        m_errorView->show();
        m_errorView->raise();
        m_bottomBarView->raise();
    }
    setPlayImage(state == VideoPlayer::State::Playing);
}

void MicroCoursePlayer::setPlayImage(bool playing)
{
    m_playImageName = playing ? QStringLiteral("moviePause.png") : QStringLiteral("moviePlay.png");
    m_playBtn->setImageWithNames({m_playImageName});
}

void MicroCoursePlayer::playButtonClick()
{
    if (!m_mediaPlayer)
        return;
    if (m_mediaPlayer->isPlaying())
        m_mediaPlayer->pause();
    else
        m_mediaPlayer->play();
}

void MicroCoursePlayer::sliderDrag()
{
    // Each move schedules its own seek, and each reads the slider when it fires, so a burst of
    // moves seeks to the latest value several times.
    Clock::singleShot(kSeekDelay, this, [this] {
        // Streams over RTMP cannot seek.
        if (!m_mediaPlayer || m_videoUrl.startsWith(QStringLiteral("rtmp"), Qt::CaseInsensitive))
            return;
        m_mediaPlayer->setPosition(sliderValue());
    });
}

double MicroCoursePlayer::sliderValue() const
{
    return double(m_slider->value()) / kSliderSteps;
}

double MicroCoursePlayer::barAlpha() const
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_bottomBarView->graphicsEffect());
    // Without an effect the bar has never been faded, so it counts as fully opaque.
    return effect ? effect->opacity() : 1.0;
}

void MicroCoursePlayer::clickTap()
{
    if (m_isBarShowing)
        hideBar();
    else
        showBar();
}

void MicroCoursePlayer::showBar()
{
    // The state changes only when the animation ends, so a second touch meanwhile shows again.
    fadeTo({m_backBtn, m_bottomBarView}, kShownAlpha, kFadeDuration, this, [this] {
        m_isBarShowing = true;
        scheduleHide();
    });
}

void MicroCoursePlayer::hideBar()
{
    fadeTo(
        {m_backBtn, m_bottomBarView}, 0, kFadeDuration, this, [this] { m_isBarShowing = false; });
}

void MicroCoursePlayer::scheduleHide()
{
    // Bumping the counter voids every hide already pending.
    const quint64 generation = ++m_hideGeneration;
    Clock::singleShot(kAutoHideDelay, this, [this, generation] {
        // m_isBarShowing is checked too, so a bar already hidden by a touch is not faded again.
        if (generation == m_hideGeneration && m_isBarShowing)
            hideBar();
    });
}

void MicroCoursePlayer::fullScreenButtonClick()
{
    // Ignored when already in full screen or when the page or video area is gone.
    if (m_isFullcreen || !m_page || !m_videoArea)
        return;
    m_isFullcreen = true;
    m_fullScreenBtn->hide();
    m_shrinkScreenButton->show();
    // The page hides its other parts; the video and its controls go to a window of their own
    // that covers the whole screen.
    if (m_fullScreenHandler)
        m_fullScreenHandler(true);
    m_backBtn->show();
    // The controls come back at shown alpha even if they had faded out.
    setAlpha(m_backBtn, kShownAlpha);
    setAlpha(m_bottomBarView, kShownAlpha);
    auto *screen = new FullScreenWindow(
        {m_videoView, m_videoLoginView, m_errorView, m_bottomBarView, m_backBtn}, m_page);
    m_fullScreen = screen;
    connect(screen, &FullScreenWindow::resized, this, &MicroCoursePlayer::layoutFullScreen);
    connect(screen, &FullScreenWindow::tapped, this, &MicroCoursePlayer::clickTap);
    connect(screen, &FullScreenWindow::exitRequested, this,
        &MicroCoursePlayer::shrinkScreenButtonClick);
    // Laid out before the window opens so it appears already arranged.
    layoutFullScreen();
    screen->open();
}

void MicroCoursePlayer::shrinkScreenButtonClick()
{
    if (!m_isFullcreen || !m_page || !m_videoArea)
        return;
    m_isFullcreen = false;
    // The pointer is cleared before giving the widgets back, so layoutFullScreen from a late
    // resize does nothing.
    if (FullScreenWindow *screen = m_fullScreen) {
        m_fullScreen = nullptr;
        screen->giveBack();
        screen->hide();
        screen->deleteLater();
    }
    m_shrinkScreenButton->hide();
    m_fullScreenBtn->show();
    m_backBtn->hide();
    // Restores the size saved by loadSubviewFrame before full screen.
    m_videoArea->resize(m_portraitVideoSize);
    if (m_fullScreenHandler)
        m_fullScreenHandler(false);
    // Now that m_isFullcreen is false this lays out over the video area again.
    loadSubviewFrame();
}
