/*
 * Paints the answer sheet's numbered cells in a scrolling grid and maps taps back to cell indexes.
 * The cell side follows the viewport width and the column count. Each change of spans, columns or
 * size recomputes the content height and repaints. Only the rows touching the damaged area are
 * drawn. A tap's content point is turned into a row and column, then checked against the cell's
 * own rectangle before the weak delegate hears of it.
 */
#include "training/exams/qdexamsheetspancontentview.h"

#include "training/trainingstyle.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

QDExamSheetSpanContentView::QDExamSheetSpanContentView(QWidget *parent)
    : ScrollView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The cells take the whole width, as the phone's overlay indicator leaves it.
    setShowsVerticalScrollIndicator(false);
}

void QDExamSheetSpanContentView::setColumn(int column)
{
    // At least one column, so cellSide never divides by zero.
    m_column = qMax(1, column);
    updateContentSize();
}

void QDExamSheetSpanContentView::clean()
{
    m_spans.clear();
    updateContentSize();
}

void QDExamSheetSpanContentView::addSpan(const QString &title, int state)
{
    // Any value other than 1 or 2 becomes Unanswered, so the stored state is always a known enum
    // value.
    const State s = state == Marked ? Marked : (state == Answered ? Answered : Unanswered);
    m_spans.append({title, s});
    updateContentSize();
}

qreal QDExamSheetSpanContentView::cellSide() const
{
    const qreal w = viewport()->width();
    // The width less the two edge spacings and the gaps between columns, split by column. Example:
    // width 320 with 6 columns gives (320 - 16 - 40) / 6 = 44.
    return qMax<qreal>(1, (w - 2 * kSpacing - (m_column - 1) * kSpacing) / m_column);
}

int QDExamSheetSpanContentView::perRow() const
{
    // As many cells as fit before the right margin; at least one, so a narrow grid still wraps.
    const qreal w = viewport()->width();
    const qreal s = cellSide();
    int count = 0;
    // With width 320 and side 44, x runs 8, 60, ..., 268, and 268 + 44 = 312 still fits, giving 6.
    // The 1e-6 lets an exact fit survive float rounding.
    for (qreal x = kSpacing; x + s <= w - kSpacing + 1e-6; x += s + kSpacing)
        ++count;
    return qMax(1, count);
}

QRectF QDExamSheetSpanContentView::spanRect(qsizetype index) const
{
    const int n = perRow();
    const qreal s = cellSide();
    const qreal x = kSpacing + qreal(index % n) * (s + kSpacing);
    const qreal y = kSpacing + qreal(index / n) * (s + kSpacing);
    return {x, y, s, s};
}

void QDExamSheetSpanContentView::updateContentSize()
{
    const qreal w = viewport()->width();
    // The bottom of the last cell plus one spacing. An empty grid is 16 tall.
    const qreal bottom = m_spans.isEmpty() ? kSpacing : spanRect(m_spans.size() - 1).bottom();
    setContentSize({w, bottom + kSpacing});
    viewport()->update();
}

void QDExamSheetSpanContentView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    updateContentSize();
}

QColor QDExamSheetSpanContentView::colorFor(State state)
{
    switch (state) {
    case Marked:
        return TrainingStyle::markedColor();
    case Answered:
        return TrainingStyle::answeredColor();
    case Unanswered:
        break;
    }
    return TrainingStyle::unansweredColor();
}

void QDExamSheetSpanContentView::paintEvent(QPaintEvent *event)
{
    if (m_spans.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(Style::font(Style::kDetailFontSize));
    const QPointF offset = contentOffset();
    const qreal s = cellSide();
    const int n = perRow();
    // Only the rows in the damaged area are painted.
    const QRectF damaged = QRectF(event->rect()).translated(offset);
    const qsizetype firstRow
        = qMax<qsizetype>(0, qsizetype((damaged.top() - kSpacing) / (s + kSpacing)));
    // The row count is rounded up, so the row partly in view is drawn. end then clamps to the
    // number of spans.
    const qsizetype lastRow = qsizetype(std::ceil((damaged.bottom() - kSpacing) / (s + kSpacing)));
    const qsizetype end = qMin(m_spans.size(), (lastRow + 1) * n);
    for (qsizetype i = firstRow * n; i < end; ++i) {
        const QRectF cell = spanRect(i).translated(-offset);
        painter.fillRect(cell, colorFor(m_spans.at(i).state));
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        // Shrunk by one pixel, so the border lies inside the cell it frames.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter, m_spans.at(i).title);
    }
}

void QDExamSheetSpanContentView::handleTap(QPoint viewportPos)
{
    const QPointF point = QPointF(viewportPos) + contentOffset();
    const qreal s = cellSide();
    const int n = perRow();
    // Truncation rounds a small negative toward 0, so the test below rejects points in the top and
    // left margins on its own.
    const qsizetype col = qsizetype((point.x() - kSpacing) / (s + kSpacing));
    const qsizetype row = qsizetype((point.y() - kSpacing) / (s + kSpacing));
    // Points right of the last column are dropped too, or they would wrap into the next row's
    // index.
    if (point.x() < kSpacing || point.y() < kSpacing || col >= n)
        return;
    const qsizetype index = row * n + col;
    // The rectangle test drops taps in the gaps between cells and below the last cell.
    if (index < m_spans.size() && spanRect(index).contains(point))
        onSelect(index);
}

void QDExamSheetSpanContentView::onSelect(qsizetype index)
{
    // A delegate that has gone away is simply not told.
    if (auto *delegate = m_delegate.get())
        delegate->spanContentViewDidSelect(index);
}
