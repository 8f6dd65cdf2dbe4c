#include "platform/ui/pagingscrollview.h"

#include "platform/ui/animations.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSettleMs = 300;
constexpr qreal kRubberBandFactor = 0.5;
constexpr int kWheelNotch = 120;
// Far outside any widget: a release there ends a press without counting as a tap or click.
const QPoint kNowhere(-100000, -100000);
} // namespace

PagingScrollView::PagingScrollView(QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyOffset(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (std::exchange(m_animationAfterSwipe, false))
            emit didEndDecelerating();
        cameToRest();
    });
    // Swipes must reach the pager through the pages' own widgets, which take mouse presses
    // (lists, buttons): watch the mouse events of the whole application and act only on those
    // aimed at this view or a widget inside it.
    qApp->installEventFilter(this);
}

PagingScrollView::~PagingScrollView()
{
    qApp->removeEventFilter(this);
    // The pages go while this object still is one: their destroyed() reports reach m_pages.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

void PagingScrollView::setPage(int index, QWidget *page)
{
    if (!page || index < 0)
        return;
    if (!m_pages.contains(page)) {
        page->setParent(m_content);
        connect(page, &QObject::destroyed, this,
            [this](QObject *gone) { m_pages.remove(static_cast<QWidget *>(gone)); });
    }
    m_pages.insert(page, index);
    page->setGeometry(index * pageWidth(), 0, pageWidth(), height());
    page->show();
}

void PagingScrollView::removePage(QWidget *page)
{
    if (!m_pages.remove(page))
        return;
    disconnect(page, &QObject::destroyed, this, nullptr);
    page->setParent(nullptr);
}

int PagingScrollView::contentWidth() const
{
    return std::max(m_contentWidth, pageWidth());
}

void PagingScrollView::setContentWidth(int width)
{
    m_contentWidth = std::max(0, width);
    layoutContent();
    if (m_offset > maxOffsetX())
        applyOffset(maxOffsetX());
}

int PagingScrollView::pageCount() const
{
    const int w = pageWidth();
    return w > 0 ? (contentWidth() + w - 1) / w : 1;
}

qreal PagingScrollView::maxOffsetX() const
{
    return std::max(0, contentWidth() - pageWidth());
}

bool PagingScrollView::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int PagingScrollView::currentPage() const
{
    const int w = pageWidth();
    if (w <= 0)
        return 0;
    return std::clamp(int(std::lround(m_offset / w)), 0, pageCount() - 1);
}

void PagingScrollView::setContentOffsetX(qreal x, bool animated)
{
    m_animation->stop();
    m_animationAfterSwipe = false;
    x = std::clamp(x, 0.0, maxOffsetX());
    if (animated && Animations::enabled() && x != m_offset) {
        animateTo(x, false);
        return;
    }
    applyOffset(x);
    cameToRest();
}

void PagingScrollView::scrollToPage(int page, bool animated)
{
    setContentOffsetX(qreal(std::clamp(page, 0, pageCount() - 1)) * pageWidth(), animated);
}

void PagingScrollView::animateTo(qreal x, bool afterSwipe)
{
    m_animation->stop();
    m_animationAfterSwipe = afterSwipe;
    m_animation->setDuration(kSettleMs);
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(x);
    m_animation->start();
}

void PagingScrollView::applyOffset(qreal x)
{
    if (x == m_offset)
        return;
    m_offset = x;
    m_content->move(-int(std::lround(m_offset)), 0);
    emit contentOffsetChanged(m_offset);
}

void PagingScrollView::cameToRest()
{
    const int page = currentPage();
    if (page == m_restingPage)
        return;
    m_restingPage = page;
    emit pageChanged(page);
}

void PagingScrollView::layoutContent()
{
    m_content->setGeometry(-int(std::lround(m_offset)), 0, contentWidth(), height());
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        it.key()->setGeometry(it.value() * pageWidth(), 0, pageWidth(), height());
}

void PagingScrollView::resizeEvent(QResizeEvent *)
{
    // Stay on the page that was shown, at the new page width.
    m_animation->stop();
    m_animationAfterSwipe = false;
    m_offset = std::min(qreal(m_restingPage) * pageWidth(), maxOffsetX());
    layoutContent();
    emit contentOffsetChanged(m_offset);
}

bool PagingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
        return false;
    if (m_cancellingPress || !watched->isWidgetType() || !isVisible())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target != this && !isAncestorOf(target))
        return false;
    if (type == QEvent::Wheel)
        return handleWheel(static_cast<QWheelEvent *>(event));
    return handleMouse(target, event);
}

