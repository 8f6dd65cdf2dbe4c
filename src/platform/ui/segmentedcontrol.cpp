/*
 * Draws and drives a row of tappable segments. Selection lives in m_selected, and the segment
 * pressed but not yet released lives in m_pressed. Mouse and arrow-key input both end in
 * selectByUser(), the one path that emits valueChanged; the public setters only repaint. Segment
 * frames are computed on demand from the current width and title count, so painting and hit
 * testing agree.
 */
#include "platform/ui/segmentedcontrol.h"

#include "platform/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kHeight = 29;
constexpr qreal kCornerRadius = 4;
constexpr int kFontSize = 13;
constexpr int kTitlePadding = 12;
} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
    , m_tint(Style::systemBlue())
{
    // Takes focus only by Tab, so a click does not focus it; once focused, the arrow keys move the
    // selection.
    setFocusPolicy(Qt::TabFocus);
    setFont(Style::font(kFontSize));
}

void SegmentedControl::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // A shorter title list drops a selection that no longer exists.
    if (m_selected >= numberOfSegments())
        m_selected = kNoSegment;
    updateGeometry();
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index < 0 || index >= numberOfSegments())
        index = kNoSegment;
    // No repaint when nothing changes, and no signal in any case.
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

void SegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

QColor SegmentedControl::unselectedTitleColor() const
{
    // An invalid, default-constructed colour means unset, so the titles follow the tint.
    return m_unselectedTitle.isValid() ? m_unselectedTitle : m_tint;
}

void SegmentedControl::setUnselectedTitleColor(const QColor &color)
{
    m_unselectedTitle = color;
    update();
}

QRect SegmentedControl::segmentRect(int index) const
{
    const int n = numberOfSegments();
    if (index < 0 || index >= n)
        return {};
    // Integer edges that add up to the full width, so no pixel column is lost or doubled.
    const int left = width() * index / n;
    // Example: width 100 with 3 segments gives edges 0, 33, 66 and 100, so widths 33, 33 and 34.
    const int right = width() * (index + 1) / n;
    return QRect(left, 0, right - left, height());
}

int SegmentedControl::segmentAt(QPoint pos) const
{
    // Inside the control, the frames tile the width without overlap, so at most one segment
    // matches.
    if (!rect().contains(pos))
        return kNoSegment;
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (segmentRect(i).contains(pos))
            return i;
    }
    return kNoSegment;
}

QSize SegmentedControl::sizeHint() const
{
    int widest = 0;
    for (const QString &title : m_titles)
        widest = std::max(widest, fontMetrics().horizontalAdvance(title));
    // Every segment gets the widest title's width plus padding. With no titles, one empty
    // segment's worth is kept, giving 24 by 29.
    return QSize(std::max(1, numberOfSegments()) * (widest + 2 * kTitlePadding), kHeight);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    // Clipping to the rounded outline keeps square segment fills inside the corners.
    p.setClipPath(outline);

    const bool enabled = isEnabled();
    // A disabled control draws in a lighter tint.
    const QColor tint = enabled ? m_tint : m_tint.lighter(160);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRect r = segmentRect(i);
        QColor fill = Qt::transparent;
        if (i == m_selected)
            fill = tint;
        else if (i == m_pressed)
            fill = QColor(tint.red(), tint.green(), tint.blue(), 40);
        if (fill.alpha())
            p.fillRect(r, fill);
        p.setPen(i == m_selected ? QColor(Qt::white) : unselectedTitleColor());
        p.drawText(r, Qt::AlignCenter,
            fontMetrics().elidedText(m_titles.at(i), Qt::ElideRight, std::max(0, r.width() - 4)));
        if (i > 0) {
            p.setPen(QPen(tint, 1));
            // A divider goes on each segment's left edge except the first.
            p.drawLine(QPointF(r.left() + 0.5, 0), QPointF(r.left() + 0.5, height()));
        }
    }
    p.setClipping(false);
    p.setPen(QPen(tint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Remembers the segment the press began on; selection waits for the release.
    m_pressed = segmentAt(event->position().toPoint());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int pressed = m_pressed;
    m_pressed = kNoSegment;
    update();
    // As a button does: the release must land on the segment that was pressed.
    if (pressed != kNoSegment && segmentAt(event->position().toPoint()) == pressed)
        selectByUser(pressed);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    const int n = numberOfSegments();
    if (n == 0 || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Left ? -1 : 1;
    // Example with three segments and nothing selected: Right starts from -1 and selects 0, and
    // Left starts from 3 and selects 2. At an end, the clamp returns the current index, and
    // selectByUser() then emits nothing.
    const int from = m_selected == kNoSegment ? (step > 0 ? -1 : n) : m_selected;
    selectByUser(std::clamp(from + step, 0, n - 1));
}

void SegmentedControl::selectByUser(int index)
{
    // Only real changes are reported, so a tap on the selected segment is silent.
    if (index == m_selected)
        return;
    m_selected = index;
    update();
    emit valueChanged(index);
}
