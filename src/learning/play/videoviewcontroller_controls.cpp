// The chapter player's controls: seeking, the bars over the video, and full screen.
#include "learning/play/videoviewcontroller.h"

#include "api/model/course.h"
#include "learning/play/fullscreenwindow.h"
#include "learning/play/playerbars.h"
#include "learning/play/qdvideologinview.h"
#include "learning/slides/pptview.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/animations.h"
#include "platform/video/videoview.h"

#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {
const QString kCompleted = QStringLiteral("completed");
constexpr auto kBarFade = 300ms;
} // namespace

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
        // An unfinished chapter goes back freely but no further ahead than the furthest point
        // reached: where it stood at opening, or what this opening played beyond that. The
        // fraction is of the media, so its own length counts: one longer than declared would
        // land each drag past that point, and drag by drag reach the end.
        const double length = mediaLength();
        if (length <= 0)
            return; // no way to tell where a fraction of it lies
        const double reached = std::max(m_lessonLocation, double(m_furthestMs) / 1000);
        m_player->setPosition(std::min(wanted, reached / length));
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

// The bars' timer: gone at once, and the next tap shows them again.
void VideoViewController::hideBarsAtOnce()
{
    delete m_barsAnimation;
    m_autoHideTimer.stop();
    setBarsAlpha(0);
    m_isBarShowing = false;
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

// --- Full screen ---

void VideoViewController::enterFullScreen()
{
    if (m_fullScreen)
        return;
    // Bottom to top, as they stack here.
    auto *screen
        = new FullScreenWindow({m_loginView, m_movie, m_slides, m_topBar, m_bottomBar}, this);
    m_fullScreen = screen;
    connect(screen, &FullScreenWindow::resized, this, [this] {
        if (m_fullScreen)
            layoutParts(m_fullScreen->rect());
    });
    connect(screen, &FullScreenWindow::exitRequested, this, &VideoViewController::exitFullScreen);
    m_bottomBar->setFullScreenShown(true);
    layoutParts(screen->rect());
    screen->open();
}

void VideoViewController::exitFullScreen()
{
    FullScreenWindow *screen = m_fullScreen;
    m_fullScreen = nullptr;
    if (!screen)
        return;
    screen->giveBack();
    screen->hide();
    screen->deleteLater();
    m_bottomBar->setFullScreenShown(false);
    layoutParts(rect());
}
