/*
 * Runs the one shared indicator widget behind ProgressHUD's class-level calls. Every show goes
 * through present(), which finds the window to draw over, reuses or makes the single HudView held
 * in s_view, and hands it the kind, status and mask. The view covers its host, paints the box with
 * a spinner or a sign, and for non-busy kinds arms a Clock timer that dismisses it. A generation
 * counter, bumped on every present and close, lets only the latest timer act. Colours and the
 * default mask live in a function-local settings struct that the view reads at every paint.
 */
#include "platform/ui/progresshud.h"

#include "platform/core/clock.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Theme state shared by every show; it is read at paint time, so a colour change appears on the
// next repaint.
struct HudSettings
{
    QColor foreground = Qt::black;
    QColor background = Qt::white;
    ProgressHUD::MaskType defaultMask = ProgressHUD::MaskType::None;
};

// Built on first use, so the defaults apply even when no theme call comes before the first show.
HudSettings &settings()
{
    static HudSettings s;
    return s;
}

// How long a finished-style text stays: long enough to read, at most 5 s.
std::chrono::milliseconds displayDuration(const QString &text)
{
    // Example: a 10-character text gives 500 + 600 = 1100 ms, raised to the 1500 ms floor; 50
    // characters give 3500 ms; from 75 characters on the result is 5000 ms.
    const auto ms = std::chrono::milliseconds(500 + 60 * text.size());
    return std::clamp(ms, std::chrono::milliseconds(1500), std::chrono::milliseconds(5000));
}

// Covers the whole window (so the mask can take the touches) and paints the box in the middle.
class HudView final : public QWidget
{
public:
    // Parented to the host window; marking it as an overlay lets screens presented later be kept
    // below it.
    explicit HudView(QWidget *host)
        : QWidget(host)
    {
        setObjectName(u"progressHUD"_s);
        PhoneWindow::markAsOverlay(this);
        m_spin.setStartValue(0);
        m_spin.setEndValue(360);
        m_spin.setDuration(1000);
        // Loops without end, one 0 to 360 degree turn per second, until close() or a non-busy
        // present stops it.
        m_spin.setLoopCount(-1);
        QObject::connect(
            &m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_angle = v.toInt();
                // Repaints only the box, not the whole window-sized widget, on each angle step.
                update(boxRect());
            });
    }

    void present(ProgressHUD::Kind kind, const QString &status, ProgressHUD::MaskType mask)
    {
        m_kind = kind;
        m_status = status;
        m_mask = mask;
        // Any auto-dismiss still pending from an earlier present now sees a different generation
        // and does nothing.
        ++m_generation;
        // With no mask, mouse events pass through to the screen below; with Clear or Black, the
        // widget receives them, so they do not reach the screens beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents, mask == ProgressHUD::MaskType::None);
        // Refitted on every present because the host may have been resized since the last one.
        setGeometry(parentWidget()->rect());
        QWidget::show();
        // Raised above anything added to the host since the last show.
        raise();
        if (kind == ProgressHUD::Kind::Busy)
            m_spin.start();
        else
            m_spin.stop();
        update();
        if (kind != ProgressHUD::Kind::Busy) {
            // Only non-busy kinds time out; a busy indicator stays until dismiss() or another
            // present replaces it.
            Clock::singleShot(displayDuration(status), this, [this, generation = m_generation] {
                // A newer show keeps the indicator up.
                if (generation == m_generation)
                    ProgressHUD::dismiss();
            });
        }
    }

    void close()
    {
        // Bumped so that a timer armed before this close cannot act afterwards.
        ++m_generation;
        m_spin.stop();
        QWidget::hide();
    }

    ProgressHUD::Kind kind() const { return m_kind; }
    QString status() const { return m_status; }
    ProgressHUD::MaskType mask() const { return m_mask; }

protected:
    // Paints the optional dimming over the whole host, then the rounded box, a 28-point sign at
    // the box's top centre chosen by kind, and then the wrapped status below the sign.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_mask == ProgressHUD::MaskType::Black)
            p.fillRect(rect(), Style::dimmingColor());
        const QRect box = boxRect();
        p.setPen(Qt::NoPen);
        p.setBrush(settings().background);
        p.drawRoundedRect(box, 14, 14);

        const QColor fg = settings().foreground;
        // The sign sits 18 points below the box top. That is the 18 + 28 that boxRect() and
        // textRect() reserve before the 12-point gap above the text.
        const QRectF sign(box.center().x() - 14, box.top() + 18, 28, 28);
        QPen pen(fg, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        switch (m_kind) {
        case ProgressHUD::Kind::Busy:
            // Qt arc angles are in sixteenths of a degree and grow counter-clockwise, so negating
            // m_angle turns the 270-degree arc clockwise.
            p.drawArc(sign, -m_angle * 16, 270 * 16);
            break;
        case ProgressHUD::Kind::Success: {
            QPainterPath check;
            check.moveTo(sign.left() + 3, sign.center().y());
            check.lineTo(sign.left() + 11, sign.bottom() - 5);
            check.lineTo(sign.right() - 2, sign.top() + 5);
            p.drawPath(check);
            break;
        }
        case ProgressHUD::Kind::Error:
            p.drawLine(sign.topLeft() + QPointF(5, 5), sign.bottomRight() - QPointF(5, 5));
            p.drawLine(sign.topRight() + QPointF(-5, 5), sign.bottomLeft() + QPointF(5, -5));
            break;
        case ProgressHUD::Kind::Info:
            p.drawEllipse(sign);
            p.drawLine(QPointF(sign.center().x(), sign.top() + 12),
                QPointF(sign.center().x(), sign.bottom() - 6));
            p.drawPoint(QPointF(sign.center().x(), sign.top() + 7));
            break;
        }
        if (!m_status.isEmpty()) {
            p.setPen(fg);
            p.setFont(Style::font(Style::kHudFontSize));
            p.drawText(textRect(box), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_status);
        }
    }

