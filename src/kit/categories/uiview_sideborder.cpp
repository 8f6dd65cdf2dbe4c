/*
 * Draws thin lines along one side of a widget by giving it one child widget per side, found again
 * by an object name unique to that side. setBorder looks the line up among the widget's direct
 * children, creates it only when it is to be shown, then sets its visibility, colour, insets and
 * weight and raises it above its siblings. Each line watches its parent's resize events through an
 * event filter and recomputes its rectangle from the parent's size, so a later resize needs no
 * further call. A macro generates the per-side overloads, and all of them forward to setBorder.
 */
#include "kit/categories/uiview_sideborder.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <array>
#include <cmath>

namespace UIViewSideBorder {

namespace {

// The object name is the only link between a side and its line, because border() finds the line by
// this name, so each side needs a distinct name. The final return is reached only for a value
// outside the enum.
QString keyFor(Side side)
{
    switch (side) {
    case Side::Left:
        return QStringLiteral("_sideLeftBorder");
    case Side::Top:
        return QStringLiteral("_sideTopBorder");
    case Side::Bottom:
        return QStringLiteral("_sideBottomBorder");
    case Side::Right:
        return QStringLiteral("_sideRightBorder");
    }
    return {};
}

// A plain line: paints its colour (which may be translucent) over whatever lies below.
class BorderLine final : public QWidget
{
public:
    // The filter is installed on the parent, not on the line, so the line receives the parent's
    // resize events. Mouse events pass through the line to the widgets below it.
    BorderLine(QWidget *parent, Side side)
        : QWidget(parent)
        , m_side(side)
    {
        setObjectName(keyFor(side));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
    }

    // Places and repaints the line at once, because the filter re-places it only on the parent's
    // next resize.
    void configure(const QColor &color, const QMarginsF &insets, qreal weight)
    {
        m_color = color;
        m_insets = insets;
        m_weight = weight;
        place();
        update();
    }
    QColor color() const { return m_color; }

    // Follows the owner's size, as the side's resizing rule asks.
    void place()
    {
        const QWidget *owner = parentWidget();
        // A negative weight counts as 0. Example: a bottom line on a 320×44 parent with a left
        // inset of 15 and weight 1 gives the rect (15, 43, 305, 1).
        const qreal W = owner->width(), H = owner->height(), w = std::max<qreal>(0, m_weight);
        const QMarginsF &in = m_insets;
        QRectF f;
        switch (m_side) {
        case Side::Left:
            f = QRectF(in.left(), in.top(), w, H - in.top() - in.bottom());
            break;
        case Side::Top:
            f = QRectF(in.left(), in.top(), W - in.left() - in.right(), w);
            break;
        case Side::Bottom:
            f = QRectF(in.left(), H - in.bottom() - w, W - in.left() - in.right(), w);
            break;
        case Side::Right:
            f = QRectF(W - in.right() - w, in.top(), w, H - in.top() - in.bottom());
            break;
        }
        // Each value is rounded to whole pixels and the size is clamped at 0. A weight of 0.5
        // rounds to 1 pixel and 0.4 rounds to 0, which leaves nothing to see. Insets wider than
        // the parent give an empty line, not a negative size.
        setGeometry(QRect(int(std::lround(f.x())), int(std::lround(f.y())),
            std::max(0, int(std::lround(f.width()))), std::max(0, int(std::lround(f.height())))));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        // Returning false lets the parent still handle its own resize.
        return false;
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    Side m_side;
    QColor m_color;
    QMarginsF m_insets;
    qreal m_weight = 1.0;
};

} // namespace

QColor defaultColor(Side side)
{
    const float white = (side == Side::Left || side == Side::Top) ? 0.5f : 0.6f;
    return QColor::fromRgbF(white, white, white, 0.1f);
}

QWidget *border(const QWidget *view, Side side)
{
    // Only direct children are searched, so a line that belongs to a nested child widget is never
    // mistaken for this view's line.
    return view ? view->findChild<QWidget *>(keyFor(side), Qt::FindDirectChildrenOnly) : nullptr;
}

void setBorder(
    QWidget *view, Side side, bool show, const QColor &color, const QMarginsF &insets, qreal weight)
{
    if (!view)
        return;
    auto *line = dynamic_cast<BorderLine *>(border(view, side));
    // Hiding a side that has no line returns without creating one.
    if (!line) {
        if (!show)
            return;
        line = new BorderLine(view, side);
    }
    // A line, once made, is only hidden and never deleted, so a later show reuses it with the new
    // settings.
    line->setVisible(show);
    // An invalid QColor, such as a default-constructed one, falls back to the side's default
    // colour.
    line->configure(color.isValid() ? color : defaultColor(side), insets, weight);
    // Raising the line on every call keeps it above children that were added after it was made.
    line->raise();
}

// Defines four overloads for one side. The shorter forms fill in no insets and weight 1, and the
// two-argument form passes the side's default colour.
#define ZT_SIDE_BORDER_FORMS(Name, side)                                                           \
    void set##Name##Border(QWidget *view, bool show)                                               \
    {                                                                                              \
        setBorder(view, side, show, defaultColor(side), {}, 1.0);                                  \
    }                                                                                              \
    void set##Name##Border(QWidget *view, bool show, const QColor &color)                          \
    {                                                                                              \
        setBorder(view, side, show, color, {}, 1.0);                                               \
    }                                                                                              \
    void set##Name##Border(QWidget *view, bool show, const QColor &color, qreal weight)            \
    {                                                                                              \
        setBorder(view, side, show, color, {}, weight);                                            \
    }                                                                                              \
    void set##Name##Border(                                                                        \
        QWidget *view, bool show, const QColor &color, const QMarginsF &insets, qreal weight)      \
    {                                                                                              \
        setBorder(view, side, show, color, insets, weight);                                        \
    }

ZT_SIDE_BORDER_FORMS(Left, Side::Left)
ZT_SIDE_BORDER_FORMS(Top, Side::Top)
ZT_SIDE_BORDER_FORMS(Bottom, Side::Bottom)
ZT_SIDE_BORDER_FORMS(Right, Side::Right)

#undef ZT_SIDE_BORDER_FORMS

} // namespace UIViewSideBorder
