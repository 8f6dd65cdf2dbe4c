/*
 * Paints a button by hand, choosing a picture by state and centring it as a pair with an optional
 * title. currentImage prefers the highlighted picture while pressed, then the selected one, and
 * otherwise falls back to the normal one. imageSize caps pictures at 30 logical points high.
 * sizeHint and paintEvent add up the same picture and title widths, so the drawn pair fills the
 * size the hint asks for. imageRectFor applies the image insets and keeps the picture inside the
 * widget.
 */
#include "shell/widgets/xbutton.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kBackWidth = 80;
constexpr int kBackHeight = 40;
// A picture taller than this is scaled to fit 120 x 30 with its proportions kept.
constexpr int kImageHeightLimit = 30;

QPixmap bundled(const QString &name)
{
    // A null image gives a null pixmap, which backButton tests before using the drawn chevron.
    return QPixmap::fromImage(SXImageCache::imageNamed(name));
}

// "back_normal" when the package has no picture of it: a white chevron.
QPixmap backChevron()
{
    QPixmap pixmap(24, 44);
    // At ratio 2 the 24 x 44 pixmap is 12 x 22 logical points, and the painter's path below uses
    // those logical points.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(9, 4);
    path.lineTo(2, 11);
    path.lineTo(9, 18);
    p.drawPath(path);
    return pixmap;
}
} // namespace

XButton::XButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(Style::font(Style::kBarButtonFontSize));
}

void XButton::setImageWithNames(const QStringList &names)
{
    // At most three names are read. A list of one or two leaves the pictures of the remaining
    // states as they were.
    const qsizetype count = std::min<qsizetype>(names.size(), 3);
    for (qsizetype i = 0; i < count; ++i)
        m_images[i] = bundled(names.at(i));
    update();
}

QPixmap XButton::image(State state) const
{
    // int(state) is 0 to 2, matching the three entries of m_images.
    return m_images[int(state)];
}

void XButton::setImage(State state, const QPixmap &image)
{
    m_images[int(state)] = image;
    update();
}

void XButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void XButton::setImageEdgeInsets(const QMargins &insets)
{
    m_imageInsets = insets;
    update();
}

void XButton::setTitleEdgeInsets(const QMargins &insets)
{
    m_titleInsets = insets;
    update();
}

XButton *XButton::backButton(const QString &title, QObject *context, std::function<void()> action)
{
    // Made without a parent, so the caller owns the button until it is placed in a widget.
    auto *button = new XButton;
    button->resize(kBackWidth, kBackHeight);
    QPixmap back = bundled(QStringLiteral("back_normal"));
    button->setImage(State::Normal, back.isNull() ? backChevron() : back);
    button->setImageEdgeInsets(QMargins(-4, 0, 0, 0));
    button->setTitleEdgeInsets(QMargins(-12, 0, 0, 0));
    button->setText(title);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, Style::navigationTintColor());
    button->setPalette(pal);
    // No connection is made when either the context or the action is missing. The connection ends
    // when `context` is destroyed.
    if (context && action)
        QObject::connect(button, &QAbstractButton::clicked, context, [action] { action(); });
    // The final size is the content's size hint, which ignores the negative insets set above.
    button->resize(button->sizeHint());
    return button;
}

QPixmap XButton::currentImage() const
{
    if (isDown() && !m_images[int(State::Highlighted)].isNull())
        return m_images[int(State::Highlighted)];
    if (m_selected && !m_images[int(State::Selected)].isNull())
        return m_images[int(State::Selected)];
    return m_images[int(State::Normal)];
}

QSize XButton::imageSize() const
{
    const QPixmap pixmap = currentImage();
    if (pixmap.isNull())
        return {};
    // Device pixels become logical points. A 60 x 60 pixmap at ratio 2 gives 30 x 30 and is kept,
    // while an 80 x 80 one at ratio 1 becomes 30 x 30.
    const QSize logical = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
    return logical.height() > kImageHeightLimit
        ? logical.scaled(kImageHeightLimit * 4, kImageHeightLimit, Qt::KeepAspectRatio)
        : logical;
}

QSize XButton::sizeHint() const
{
    const QSize image = imageSize();
    const int titleWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    const int width = image.width() + titleWidth;
    const int height = std::max(image.height(), text().isEmpty() ? 0 : fontMetrics().height());
    // At least 1 x 1, so a button with neither a picture nor a title still has a valid hint.
    return {std::max(width, 1), std::max(height, 1)};
}

QRect XButton::imageRectFor(const QRect &place) const
{
    // As on the phone: the insets shrink (or, negative, grow) the picture's place and the
    // picture sits in the middle of what is left, made smaller only when it does not fit; a
    // left inset of -10 thus moves it 5 points to the left.
    const QRect inset = place.adjusted(
        m_imageInsets.left(), m_imageInsets.top(), -m_imageInsets.right(), -m_imageInsets.bottom());
    // A positive inset shrinks the picture. For a 20 x 20 place with a left inset of 4, the inset
    // rect is 16 x 20, so the picture becomes 16 x 16 and sits 2 points lower.
    QSize fitted = place.size();
    if (fitted.width() > inset.width() || fitted.height() > inset.height())
        fitted.scale(inset.size(), Qt::KeepAspectRatio);
    QRect drawn(inset.topLeft()
            + QPoint((inset.width() - fitted.width()) / 2, (inset.height() - fitted.height()) / 2),
        fitted);
    // The phone lets a picture overhang its button; a widget cannot paint outside itself, so the
    // picture is kept whole inside instead of being cut.
    if (drawn.width() > width() || drawn.height() > height())
        drawn.setSize(drawn.size().scaled(size(), Qt::KeepAspectRatio));
    // The std::max keeps the clamp's range valid (low not above high) when the picture is wider or
    // taller than the button.
    drawn.moveLeft(std::clamp(drawn.left(), 0, std::max(0, width() - drawn.width())));
    drawn.moveTop(std::clamp(drawn.top(), 0, std::max(0, height() - drawn.height())));
    return drawn;
}

void XButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pixmap = currentImage();
    const QSize image = imageSize();
    const int titleWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    // Picture and title side by side, centred as a pair; the insets move each from its place.
    const int left = (width() - image.width() - titleWidth) / 2;
    if (!pixmap.isNull()) {
        p.drawPixmap(
            imageRectFor(QRect(QPoint(left, (height() - image.height()) / 2), image)), pixmap);
    }
    if (titleWidth > 0) {
        // Only the left and top title insets are read. The rect keeps the full widget height, so a
        // top inset moves the text down without shrinking its box.
        QRect titleRect(
            left + image.width() + m_titleInsets.left(), m_titleInsets.top(), titleWidth, height());
        p.setPen(palette().color(QPalette::ButtonText));
        // Only the title dims when pressed, while the picture changes to the highlighted one
        // instead.
        if (isDown())
            p.setOpacity(0.6);
        p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}
