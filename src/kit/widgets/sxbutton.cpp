/*
 * A title-only button drawn by hand in a 16-pixel font. Its title switches to the highlight colour
 * while pressed and dims while disabled. Static helpers wrap it as a navigation bar button.
 */
#include "kit/widgets/sxbutton.h"

#include "platform/ui/barbuttonitem.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kBarButtonWidth = 49;
constexpr int kBarButtonHeight = 40;
constexpr int kTitleFontSize = 16;
} // namespace

SXButton::SXButton(QWidget *parent)
    : QAbstractButton(parent)
{
    QFont f = font();
    f.setPixelSize(kTitleFontSize);
    setFont(f);
}

void SXButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

QSize SXButton::sizeHint() const
{
    // The hint is exactly the title's width and the font's line height, with no padding.
    return QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
}

void SXButton::changeEvent(QEvent *event)
{
    // titleAlpha() depends on isEnabled(), so the title must be repainted when that changes.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SXButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(titleAlpha());
    painter.setPen(isDown() ? m_highlightedTitleColor : m_titleColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

SXButton *SXButton::barItemViewTitle(
    const QString &title, QObject *context, std::function<void()> action)
{
    auto *button = new SXButton;
    button->resize(kBarButtonWidth, kBarButtonHeight);
    button->setText(title);
    button->setTitleColor(Qt::white);
    // The connection's context ends the connection when `context` is destroyed. The lambda holds
    // its own copy of the action.
    if (context && action)
        QObject::connect(button, &QAbstractButton::clicked, context, [action] { action(); });
    // Sized to fit the title, then 10 points wider.
    button->resize(button->sizeHint().width() + 10, button->sizeHint().height());
    return button;
}

BarButtonItem *SXButton::barItemTitle(
    const QString &title, QObject *context, std::function<void()> action)
{
    return BarButtonItem::withCustomView(barItemViewTitle(title, context, std::move(action)));
}
