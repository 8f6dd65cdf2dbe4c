/*
 * Paints one dot per page, centred in the widget, with the current page in its own colour. It
 * shows or hides itself according to the page count and the single-page flag.
 */
#include "platform/ui/pagecontrol.h"

#include <QPainter>

namespace {
constexpr qreal kDot = 7;
constexpr qreal kPitch = 16; // from one dot's centre to the next
} // namespace

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
    // The control only displays, so mouse events pass through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int count)
{
    m_numberOfPages = std::max(0, count);
    // A shrinking count pulls the current page back into range, and with no pages it is 0.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    updateVisibility();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateVisibility();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_pageColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

void PageControl::setAlpha(qreal alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    update();
}

void PageControl::updateVisibility()
{
    // The control is hidden only when the flag is on and there is one page or none.
    setVisible(!(m_hidesForSinglePage && m_numberOfPages <= 1));
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_numberOfPages <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    painter.setPen(Qt::NoPen);
    const qreal span = (m_numberOfPages - 1) * kPitch;
    // Dots sit kPitch apart around the centre: 3 pages in a view 100 wide give a span of 32 and a
    // first centre at 34, then 50 and 66.
    const qreal first = (width() - span) / 2;
    const qreal y = height() / 2.0;
    for (int i = 0; i < m_numberOfPages; ++i) {
        painter.setBrush(i == m_currentPage ? m_currentColor : m_pageColor);
        painter.drawEllipse(QPointF(first + i * kPitch, y), kDot / 2, kDot / 2);
    }
}
