#include "chat/kit/views/messagetextview.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

int g_layoutsMade = 0;

} // namespace

MessageTextView::MessageTextView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MessageTextView::~MessageTextView() = default;

int MessageTextView::layoutsMade()
{
    return g_layoutsMade;
}

void MessageTextView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_layout.reset();
    update();
}

void MessageTextView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void MessageTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_layout.reset();
    QWidget::changeEvent(event);
}

bool MessageTextView::fitsWidth(double width) const
{
    // Lines wrapped at a wider width stay the same at any width they still fit in.
    return m_layout && m_naturalWidth <= width && width <= m_wrapWidth;
}

double MessageTextView::naturalWidth(double wrapWidth)
{
    if (!m_layout || m_wrapWidth != wrapWidth)
        layOut(wrapWidth);
    return m_naturalWidth;
}

void MessageTextView::layOut(double wrapWidth)
{
    ++g_layoutsMade;
    // Line breaks inside the text break the line, as in a label.
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    // Lines sit on whole pixels, one leading apart, as a label's lines do.
    const double leading = QFontMetricsF(font()).leading();
    double height = -leading;
    double widest = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max(0.0, wrapWidth));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout->endLayout();
    m_wrapWidth = wrapWidth;
    m_naturalWidth = widest;
    m_textHeight = std::max(0.0, height);
}

void MessageTextView::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    if (!fitsWidth(width()))
        layOut(width());
    // Centred top to bottom, as a label centres its text; a text taller than the view is
    // centred on the lines down to the first that reaches the bottom, so it starts near the top.
    double shown = m_textHeight;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (line.y() + line.height() >= height()) {
            shown = line.y() + line.height();
            break;
        }
    }
    QPainter painter(this);
    painter.setPen(m_color);
    m_layout->draw(&painter, QPointF(0, (height() - shown) / 2));
}
