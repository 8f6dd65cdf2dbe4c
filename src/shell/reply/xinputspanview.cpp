/*
 * Lays out an input bar: a growing text input on the left and a send button on the right, inside
 * m_contentInset. The button and Return both call send, which hands the current text to the
 * delegate. The input's height changes are passed on to the delegate before and after they happen.
 * layoutSubviews runs on construction, on each resize and on each inset change.
 */
#include "shell/reply/xinputspanview.h"

#include "kit/categories/uicolor_hexstring.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/style.h"

#include <QFontMetricsF>
#include <QPushButton>

#include <cmath>

namespace {

void fill(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    // Only the given role changes; the rest of the widget's palette is kept.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

XInputSpanView::XInputSpanView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_sendButton(new QPushButton(QStringLiteral("发送"), this))
    , m_inputView(new GrowingTextView(this))
{
    setAutoFillBackground(true);
    fill(this, QPalette::Window, Qt::white);

    m_sendButton->setFlat(true);
    m_sendButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; }")
            .arg(UIColorHexString::colorWithHexString(QStringLiteral("#3ec3d5")).name()));
    // layoutSubviews keeps the width set here and replaces the height on every layout.
    m_sendButton->resize(kSendWidth, kSendHeight);
    connect(m_sendButton, &QPushButton::clicked, this, &XInputSpanView::send);

    m_inputView->setFont(Style::font(kInputFontSize));
    m_inputView->setFrameShape(QFrame::NoFrame);
    // The input's own padding, as a phone's text view keeps inside its frame: one line fills a
    // 42-point bar.
    m_inputView->document()->setDocumentMargin(kTextPadding);
    m_inputView->setLineRange(1, kMaxLines);
    m_inputView->setMaximumTextHeight(maximumInputHeight());
    m_inputView->setReturnKeySends(true);
    m_inputView->setPlaceholderText(QStringLiteral("输入内容"));
    QColor background(Qt::white);
    background.setRgbF(0.5f, 0.5f, 0.5f, 0.1f); // white of level 0.5 at alpha 0.1
    fill(m_inputView, QPalette::Base, background);
    fill(m_inputView, QPalette::Text, Qt::black);
    fill(m_inputView, QPalette::PlaceholderText, Qt::lightGray);
    // Return and the button both go through send, which leaves the input's text in place; clearing
    // it is up to the delegate.
    connect(m_inputView, &GrowingTextView::returnPressed, this, &XInputSpanView::send);
    connect(m_inputView, &GrowingTextView::heightWillChange, this, [this](int height) {
        // Height changes are forwarded only when a delegate is set; otherwise they are dropped.
        if (m_delegate)
            m_delegate->sxInputHoldViewWillChangeHeight(this, height);
    });
    connect(m_inputView, &GrowingTextView::heightChanged, this, [this](int height) {
        if (m_delegate)
            m_delegate->sxInputHoldViewDidChangeHeight(this, height);
    });

    // Setting the frame before layoutSubviews gives the first layout the real size.
    setGeometry(frame);
    layoutSubviews();
}

XInputSpanView::~XInputSpanView() = default;

int XInputSpanView::maximumInputHeight()
{
    // Four and a half line spacings, rounded: a 20-pixel line spacing gives 90.
    return int(std::lround(QFontMetricsF(Style::font(kInputFontSize)).lineSpacing() * 4.5));
}

void XInputSpanView::setContentInset(const QMarginsF &inset)
{
    m_contentInset = inset;
    // The new inset takes effect at once rather than on the next resize.
    layoutSubviews();
}

void XInputSpanView::becomeFirstResponder()
{
    m_inputView->setFocus(Qt::OtherFocusReason);
}

void XInputSpanView::resignFirstResponder()
{
    m_inputView->clearFocus();
}

void XInputSpanView::send()
{
    if (m_delegate)
        m_delegate->sxInputHoldViewClickSend(this, m_inputView->text());
}

void XInputSpanView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void XInputSpanView::layoutSubviews()
{
    const QMarginsF &in = m_contentInset;
    // Example: a 42-high bar with insets of 6 at top and bottom gives both children a height of
    // 30. The button is centred vertically at (42 - 30) / 2 = 6, which equals the input's top
    // inset only when the top and bottom insets are equal.
    const double innerHeight = height() - in.top() - in.bottom();
    const double buttonWidth = m_sendButton->width();
    // The button keeps its own width and sits against the right inset; the input fills from the
    // left inset up to kButtonGap before the button, never below zero width.
    const double buttonLeft = width() - in.right() - buttonWidth;
    m_sendButton->setGeometry(
        QRectF(buttonLeft, (height() - innerHeight) / 2, buttonWidth, innerHeight).toRect());
    m_inputView->setGeometry(
        QRectF(in.left(), in.top(), std::max(0.0, buttonLeft - in.left() - kButtonGap), innerHeight)
            .toRect());
}