private:
    static constexpr int kMaxTextWidth = 200;
    static constexpr int kPadding = 14;

    // Measures the status wrapped at 200 points; the 1000-point height only bounds the measuring
    // rectangle. An empty status gives an empty rect, so the box keeps its minimum size.
    QRect textBounds() const
    {
        if (m_status.isEmpty())
            return {};
        const QFontMetrics fm(Style::font(Style::kHudFontSize));
        return fm.boundingRect(
            QRect(0, 0, kMaxTextWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_status);
    }

    QRect boxRect() const
    {
        const QRect text = textBounds();
        const int w = std::max(100, text.width() + 2 * kPadding);
        // Example: a status measuring 150 by 40 gives width max(100, 178) = 178 and height
        // max(100, 18 + 28 + 12 + 40 + 14) = 112; with no status the box is 100 by 100.
        const int h = std::max(100, 18 + 28 + 12 + text.height() + kPadding);
        return QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }

    static QRect textRect(const QRect &box)
    {
        // Text starts below the sign and the gap, inset 14 at the sides and 7 at the bottom, so it
        // stays inside the 14-point bottom padding that boxRect() reserved.
        return box.adjusted(kPadding, 18 + 28 + 12, -kPadding, -kPadding / 2);
    }

    ProgressHUD::Kind m_kind = ProgressHUD::Kind::Busy;
    ProgressHUD::MaskType m_mask = ProgressHUD::MaskType::None;
    QString m_status;
    quint64 m_generation = 0;
    int m_angle = 0;
    QVariantAnimation m_spin;
};

// The single indicator view. QPointer turns null if the host deletes it, and every caller checks
// for that.
QPointer<HudView> s_view;

HudView *viewForShow()
{
    QWidget *host = PhoneWindow::overlayHost();
    if (!host)
        return nullptr;
    // When overlays now go to another window, the old view is closed and deleted, and a new one is
    // made on the new host.
    if (s_view && s_view->parentWidget() != host) {
        s_view->close();
        s_view->deleteLater();
        s_view = nullptr;
    }
    if (!s_view)
        s_view = new HudView(host);
    return s_view;
}

void present(ProgressHUD::Kind kind, const QString &status, ProgressHUD::MaskType mask)
{
    // With no visible host window the call does nothing.
    if (HudView *view = viewForShow())
        view->present(kind, status, mask);
}

} // namespace

void ProgressHUD::show()
{
    present(Kind::Busy, QString(), settings().defaultMask);
}

void ProgressHUD::showWithMaskType(MaskType mask)
{
    present(Kind::Busy, QString(), mask);
}

void ProgressHUD::showWithStatus(const QString &status)
{
    present(Kind::Busy, status, settings().defaultMask);
}

void ProgressHUD::showWithStatus(const QString &status, MaskType mask)
{
    present(Kind::Busy, status, mask);
}

// A result text never holds the learner up: touches go through while it shows.
void ProgressHUD::showSuccessWithStatus(const QString &status)
{
    present(Kind::Success, status, MaskType::None);
}

void ProgressHUD::showErrorWithStatus(const QString &status)
{
    present(Kind::Error, status, MaskType::None);
}

void ProgressHUD::showInfoWithStatus(const QString &status)
{
    present(Kind::Info, status, MaskType::None);
}

void ProgressHUD::dismiss()
{
    if (s_view)
        s_view->close();
}

void ProgressHUD::setDefaultMaskType(MaskType mask)
{
    settings().defaultMask = mask;
}

void ProgressHUD::setForegroundColor(const QColor &color)
{
    settings().foreground = color;
    if (s_view)
        s_view->update();
}

void ProgressHUD::setBackgroundColor(const QColor &color)
{
    settings().background = color;
    if (s_view)
        s_view->update();
}

QColor ProgressHUD::foregroundColor()
{
    return settings().foreground;
}

QColor ProgressHUD::backgroundColor()
{
    return settings().background;
}

bool ProgressHUD::isShowing()
{
    // After close() the view still exists but is hidden, so existence alone does not mean it is
    // showing.
    return s_view && !s_view->isHidden();
}

QString ProgressHUD::status()
{
    return isShowing() ? s_view->status() : QString();
}

ProgressHUD::Kind ProgressHUD::kind()
{
    // kind() and maskType() check only that the view exists, so they report the last present even
    // after a dismiss; with no view they return Busy and None.
    return s_view ? s_view->kind() : Kind::Busy;
}

ProgressHUD::MaskType ProgressHUD::maskType()
{
    return s_view ? s_view->mask() : MaskType::None;
}

QWidget *ProgressHUD::widget()
{
    return isShowing() ? s_view.data() : nullptr;
}
