/*
 * Provides the player's controls: a time formatter, a 1000-step slider drawn as a two-colour track
 * with an image thumb, and black bars whose content fades together through one opacity effect. The
 * top bar holds a back button and a title. The bottom bar places its play button, elapsed time,
 * slider, remaining time and two full-screen buttons from left to right on every resize. The time
 * labels shrink their font until the text fits.
 */
#include "learning/play/playerbars.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"
#include "shell/widgets/xbutton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

constexpr int kButtonSide = 50;
constexpr int kTitleFontSize = 15;
constexpr int kTimeFontSize = 12;
constexpr int kTrackHeight = 2;

// A time text in white with a soft black shadow, shrunk to fit its width.
class ShadowedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = font();
        const QString t = text();
        // Shrinks the font one pixel at a time while the text is wider than the label, stopping at
        // 6 pixels.
        while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(t) > width())
            f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f);
        // The shadow is the same text moved one pixel right and down, in black at 204 of 255
        // alpha. It is drawn first so the white text covers it.
        p.setPen(QColor(0, 0, 0, 204));
        p.drawText(rect().translated(1, 1), Qt::AlignCenter, t);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, t);
    }
};

} // namespace

QString playerTimeText(qint64 ms, bool negative)
{
    // Every negative time shows as "--:--", not only -1.
    if (ms < 0)
        return QStringLiteral("--:--");
    // Sub-second parts are dropped. For example, 3725000 ms gives 3725 s, which is h 1, m 2, s 5,
    // shown as "1:02:05". 65000 ms with negative set gives "-01:05".
    const qint64 total = ms / 1000;
    const qint64 h = total / 3600;
    const qint64 m = total / 60 % 60;
    const qint64 s = total % 60;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h > 0)
        return sign + QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
    return sign + two(m) + QLatin1Char(':') + two(s);
}

PlayerSlider::PlayerSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_thumb(SXImageCache::imageNamed(QStringLiteral("point.png")))
{
    // The integer range 0..kSteps gives the fraction a resolution of one thousandth; fraction()
    // divides by kSteps.
    setRange(0, kSteps);
    setValue(0);
    setTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void PlayerSlider::setFraction(double fraction)
{
    // With signals blocked, positions set from playback emit no valueChanged, so only the
    // learner's own moves are reported. For example, 0.4567 rounds to step 457; values outside
    // 0..1 are clamped first.
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * kSteps)));
    update();
}

void PlayerSlider::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The thumb is placed from the style's handle rectangle, so it is drawn where the style takes
    // drags.
    const QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int y = height() / 2 - kTrackHeight / 2;
    const int x = handle.center().x();
    // The 2-pixel track is centered vertically: white up to the thumb's center, light grey after
    // it.
    p.fillRect(QRect(0, y, x, kTrackHeight), Qt::white);
    p.fillRect(QRect(x, y, width() - x, kTrackHeight), QColor(0xcc, 0xcc, 0xcc));
    if (!m_thumb.isNull()) {
        const QSizeF side = m_thumb.deviceIndependentSize();
        p.drawImage(QRectF(QPointF(x - side.width() / 2, height() / 2.0 - side.height() / 2), side),
            m_thumb);
    } else {
        p.setBrush(Style::systemBlue());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(x, height() / 2), 7, 7);
    }
}

PlayerBar::PlayerBar(QWidget *parent)
    : QWidget(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    // Every bar starts half faded: shown, with the video visible through it.
    m_opacity->setOpacity(kShownAlpha);
    setGraphicsEffect(m_opacity);
}

double PlayerBar::alpha() const
{
    return m_opacity->opacity();
}

void PlayerBar::setAlpha(double alpha)
{
    m_opacity->setOpacity(alpha);
    // Fully faded, the bar takes no time to draw over each video frame.
    m_opacity->setEnabled(alpha < 1.0);
    // Nor does it take clicks: they fall through to the video, which shows the bars again.
    setAttribute(Qt::WA_TransparentForMouseEvents, alpha <= 0);
}

void PlayerBar::paintEvent(QPaintEvent *)
{
    // The black is drawn under the children, so the whole bar, contents included, takes the
    // effect's opacity.
    QPainter(this).fillRect(rect(), Qt::black);
}

PlayerTopBar::PlayerTopBar(QWidget *parent)
    : PlayerBar(parent)
    , m_back(new XButton(this))
    , m_title(new QLabel(this))
{
    m_back->setImageWithNames({QStringLiteral("player_back_normal")});
    m_title->setTextFormat(Qt::PlainText); // the server's chapter title
    m_title->setFont(Style::font(kTitleFontSize));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent"));
}

void PlayerTopBar::resizeEvent(QResizeEvent *)
{
    // The back button takes x 10 to 59, so the title starts at 59 + 1 + 20 = 80. Its width is
    // clamped at zero on narrow bars.
    m_back->setGeometry(10, 0, kButtonSide, kButtonSide);
    const int left = m_back->geometry().right() + 1 + 20;
    m_title->setGeometry(left, 0, std::max(0, width() - left), kHeight);
}

PlayerBottomBar::PlayerBottomBar(QWidget *parent)
    : PlayerBar(parent)
    , m_play(new XButton(this))
    , m_time(new ShadowedLabel(QStringLiteral("0:00"), this))
    , m_slider(new PlayerSlider(this))
    , m_remaining(new ShadowedLabel(QStringLiteral("0:00"), this))
    , m_fullScreen(new XButton(this))
    , m_shrink(new XButton(this))
{
    for (QLabel *label : {m_time, m_remaining})
        label->setFont(Style::font(kTimeFontSize));
    m_fullScreen->setImageWithNames({QStringLiteral("movieFullscreen")});
    m_shrink->setImageWithNames({QStringLiteral("movieEndFullscreen")});
    // A new bar shows the play picture and the enter-full-screen button.
    showPlaying(false);
    setFullScreenShown(false);
}

void PlayerBottomBar::setFullScreenShown(bool fullScreen)
{
    m_fullScreen->setVisible(!fullScreen);
    m_shrink->setVisible(fullScreen);
}

void PlayerBottomBar::showPlaying(bool playing)
{
    m_play->setImageWithNames(
        {playing ? QStringLiteral("moviePause.png") : QStringLiteral("moviePlay.png")});
    m_play->setProperty("playing", playing);
}

void PlayerBottomBar::resizeEvent(QResizeEvent *)
{
    // At a width of 800: play at 20, time at 90, slider at 160 with width 800 - 240 - 50 = 510,
    // remaining at 680, full-screen button at 740.
    m_play->setGeometry(20, (height() - kButtonSide) / 2, kButtonSide, kButtonSide);
    m_time->setGeometry(m_play->geometry().right() + 1 + 20, 0, kLabelWidth, kHeight);
    const int sliderWidth = std::max(0, width() - 4 * kLabelWidth - kButtonSide);
    m_slider->setGeometry(m_time->geometry().right() + 1 + 10, 0, sliderWidth, kHeight);
    m_remaining->setGeometry(m_slider->geometry().right() + 1 + 10, 0, kLabelWidth, kHeight);
    m_fullScreen->setGeometry(m_remaining->geometry().right() + 1, (height() - kButtonSide) / 2,
        kButtonSide, kButtonSide);
    // The shrink button takes the full-screen button's frame. setFullScreenShown shows only one of
    // them, so the two swap in place.
    m_shrink->setGeometry(m_fullScreen->geometry());
}
