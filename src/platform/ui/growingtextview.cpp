/*
 * Sizes a plain-text editor to its wrapped line count. Each text change, resize, and change of
 * line range or height cap runs updateHeight(), which counts visual lines, clamps them to the
 * range, converts them to pixels, applies the cap and fixes the height. The vertical scroll bar
 * turns on only when the whole text would be taller. With returnKeySends on, Return and Enter
 * become a signal.
 */
#include "platform/ui/growingtextview.h"

#include "platform/ui/style.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

GrowingTextView::GrowingTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(Style::font(Style::kBodyFontSize));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextView::updateHeight);
    updateHeight();
}

void GrowingTextView::setLineRange(int minimumLines, int maximumLines)
{
    m_minLines = std::max(1, minimumLines);
    // For example setLineRange(0, -2) gives 1 to 1, and setLineRange(3, 2) gives 3 to 3.
    m_maxLines = std::max(m_minLines, maximumLines);
    updateHeight();
}

void GrowingTextView::setMaximumTextHeight(int height)
{
    m_maxHeight = std::max(0, height);
    updateHeight();
}

int GrowingTextView::visualLineCount() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Asking for the bounding rect lays the block out at the current width.
        document()->documentLayout()->blockBoundingRect(block);
        // A block without a layout counts as one line, and so does an empty block.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    return std::max(1, lines);
}

int GrowingTextView::heightForLines(int lines) const
{
    const QMargins m = contentsMargins();
    const qreal docMargin = document()->documentMargin();
    // For example, with a line spacing of 17, a document margin of 4 and frame margins of 1 each,
    // 3 lines give ceil(51 + 8) + 1 + 1 = 61.
    return int(std::ceil(lines * fontMetrics().lineSpacing() + 2 * docMargin)) + m.top()
        + m.bottom();
}

void GrowingTextView::updateHeight()
{
    // Guards against reentry, since setFixedHeight() can bring a resizeEvent() that calls back
    // here.
    if (m_updating)
        return;
    m_updating = true;
    const int lines = std::clamp(visualLineCount(), m_minLines, m_maxLines);
    int h = heightForLines(lines);
    if (m_maxHeight > 0)
        h = std::min(h, m_maxHeight);
    // Compares the unclamped text height with the chosen height, so the scroll bar appears only
    // when the text passes the line maximum or the pixel cap.
    setVerticalScrollBarPolicy(
        heightForLines(visualLineCount()) > h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Also fires while the minimum height differs, so the height gets pinned even when the widget
    // already happens to be that tall.
    if (h != height() || minimumHeight() != h) {
        emit heightWillChange(h);
        setFixedHeight(h);
        emit heightChanged(h);
    }
    m_updating = false;
}

void GrowingTextView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width can wrap the text into more or fewer lines.
    updateHeight();
}

void GrowingTextView::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Modifiers are not checked, so with this on Shift+Return sends too.
    if (m_returnSends && isReturn) {
        event->accept();
        emit returnPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
