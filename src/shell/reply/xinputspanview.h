#pragma once

#include <QMarginsF>
#include <QString>
#include <QWidget>

class GrowingTextView;
class QPushButton;
class XInputSpanView;

// What the input bar tells its owner. Every call is optional; an owner overrides what it needs.
class PPInputSpanViewDelegate
{
public:
    virtual ~PPInputSpanViewDelegate() = default;

    // The learner asked to send `text` (which may be empty).
    virtual void sxInputHoldViewClickSend(XInputSpanView *bar, const QString &text)
    {
        Q_UNUSED(bar);
        Q_UNUSED(text);
    }
    // The text input is about to take, or has taken, the height `height`.
    virtual void sxInputHoldViewWillChangeHeight(XInputSpanView *bar, double height)
    {
        Q_UNUSED(bar);
        Q_UNUSED(height);
    }
    virtual void sxInputHoldViewDidChangeHeight(XInputSpanView *bar, double height)
    {
        Q_UNUSED(bar);
        Q_UNUSED(height);
    }
};

// A one-line input bar that grows with its text up to four lines, with "发送" at its right.
// The send button and the Return key both send the text as it stands, empty or not; Return
// inserts no line break. The bar never empties itself.
class XInputSpanView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XInputSpanView)
public:
    static constexpr int kSendWidth = 50;
    static constexpr int kSendHeight = 36;
    static constexpr int kInputFontSize = 15;
    static constexpr int kMaxLines = 4;
    static constexpr int kButtonGap = 4;
    static constexpr int kTextPadding = 8;

    explicit XInputSpanView(const QRect &frame = {}, QWidget *parent = nullptr);
    ~XInputSpanView() override;

    GrowingTextView *inputView() const { return m_inputView; }
    QPushButton *sendButton() const { return m_sendButton; }

    // Not owned (the owner holds the bar).
    void setDelegate(PPInputSpanViewDelegate *delegate) { m_delegate = delegate; }
    PPInputSpanViewDelegate *delegate() const { return m_delegate; }

    QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF &inset);

    // The text input's tallest: the 15-point line height times four and a half, rounded.
    static int maximumInputHeight();

    void becomeFirstResponder();
    void resignFirstResponder();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void send();

    QPushButton *m_sendButton;
    GrowingTextView *m_inputView;
    PPInputSpanViewDelegate *m_delegate = nullptr;
    QMarginsF m_contentInset;
};