bool PagingScrollView::handleMouse(QWidget *target, QEvent *event)
{
    auto *e = static_cast<QMouseEvent *>(event);
    const QPoint global = e->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press that a child ignored comes again for its parents: the gesture is one.
        if (e->button() != Qt::LeftButton
            || (m_tracking && global == m_pressGlobal && e->timestamp() == m_pressTime))
            return false;
        m_pressTime = e->timestamp();
        m_tracking = true;
        m_dragging = false;
        m_declined = false;
        m_pressGlobal = global;
        m_pressTarget = target;
        if (isAnimating()) {
            // Caught while settling: the finger holds the content where it is.
            m_animation->stop();
            m_animationAfterSwipe = false;
        }
        m_pressOffset = m_offset;
        return false;
    case QEvent::MouseMove: {
        if (!m_tracking || m_declined)
            return false;
        const QPoint moved = global - m_pressGlobal;
        if (!m_dragging) {
            if (moved.manhattanLength() < QApplication::startDragDistance())
                return false;
            // The first clear direction decides whose gesture it is; this filter sees the move
            // before the page's widget does, so a list never starts a vertical drag first.
            if (std::abs(moved.x()) <= std::abs(moved.y())) {
                m_declined = true;
                return false;
            }
            m_dragging = true;
            cancelPressOf(m_pressTarget);
            emit willBeginDragging();
        }
        qreal x = m_pressOffset - moved.x();
        if (x < 0 || x > maxOffsetX()) {
            const qreal edge = x < 0 ? 0 : maxOffsetX();
            x = m_bounces ? edge + (x - edge) * kRubberBandFactor : edge;
        }
        applyOffset(x);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (e->button() != Qt::LeftButton || !m_tracking)
            return false;
        m_tracking = false;
        if (!m_dragging)
            return false;
        m_dragging = false;
        endDrag();
        return true;
    default:
        return false;
    }
}

void PagingScrollView::cancelPressOf(QWidget *target)
{
    if (!target || target == this)
        return;
    // The widget under the finger saw the press; a release far away ends it without a tap, a
    // click or a drag of its own.
    m_cancellingPress = true;
    QMouseEvent release(QEvent::MouseButtonRelease, kNowhere, target->mapToGlobal(kNowhere),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    m_cancellingPress = false;
}

void PagingScrollView::endDrag()
{
    const int w = pageWidth();
    qreal target = m_offset;
    if (w > 0) {
        const int from = std::clamp(int(std::lround(m_pressOffset / w)), 0, pageCount() - 1);
        const qreal moved = m_offset - m_pressOffset;
        int page = currentPage();
        if (page == from && std::abs(moved) >= w * kSwipeFraction)
            page = from + (moved > 0 ? 1 : -1);
        page = std::clamp(page, 0, pageCount() - 1);
        target = std::min(qreal(page) * w, maxOffsetX());
    }
    const bool decelerates = target != m_offset;
    emit didEndDragging(decelerates);
    if (!decelerates) {
        cameToRest();
        return;
    }
    if (Animations::enabled()) {
        animateTo(target, true);
        return;
    }
    applyOffset(target);
    emit didEndDecelerating();
    cameToRest();
}

bool PagingScrollView::handleWheel(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) <= std::abs(delta.y()))
        return false;
    // A sideways wheel or trackpad turns one page per notch, not while a turn still runs.
    m_wheelDelta += delta.x();
    if (std::abs(m_wheelDelta) < kWheelNotch || isAnimating())
        return true;
    const int step = m_wheelDelta > 0 ? -1 : 1;
    m_wheelDelta = 0;
    scrollToPage(currentPage() + step, true);
    return true;
}
