/*
 * Drives the pull-to-refresh header from its scroll view's signals. Each scroll recomputes the
 * pull distance and resizes the header to fill the gap above the content, while the start and end
 * of a drag track the deepest pull and decide whether the release arms a refresh. Starting a
 * refresh grows the scroll view's top inset by kHeight at once and loops a spinner; ending it
 * animates the inset back to m_topInset through setInsetTop. The header is a content view at
 * negative content y, so it moves with the content, and every state change goes through relayout,
 * which sizes, shows and repaints it.
 */
#include "platform/ui/table/refreshcontrol.h"

#include "platform/ui/table/scrollview.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kInsetAnimationMs = 300;
constexpr int kSpinMs = 900;
constexpr qreal kDropRadius = 14;
} // namespace

// The scroll view's top inset at construction becomes the resting inset that pulls are measured
// from; a later change of that inset needs setTopInset.
RefreshControl::RefreshControl(ScrollView *scrollView)
    : m_scrollView(scrollView)
{
    // Mouse events fall through to the viewport underneath, so pressing and pulling on the header
    // still drags the scroll view.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topInset = scrollView->contentInset().top();

    m_insetAnimation = new QVariantAnimation(this);
    m_insetAnimation->setDuration(kInsetAnimationMs);
    m_insetAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_insetAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setInsetTop(value.toReal()); });

    // Loops forever from 0 to 360 degrees every kSpinMs, and each step repaints the arc.
    m_spinner = new QVariantAnimation(this);
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(kSpinMs);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));

    connect(scrollView, &ScrollView::didScroll, this, &RefreshControl::scrollViewDidScroll);
    // Each drag starts with a fresh maximum pull and an undone vanish, so a pull-back in one drag
    // does not hide the drop in the next.
    connect(scrollView, &ScrollView::willBeginDragging, this, [this] {
        m_maxPullThisDrag = 0;
        m_vanished = false;
    });
    connect(
        scrollView, &ScrollView::didEndDragging, this, &RefreshControl::scrollViewDidEndDragging);
    connect(scrollView, &ScrollView::contentSizeChanged, this, &RefreshControl::relayout);
    // Registered with zero height; relayout then gives the header its real geometry.
    scrollView->addContentView(this, QRectF(0, 0, scrollView->viewport()->width(), 0));
    relayout();
}

RefreshControl::~RefreshControl() = default;

qreal RefreshControl::pullDistance() const
{
    if (!m_scrollView)
        return 0;
    // Example: top inset 20 and offset y -95 give max(0, -20 + 95) = 75, past kTriggerDistance; at
    // rest the offset is -20 and the distance 0.
    return std::max<qreal>(0, -m_topInset - m_scrollView->contentOffset().y());
}

void RefreshControl::setTopInset(qreal inset)
{
    m_topInset = inset;
    relayout();
}

void RefreshControl::setInsetTop(qreal top)
{
    if (!m_scrollView)
        return;
    QMarginsF inset = m_scrollView->contentInset();
    inset.setTop(top);
    m_scrollView->setContentInset(inset);
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing || !m_scrollView)
        return;
    m_refreshing = true;
    // Stopping a pending close first keeps it from overwriting the opened inset on its next step.
    m_insetAnimation->stop();
    setInsetTop(m_topInset + kHeight);
    m_spinner->start();
    relayout();
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing || !m_scrollView)
        return;
    m_refreshing = false;
    m_spinner->stop();
    m_insetAnimation->stop();
    // Starts from the inset shown now, which may still be animating, and the scroll view keeps a
    // list resting on its top stuck to it as the inset shrinks.
    m_insetAnimation->setStartValue(m_scrollView->contentInset().top());
    m_insetAnimation->setEndValue(m_topInset);
    m_insetAnimation->start();
    relayout();
}

