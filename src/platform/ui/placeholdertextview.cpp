#include "platform/ui/placeholdertextview.h"

#include "platform/ui/style.h"

PlaceholderTextView::PlaceholderTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(Style::font(Style::kBodyFontSize));
    setFrameShape(QFrame::NoFrame);
    setPlaceholderColor(Style::placeholderColor());
}

QColor PlaceholderTextView::placeholderColor() const
{
    return palette().color(QPalette::PlaceholderText);
}

void PlaceholderTextView::setPlaceholderColor(const QColor &color)
{
    // The edit paints its placeholder in this palette role while the document is empty.
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, color);
    setPalette(p);
}
