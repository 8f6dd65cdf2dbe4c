/*
 * Paints a clickable box with a wrapping title in the question font. Selection changes only the
 * fill and the pen colour. titleHeight measures with the same font and flags that paintEvent uses,
 * so callers can size a box for a title the way it will be drawn.
 */
#include "training/exams/cards/optionbutton.h"

#include "training/trainingstyle.h"

#include <QPainter>

namespace {
constexpr int kPadding = 10;
constexpr int kTitleFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont titleFont()
{
    return Style::font(TrainingStyle::kQuestionFontSize);
}
} // namespace

QDExamQuestionCardChoiceOptionButton::QDExamQuestionCardChoiceOptionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(titleFont());
    setCursor(Qt::PointingHandCursor);
}

void QDExamQuestionCardChoiceOptionButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void QDExamQuestionCardChoiceOptionButton::setSelectedBackground(const QColor &color)
{
    m_selectedBackground = color;
    update();
}

int QDExamQuestionCardChoiceOptionButton::titleHeight(const QString &title, int width)
{
    const QFontMetrics metrics(titleFont());
    // The 1000-high bound keeps the height from being limited; the width is clamped to at least 1.
    return metrics.boundingRect(QRect(0, 0, qMax(1, width), 1000), kTitleFlags, title).height();
}

QSize QDExamQuestionCardChoiceOptionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The hint is a single unwrapped line plus padding on all sides.
    return QSize(metrics.horizontalAdvance(text()) + 2 * kPadding, metrics.height() + 2 * kPadding);
}

void QDExamQuestionCardChoiceOptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White is the fill whenever the button is not selected.
    painter.fillRect(rect(), m_selected ? m_selectedBackground : QColor(Qt::white));
    painter.setPen(m_selected ? TrainingStyle::accentColor() : TrainingStyle::optionTitleColor());
    painter.setFont(font());
    // The title starts 10 points in and wraps; what does not fit the box is cut off.
    painter.drawText(rect().adjusted(kPadding, kPadding, -kPadding, 0), kTitleFlags, text());
}