void RefreshControl::scrollViewDidScroll()
{
    if (!m_scrollView)
        return;
    const qreal pull = pullDistance();
    if (m_scrollView->isDragging()) {
        // With vanishing on, moving back up more than one point from this drag's deepest pull
        // hides the drop and disarms the release for the rest of the drag.
        if (m_vanishWhenGoingBack && pull + 1 < m_maxPullThisDrag && !m_refreshing)
            m_vanished = true;
        m_maxPullThisDrag = std::max(m_maxPullThisDrag, pull);
    }
    relayout();
}

void RefreshControl::scrollViewDidEndDragging()
{
    // Also runs at the end of a wheel gesture, which the scroll view reports through the same
    // signal; the drag state is reset before beginRefreshing so nothing carries into the next
    // gesture.
    const bool armed = !m_refreshing && !m_vanished && pullDistance() >= kTriggerDistance;
    m_maxPullThisDrag = 0;
    m_vanished = false;
    if (!armed)
        return;
    beginRefreshing();
    emit refreshStarted();
}

void RefreshControl::relayout()
{
    if (!m_scrollView)
        return;
    // The header fills the gap between the resting top and the pulled content, and stays at
    // least kHeight tall while refreshing.
    const qreal height = std::max(pullDistance(), m_refreshing ? kHeight : 0.0);
    const qreal width = m_scrollView->viewport()->width();
    // A top of -height puts the header's bottom edge on content y 0, directly above the content.
    m_scrollView->setContentViewGeometry(this, QRectF(0, -height, width, height));
    setVisible(height >= 1);
    update();
}

void RefreshControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal cx = width() / 2.0;
    if (m_refreshing) {
        // A spinning arc in the middle of the open header (bottom kHeight points).
        const qreal cy = height() - kHeight / 2;
        QPen pen(m_bodyColor.darker(130), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF box(cx - 10, cy - 10, 20, 20);
        // QPainter angles are in sixteenths of a degree; the negative start turns the 270-degree
        // arc clockwise as the spinner value rises.
        const int start = int(m_spinner->currentValue().toReal() * 16);
        painter.drawArc(box, -start, 270 * 16);
        return;
    }
    if (m_vanished || height() < 4)
        return;

    // The drop: a round head at the top and a tail stretched toward the content; the head
    // shrinks and the tail thins as the pull nears the trigger distance.
    const qreal stretch = std::clamp(height() / kTriggerDistance, 0.0, 1.0);
    const qreal headR = kDropRadius * (1.0 - 0.35 * stretch);
    const qreal tailR = std::max(2.0, headR * (1.0 - 0.7 * stretch));
    // The head sits kDropRadius + 4 below the top once the header is tall enough, otherwise
    // halfway down; the tail sits near the bottom but never above the head.
    const QPointF head(cx, std::min<qreal>(kDropRadius + 4, height() / 2));
    const QPointF tail(cx, std::max(head.y(), height() - tailR - 4));

    // The outline runs over the top half of the head, down the right side by a cubic, round the
    // bottom half of the tail and back up the left side.
    QPainterPath drop;
    drop.moveTo(head.x() - headR, head.y());
    drop.arcTo(QRectF(head.x() - headR, head.y() - headR, 2 * headR, 2 * headR), 180, -180);
    const qreal midY = (head.y() + tail.y()) / 2;
    drop.cubicTo(QPointF(head.x() + headR, midY), QPointF(tail.x() + tailR, midY),
        QPointF(tail.x() + tailR, tail.y()));
    drop.arcTo(QRectF(tail.x() - tailR, tail.y() - tailR, 2 * tailR, 2 * tailR), 0, -180);
    drop.cubicTo(QPointF(tail.x() - tailR, midY), QPointF(head.x() - headR, midY),
        QPointF(head.x() - headR, head.y()));
    drop.closeSubpath();

    // The shadow is the same outline stroked wider and half-transparent beneath the drop, not a
    // real blur.
    if (m_shadowBlur > 0) {
        QColor shadow = m_shadowColor;
        shadow.setAlphaF(0.5);
        painter.setPen(QPen(shadow, m_lineWidth + m_shadowBlur));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(drop);
    }
    painter.setPen(QPen(m_skinColor, m_lineWidth));
    painter.setBrush(m_bodyColor);
    painter.drawPath(drop);
}
