/*
 * Implements a touch-style vertical scroller on QAbstractScrollArea that keeps its own content
 * offset, inset and content size instead of scrolling a child widget. applyOffset is the single
 * place a new offset takes effect: it calls layoutContent for subclasses, moves registered content
 * views and mirrors the offset into the scroll bar. Mouse presses become taps, horizontal swipes
 * or vertical drags that rubber band past the ends; wheel and keys move the offset directly. After
 * a drag or wheel gesture ends, springBackIfNeeded animates the offset back into range with the
 * same animation that serves animated scrolls.
 */
#include "platform/ui/table/scrollview.h"

#include "platform/core/clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kWheelNotchPoints = 60; // one wheel notch moves three 20-point lines
constexpr qreal kKeyStepPoints = 40;
constexpr qreal kRubberBandFactor = 0.5; // past an end the content follows at half speed
constexpr int kSpringBackMs = 250;
constexpr int kAnimatedScrollMs = 300;
} // namespace

ScrollView::ScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As on the phone, no indicator takes room from the content unless asked for.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);

    // The animation moves only y; x is read from m_offset at each step, so an animated scroll
    // never changes x.
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyOffset(QPointF(m_offset.x(), value.toReal())); });
}

ScrollView::~ScrollView()
{
    // Content views are viewport children deleted after this body, when m_contentViews is already
    // destroyed; disconnecting keeps their destroyed signals from reaching the lambda that edits
    // it.
    for (auto it = m_contentViews.cbegin(); it != m_contentViews.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

qreal ScrollView::boundsHeight() const
{
    return viewport()->height();
}

qreal ScrollView::minOffsetY() const
{
    // The offset is the content y at the viewport's top, so a negative minimum lets the top inset
    // show above the content.
    return -m_inset.top();
}

qreal ScrollView::maxOffsetY() const
{
    // Example: content 1000 tall, bottom inset 0 and viewport 400 give 600; content shorter than
    // the viewport gives minOffsetY, so it cannot scroll.
    return std::max(minOffsetY(), m_contentSize.height() + m_inset.bottom() - boundsHeight());
}

qreal ScrollView::clampY(qreal y) const
{
    return std::clamp(y, minOffsetY(), maxOffsetY());
}

bool ScrollView::isOutOfRange(qreal y) const
{
    return y < minOffsetY() || y > maxOffsetY();
}

qreal ScrollView::rubberBand(qreal y) const
{
    if (y < minOffsetY())
        return minOffsetY() - (minOffsetY() - y) * kRubberBandFactor;
    if (y > maxOffsetY())
        return maxOffsetY() + (y - maxOffsetY()) * kRubberBandFactor;
    return y;
}

bool ScrollView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void ScrollView::setContentOffset(QPointF offset, bool animated)
{
    // Every call stops a running animation first; an animated call to the current offset falls
    // through to applyOffset, which then does nothing.
    m_animation->stop();
    if (animated && offset != m_offset) {
        animateTo(offset.y(), kAnimatedScrollMs);
        return;
    }
    applyOffset(offset);
}

void ScrollView::animateTo(qreal y, int durationMs)
{
    m_animation->stop();
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(m_offset.y());
    m_animation->setEndValue(y);
    m_animation->start();
}

void ScrollView::applyOffset(QPointF offset)
{
    // An unchanged offset returns before any signal or layout; layout runs before the signals, so
    // listeners see the content already placed.
    if (offset == m_offset)
        return;
    const QPointF before = m_offset;
    m_offset = offset;
    layoutContent();
    layoutContentViews();
    syncScrollBar();
    emit contentOffsetChanged(m_offset, before);
    emit didScroll();
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    if (inset == m_inset)
        return;
    // Both are read with the old inset, because the new one moves minOffsetY and maxOffsetY.
    const bool wasOutOfRange = isOutOfRange(m_offset.y());
    const bool restingOnTop = !isDragging() && !isAnimating() && m_offset.y() == minOffsetY();
    m_inset = inset;
    syncScrollBar();
    emit contentInsetChanged(m_inset);
    // A list resting on its top stays on its top when the top inset changes (a bar appears, a
    // refresh header opens or closes).
    if (restingOnTop) {
        applyOffset(QPointF(m_offset.x(), minOffsetY()));
        return;
    }
    // While dragging the finger owns the offset, and an offset in range needs nothing.
    if (isDragging() || !isOutOfRange(m_offset.y()))
        return;
    // Over-scrolled by the user: spring back. Out of range only because the inset shrank:
    // follow at once, so an animated inset change stays smooth.
    if (wasOutOfRange || isAnimating())
        springBackIfNeeded();
    else
        applyOffset(QPointF(m_offset.x(), clampY(m_offset.y())));
}

void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    // The offset is not clamped here; an offset past the new end stays until a spring-back, resize
    // or key moves it.
    m_contentSize = size;
    syncScrollBar();
    emit contentSizeChanged(m_contentSize);
}

bool ScrollView::showsVerticalScrollIndicator() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    // As needed rather than always, so the bar still hides while the content fits.
    setVerticalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ScrollView::addContentView(QWidget *view, const QRectF &contentRect)
{
    if (!view)
        return;
    // Only the first registration reparents the view into the viewport and removes it from the map
    // when destroyed; later calls just replace its rect.
    if (!m_contentViews.contains(view)) {
        view->setParent(viewport());
        connect(view, &QObject::destroyed, this,
            [this](QObject *gone) { m_contentViews.remove(static_cast<QWidget *>(gone)); });
    }
    m_contentViews.insert(view, contentRect);
    view->setGeometry(QRectF(viewportPoint(contentRect.topLeft()), contentRect.size()).toRect());
}

void ScrollView::setContentViewGeometry(QWidget *view, const QRectF &contentRect)
{
    // Views not added through addContentView are ignored.
    if (!m_contentViews.contains(view))
        return;
    m_contentViews.insert(view, contentRect);
    view->setGeometry(QRectF(viewportPoint(contentRect.topLeft()), contentRect.size()).toRect());
}

void ScrollView::removeContentView(QWidget *view)
{
    if (!m_contentViews.remove(view))
        return;
    disconnect(view, &QObject::destroyed, this, nullptr);
    // Unparented without being deleted, so the caller owns the view from then on.
    view->setParent(nullptr);
}

void ScrollView::layoutContentViews()
{
    for (auto it = m_contentViews.cbegin(); it != m_contentViews.cend(); ++it) {
        const QRectF &r = it.value();
        // Only positions change with the offset; sizes were set when each rect was registered.
        it.key()->move(viewportPoint(r.topLeft()).toPoint());
    }
}

void ScrollView::syncScrollBar()
{
    // setValue makes the base class call scrollContentsBy, and the guard stops that call from
    // writing the rounded bar value back into m_offset; out-of-range offsets show as the nearest
    // end.
    if (m_syncingScrollBar)
        return;
    m_syncingScrollBar = true;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(qRound(minOffsetY()), qRound(maxOffsetY()));
    bar->setPageStep(qRound(boundsHeight()));
    bar->setSingleStep(qRound(kKeyStepPoints));
    bar->setValue(qRound(clampY(m_offset.y())));
    m_syncingScrollBar = false;
}

void ScrollView::scrollContentsBy(int, int)
{
    // The scroll bar moved (the user dragged it): follow its value.
    if (m_syncingScrollBar)
        return;
    // The guard keeps applyOffset's own syncScrollBar from writing back the value being applied.
    m_syncingScrollBar = true;
    m_animation->stop();
    applyOffset(QPointF(m_offset.x(), verticalScrollBar()->value()));
    m_syncingScrollBar = false;
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A view that grew shows more of the end, not space past it (a list scrolled to its end
    // before it was laid out stays at its end).
    if (!isDragging() && !isAnimating() && m_offset.y() > maxOffsetY())
        applyOffset(QPointF(m_offset.x(), maxOffsetY()));
    // Range and page step depend on the viewport height, and content must be relaid for the new
    // size even when the offset stayed.
    syncScrollBar();
    layoutContent();
    layoutContentViews();
}

void ScrollView::springBackIfNeeded()
{
    if (isDragging())
        return;
    const qreal target = clampY(m_offset.y());
    // Adding 1 to both sides lets qFuzzyCompare work near zero; an animation already heading to
    // the same target is left running rather than restarted.
    if (qFuzzyCompare(target + 1, m_offset.y() + 1))
        return;
    if (isAnimating() && qFuzzyCompare(m_animation->endValue().toReal() + 1, target + 1))
        return;
    animateTo(target, kSpringBackMs);
}

void ScrollView::cancelTouch()
{
    // Only a press that has not become a drag is cancelled; a drag in progress continues.
    if (!m_pressed || m_dragging)
        return;
    m_pressed = false;
    m_swiping = false;
    handlePressCancelled();
}

bool ScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // A press stops any scroll or spring-back and records its point and offset, against which
        // later moves are measured.
        m_animation->stop();
        m_pressed = true;
        m_pressPos = e->position().toPoint();
        m_pressOffsetY = m_offset.y();
        handlePress(m_pressPos);
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed)
            break;
        const QPoint pos = e->position().toPoint();
        if (m_swiping)
            return true;
        // Movement under the platform drag distance still counts as a tap; past it, a mostly
        // horizontal move is offered to beginSwipe, and if refused the gesture becomes a vertical
        // drag, with the press highlight cancelled either way.
        if (!m_dragging
            && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const QPoint moved = pos - m_pressPos;
            if (std::abs(moved.x()) > std::abs(moved.y()) && beginSwipe(m_pressPos)) {
                m_swiping = true;
                handlePressCancelled();
                return true;
            }
            m_dragging = true;
            handlePressCancelled();
            emit willBeginDragging();
        }
        if (m_dragging) {
            // Example: pressed at offset 0 with a top of 0, a finger moved down 100 gives raw
            // -100, which rubberBand turns into -50.
            const qreal raw = m_pressOffsetY - (pos.y() - m_pressPos.y());
            applyOffset(QPointF(m_offset.x(), rubberBand(raw)));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed = false;
        // Each release ends exactly one gesture: a swipe gets its start and end points, a drag
        // springs back, and a press that never moved far enough is a tap.
        if (m_swiping) {
            m_swiping = false;
            endSwipe(m_pressPos, e->position().toPoint());
        } else if (m_dragging) {
            m_dragging = false;
            emit didEndDragging(false);
            springBackIfNeeded();
        } else {
            handleTap(e->position().toPoint());
        }
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    qreal delta = 0;
    // Trackpads report pixel deltas, used as they are; wheels report angle deltas of 120 per
    // notch.
    if (!event->pixelDelta().isNull())
        delta = event->pixelDelta().y();
    else
        delta = event->angleDelta().y() / 120.0 * kWheelNotchPoints;
    // ScrollEnd finishes the gesture at once instead of waiting for the rest timer.
    if (event->phase() == Qt::ScrollEnd) {
        endWheelGesture();
        event->accept();
        return;
    }
    if (qFuzzyIsNull(delta)) {
        event->ignore();
        return;
    }
    event->accept();
    m_animation->stop();
    // Only the first event of a wheel gesture reports a drag start, so listeners treat wheel and
    // finger gestures alike.
    if (!m_wheelActive) {
        m_wheelActive = true;
        emit willBeginDragging();
    }
    // Past an end the wheel moves the content at half speed and no further than half a screen,
    // like a finger pulling against the edge.
    qreal y = m_offset.y() - delta;
    // Example with minOffsetY 0 and offset 0: a delta of 100 gives y -100, start 0, beyond -100, y
    // -50; at -50, another 100 gives y -150, beyond -100, y -100, never past half a viewport.
    if (isOutOfRange(y)) {
        const qreal edge = y < minOffsetY() ? minOffsetY() : maxOffsetY();
        const qreal start = isOutOfRange(m_offset.y()) ? m_offset.y() : edge;
        const qreal beyond = (y - edge) - (start - edge);
        y = start + beyond * kRubberBandFactor;
        const qreal limit = boundsHeight() / 2;
        y = std::clamp(y, minOffsetY() - limit, maxOffsetY() + limit);
    }
    applyOffset(QPointF(m_offset.x(), y));

    // Each event bumps the generation, so only the timer from the last event ends the gesture
    // after kWheelRestTime of rest.
    const quint64 generation = ++m_wheelGeneration;
    Clock::singleShot(kWheelRestTime, this, [this, generation] {
        if (generation == m_wheelGeneration)
            endWheelGesture();
    });
}

void ScrollView::endWheelGesture()
{
    if (!m_wheelActive)
        return;
    m_wheelActive = false;
    // Bumping here also voids any pending rest timer after a ScrollEnd.
    ++m_wheelGeneration;
    emit didEndDragging(false);
    springBackIfNeeded();
}

void ScrollView::keyPressEvent(QKeyEvent *event)
{
    qreal y = m_offset.y();
    switch (event->key()) {
    case Qt::Key_Up:
        y -= kKeyStepPoints;
        break;
    case Qt::Key_Down:
        y += kKeyStepPoints;
        break;
    case Qt::Key_PageUp:
        y -= boundsHeight();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        y += boundsHeight();
        break;
    case Qt::Key_Home:
        y = minOffsetY();
        break;
    case Qt::Key_End:
        y = maxOffsetY();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    m_animation->stop();
    // Keys never rubber band: the target is clamped into range and applied without animation.
    applyOffset(QPointF(m_offset.x(), clampY(y)));
}
