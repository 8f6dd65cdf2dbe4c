/*
 * Draws a black loading panel. The logo is scaled into a 180×66 box at the center, a 54-pixel
 * spinner image turns at the box's left, and a label sits below. The spin animation runs only
 * while the widget is shown and animations are enabled. Each step repaints just the content box.
 */
#include "learning/play/qdvideologinview.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/animations.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kTurnMs = 1600;
constexpr QSize kLabelSize {150, 30};
} // namespace

QDVideoLoginView::QDVideoLoginView(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(QStringLiteral("正在缓冲...."), this))
    , m_logo(SXImageCache::imageNamed(QStringLiteral("qd_player_logo")))
    , m_spinner(SXImageCache::imageNamed(QStringLiteral("qd_player_loading")))
    , m_spin(new QVariantAnimation(this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Style::font(13));
    m_title->setStyleSheet(QStringLiteral("color: #53b9fb; background: transparent"));
    // One turn per 1.6 s, eased in and out, for as long as the view shows.
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(kTurnMs);
    m_spin->setEasingCurve(QEasingCurve::InOutQuad);
    // A loop count of -1 repeats until hideEvent stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update(contentRect());
    });
}

bool QDVideoLoginView::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

QRect QDVideoLoginView::contentRect() const
{
    return QRect(
        QPoint((width() - kContentSize.width()) / 2, (height() - kContentSize.height()) / 2),
        kContentSize);
}

void QDVideoLoginView::resizeEvent(QResizeEvent *)
{
    const QRect content = contentRect();
    // In a 400×300 view the box's top is (300 - 66) / 2 = 117, so the label sits at y 117 + 54 +
    // 10 = 181 and x (400 - 150) / 2 = 125.
    const int top = content.top() + kSpinnerSide + 10;
    m_title->setGeometry(
        (width() - kLabelSize.width()) / 2, top, kLabelSize.width(), kLabelSize.height());
}

void QDVideoLoginView::showEvent(QShowEvent *)
{
    // With animations disabled, the spinner stays still at its last angle.
    if (Animations::enabled())
        m_spin->start();
}

void QDVideoLoginView::hideEvent(QHideEvent *)
{
    m_spin->stop();
}

void QDVideoLoginView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect content = contentRect();
    if (!m_logo.isNull())
        p.drawImage(content, m_logo);
    if (!m_spinner.isNull()) {
        // The spinner is inset 2 pixels from the box's left. The painter moves to its center
        // before rotating, so it turns in place.
        const QRectF spinner(content.left() + 2, content.top(), kSpinnerSide, kSpinnerSide);
        p.translate(spinner.center());
        p.rotate(m_angle);
        p.drawImage(QRectF(-kSpinnerSide / 2.0, -kSpinnerSide / 2.0, kSpinnerSide, kSpinnerSide),
            m_spinner);
    }
}
