/*
 * Draws a centred dark box with an optional spinner and word-wrapped text, as a child widget
 * covering a whole view and following its resizes. showOnView() creates and shows one. In Busy
 * mode a looping 0-to-360 animation rotates the spinner arc and repaints only the box. dismiss()
 * marks the hint, stops the spin and schedules deletion. hintsOnView() lists a view's hints not
 * yet dismissed, so dismissAllOnView() can close them all.
 */
#include "platform/ui/hintindicator.h"

#include "platform/core/clock.h"
#include "platform/core/softassert.h"
#include "platform/ui/style.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Side of the spinner's square in pixels; the arc itself is drawn 4 pixels smaller.
constexpr int kSpinnerSize = 37;
// Text wraps at this width, so the box is at most this wide plus margins, unless a single word is
// wider.
constexpr int kMaxTextWidth = 240;
} // namespace

HintIndicator::HintIndicator(QWidget *view)
    : QWidget(view)
{
    setObjectName(u"hintIndicator"_s);
    view->installEventFilter(this);
    m_spin.setStartValue(0);
    m_spin.setEndValue(360);
    m_spin.setDuration(1000);
    // A loop count of -1 keeps it turning until stop().
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toInt();
        // Repaints only the box, the one part that changes with the angle.
        update(boxRect());
    });
}

HintIndicator *HintIndicator::showOnView(QWidget *view, const QString &text, Mode mode)
{
    ZT_ASSERT(view, return nullptr);
    auto *hint = new HintIndicator(view);
    hint->m_text = text;
    hint->setMode(mode);
    // Covers the whole view so that boxRect() can centre the box in it.
    hint->setGeometry(view->rect());
    hint->show();
    hint->raise();
    return hint;
}

QList<HintIndicator *> HintIndicator::hintsOnView(QWidget *view)
{
    QList<HintIndicator *> hints;
    if (!view)
        return hints;
    for (auto *hint : view->findChildren<HintIndicator *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Dismissed hints remain children until deleteLater() runs, so they are filtered out here.
        if (!hint->m_dismissed)
            hints << hint;
    }
    return hints;
}

bool HintIndicator::dismissAllOnView(QWidget *view)
{
    const auto hints = hintsOnView(view);
    for (HintIndicator *hint : hints)
        hint->dismiss();
    return !hints.isEmpty();
}

void HintIndicator::setText(const QString &text)
{
    m_text = text;
    update();
}

void HintIndicator::setMode(Mode mode)
{
    m_mode = mode;
    // A dismissed hint never spins again, even when switched back to Busy.
    if (mode == Mode::Busy && !m_dismissed)
        m_spin.start();
    else
        m_spin.stop();
    update();
}

void HintIndicator::setYOffset(int offset)
{
    m_yOffset = offset;
    update();
}

void HintIndicator::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void HintIndicator::setTouchesPassThrough(bool pass)
{
    // Mouse events then reach the widgets under the hint.
    setAttribute(Qt::WA_TransparentForMouseEvents, pass);
}

void HintIndicator::dismiss()
{
    // Repeated calls, say from dismissAfter() and an explicit dismiss(), do nothing after the
    // first.
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_spin.stop();
    hide();
    deleteLater();
}

void HintIndicator::dismissAfter(std::chrono::milliseconds delay)
{
    Clock::singleShot(delay, this, [this] { dismiss(); });
}

bool HintIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

QRect HintIndicator::textBounds() const
{
    // Without text the rect is empty, so boxRect() sizes the box from the spinner alone.
    if (m_text.isEmpty())
        return {};
    const QFontMetrics fm(Style::font(Style::kHudFontSize, true));
    // Measured in the same bold HUD font that paintEvent() draws with.
    return fm.boundingRect(
        QRect(0, 0, kMaxTextWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
}

QRect HintIndicator::boxRect() const
{
    const QRect text = textBounds();
    const bool busy = m_mode == Mode::Busy;
    int w = std::max(text.width(), busy ? kSpinnerSize : 0) + 2 * m_margin;
    // For example Busy, text 100 by 20, margin 10: w = max(100, 37) + 20 = 120, h = 20 + 37 + 8 +
    // 20 = 85, and max(w, h) keeps w at 120.
    int h = text.height() + (busy ? kSpinnerSize + (text.isEmpty() ? 0 : 8) : 0) + 2 * m_margin;
    if (busy)
        w = std::max(w, h); // never narrower than high, as the phone's box
    // Centred in the hint, then moved down by m_yOffset (up when negative).
    return QRect((width() - w) / 2, (height() - h) / 2 + m_yOffset, w, h);
}

void HintIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 204));
    p.drawRoundedRect(box, 10, 10);
    int y = box.top() + m_margin;
    if (m_mode == Mode::Busy) {
        QPen pen(Qt::white, 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF spinner(
            box.center().x() - kSpinnerSize / 2.0, y + 2, kSpinnerSize - 4, kSpinnerSize - 4);
        // Qt angles are in sixteenths of a degree; a 270-degree arc starting at -m_angle turns
        // clockwise as the angle grows.
        p.drawArc(spinner, -m_angle * 16, 270 * 16);
        // The same 8-pixel gap that boxRect() adds between spinner and text.
        y += kSpinnerSize + 8;
    }
    if (!m_text.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(Style::font(Style::kHudFontSize, true));
        // The height runs to the box's bottom less the margin; the +1 makes up for QRect::bottom()
        // being one less than top plus height.
        p.drawText(QRect(box.left() + m_margin, y, box.width() - 2 * m_margin,
                       box.bottom() - y - m_margin + 1),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }
}
