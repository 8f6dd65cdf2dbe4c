#include "kit/list/wloadmore.h"

#include "platform/ui/table/scrollview.h"

#include <QVariantAnimation>

WLoadMore::WLoadMore(ScrollView *scrollView, QObject *parent)
    : QObject(parent)
    , m_insetAnimation(new QVariantAnimation(this))
{
    m_insetAnimation->setDuration(kInsetAnimationMs);
    m_insetAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_insetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (!m_scrollView)
            return;
        QMarginsF inset = m_scrollView->contentInset();
        inset.setBottom(v.toReal());
        m_scrollView->setContentInset(inset);
    });
    m_scrollView = scrollView;
    if (scrollView) {
        m_origBottomInset = scrollView->contentInset().bottom();
        observe(scrollView);
    }
}

WLoadMore::~WLoadMore()
{
    if (m_scrollView)
        disconnect(m_scrollView, nullptr, this, nullptr);
    m_delegate.clear();
}

void WLoadMore::observe(ScrollView *scrollView)
{
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &WLoadMore::contentOffsetChanged);
    connect(scrollView, &ScrollView::contentSizeChanged, this, &WLoadMore::contentSizeChanged);
}

void WLoadMore::setScrollView(ScrollView *scrollView)
{
    if (scrollView == m_scrollView)
        return;
    if (m_scrollView) {
        if (m_contentView)
            m_scrollView->removeContentView(m_contentView);
        disconnect(m_scrollView, nullptr, this, nullptr);
    }
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    placeFooter();
    observe(scrollView);
    m_origBottomInset = scrollView->contentInset().bottom();
}

void WLoadMore::setContentView(QWidget *view)
{
    if (view == m_contentView)
        return;
    if (m_contentView && m_scrollView)
        m_scrollView->removeContentView(m_contentView);
    m_contentView = view;
    if (m_scrollView && view) {
        placeFooter();
        view->setVisible(m_loading);
    }
}

void WLoadMore::placeFooter()
{
    if (!m_scrollView || !m_contentView)
        return;
    // As wide as the list, its top at the end of the content.
    const QRectF rect(0, m_scrollView->contentSize().height(), m_scrollView->viewport()->width(),
        m_contentView->height());
    m_scrollView->addContentView(m_contentView, rect);
}

void WLoadMore::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    if (m_contentView)
        m_contentView->setVisible(loading);
    if (loading) {
        if (auto *delegate = m_delegate.get())
            delegate->loadMoreDidTriggered(this);
    }
}

void WLoadMore::finishLoading()
{
    QMetaObject::invokeMethod(this, &WLoadMore::endLoading, Qt::QueuedConnection);
}

void WLoadMore::contentOffsetChanged(QPointF now, QPointF before)
{
    if (!m_scrollView)
        return;
    const QMarginsF inset = m_scrollView->contentInset();
    const qreal visibleHeight = m_scrollView->height() - inset.top() - inset.bottom();
    const qreal contentHeight = m_scrollView->contentSize().height();
    if (contentHeight <= visibleHeight)
        return;
    if (now.y() <= before.y()) {
        m_inLoadMore = false; // not scrolling down
        return;
    }
    if (now.y() + m_scrollView->boundsHeight() + m_threshold > contentHeight) {
        if (!m_inLoadMore) {
            m_inLoadMore = true;
            trigger();
        }
        return;
    }
    m_inLoadMore = false;
}

void WLoadMore::contentSizeChanged(QSizeF)
{
    placeFooter();
}

bool WLoadMore::mayChangeInset(bool enlarge)
{
    auto *delegate = m_delegate.get();
    if (!delegate)
        return true;
    return delegate->loadMoreShouldChangeContentInset(this, enlarge).value_or(true);
}

void WLoadMore::trigger()
{
    if (m_loading)
        return;
    if (auto *delegate = m_delegate.get(); delegate && !delegate->loadMoreShouldTrigger(this))
        return;
    if (m_scrollView && mayChangeInset(true)) {
        m_insetAnimation->stop();
        QMarginsF inset = m_scrollView->contentInset();
        inset.setBottom(m_origBottomInset + (m_contentView ? m_contentView->height() : 0));
        m_scrollView->setContentInset(inset);
    }
    setLoading(true);
}

void WLoadMore::endLoading()
{
    if (!mayChangeInset(false) || !m_scrollView) {
        setLoading(false);
        return;
    }
    m_insetAnimation->stop();
    m_insetAnimation->setStartValue(m_scrollView->contentInset().bottom());
    m_insetAnimation->setEndValue(m_origBottomInset);
    setLoading(false);
    m_insetAnimation->start();
}
