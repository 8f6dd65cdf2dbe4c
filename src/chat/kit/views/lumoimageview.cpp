/*
 * Draws an avatar picture as a square as wide as the view, centred top to bottom, clipped to
 * rounded corners over a gray fill, with a child label as a round count badge near its top right.
 * Each look setter records in a bit mask that the host set that field. On first show,
 * applyAppearance copies the class-wide Style into every field not yet set, so host values win
 * whatever order the calls come in.
 */
#include "chat/kit/views/lumoimageview.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kBadgeOverlap = 3; // the badge sticks out this far above and to the right
const QColor kPictureBackground(Qt::gray);

QFont defaultBadgeFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

} // namespace

LumoImageView::Style &LumoImageView::appearance()
{
    // A function-local static, made on first call and shared by every view; editing it reaches
    // only views not yet shown, since each view reads it once in applyAppearance.
    static Style style {Qt::transparent, Qt::white, defaultBadgeFont(), 0, 20};
    return style;
}

QString badgeText(qlonglong badge)
{
    // Example: 42 gives "42" and 99 gives "99"; from 100 on, the text is fixed.
    return badge < 100 ? QString::number(badge) : QStringLiteral("N+");
}

LumoImageView::LumoImageView(QWidget *parent)
    : QWidget(parent)
    , m_badgeView(new QLabel(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_badgeView->setAlignment(Qt::AlignCenter);
    m_badgeView->hide();
    // Computed while m_imageCornerRadius still holds its initial value, so a radius set later does
    // not shift the badge sideways.
    m_badgeRightOffset = kBadgeOverlap - m_imageCornerRadius;
    restyleBadge();
}

LumoImageView::~LumoImageView() = default;

void LumoImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void LumoImageView::setBadge(qlonglong badge)
{
    m_badge = badge;
    m_badgeView->setVisible(badge > 0);
    m_badgeView->setText(badgeText(badge));
}

void LumoImageView::setShowBadge(bool show)
{
    if (show == m_showBadge)
        return;
    m_showBadge = show;
    m_badgeView->setVisible(show);
}

void LumoImageView::setBadgeSize(double size)
{
    // The bit is set before the equality check, so a host that sets the current value still keeps
    // the class-wide style from replacing it.
    m_styleSet |= SizeSet;
    if (size == m_badgeSize)
        return;
    m_badgeSize = size;
    // The border radius is half the size, so the square label draws as a circle.
    restyleBadge();
    placeBadge();
}

void LumoImageView::setImageCornerRadius(double radius)
{
    m_styleSet |= RadiusSet;
    if (radius == m_imageCornerRadius)
        return;
    m_imageCornerRadius = radius;
    update();
}

void LumoImageView::setBadgeFont(const QFont &font)
{
    m_styleSet |= FontSet;
    m_badgeFont = font;
    m_badgeView->setFont(font);
}

void LumoImageView::setBadgeTextColor(const QColor &color)
{
    m_styleSet |= TextColorSet;
    m_badgeTextColor = color;
    restyleBadge();
}

void LumoImageView::setBadgeBackgroudColor(const QColor &color)
{
    m_styleSet |= BackgroundSet;
    m_badgeBackgroudColor = color;
    restyleBadge();
}

QRectF LumoImageView::imageRect() const
{
    const double side = width();
    // Example: a 40×60 view gives a 40-pixel square at y 10; in a view wider than tall the top is
    // negative and the square overflows above and below.
    return {0, (height() - side) / 2, side, side};
}

void LumoImageView::applyAppearance()
{
    if (m_appearanceApplied)
        return;
    m_appearanceApplied = true;
    // Copied first because each setter below adds its own bit to m_styleSet.
    const unsigned set = m_styleSet;
    const Style &style = appearance();
    if (!(set & BackgroundSet))
        setBadgeBackgroudColor(style.badgeBackgroudColor);
    if (!(set & TextColorSet))
        setBadgeTextColor(style.badgeTextColor);
    if (!(set & FontSet))
        setBadgeFont(style.badgeFont);
    if (!(set & RadiusSet))
        setImageCornerRadius(style.imageCornerRadius);
    if (!(set & SizeSet))
        setBadgeSize(style.badgeSize);
}

void LumoImageView::restyleBadge()
{
    const auto colour = [](const QColor &c) {
        return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("transparent");
    };
    m_badgeView->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; "
                                              "border-radius: %3px; }")
                                   .arg(colour(m_badgeTextColor), colour(m_badgeBackgroudColor))
                                   .arg(m_badgeSize / 2));
}

void LumoImageView::placeBadge()
{
    const QRectF picture = imageRect();
    const double size = m_badgeSize;
    // Example: picture right edge 40, offset 3 and size 20 place the badge from x 23 to 43, its
    // top 3 pixels above the picture.
    const double right = picture.right() + m_badgeRightOffset;
    m_badgeView->setGeometry(
        QRectF(right - size, picture.top() - kBadgeOverlap, size, size).toAlignedRect());
}

void LumoImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The clip keeps both the gray fill and the picture inside the rounded square; a null image
    // leaves only the fill.
    clip.addRoundedRect(imageRect(), m_imageCornerRadius, m_imageCornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(imageRect(), kPictureBackground);
    if (!m_image.isNull())
        painter.drawImage(imageRect(), m_image);
}

void LumoImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void LumoImageView::showEvent(QShowEvent *event)
{
    // Runs before the base handler so the class-wide look is in place for the first paint.
    applyAppearance();
    QWidget::showEvent(event);
}
