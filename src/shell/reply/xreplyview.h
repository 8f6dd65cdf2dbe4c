#pragma once

#include "shell/reply/xinputspanview.h"

#include <QString>
#include <QWidget>

#include <functional>

class XKeyBoardObsever;

// The reply overlay: a full-size layer over its screen, with the input bar at its bottom (on top
// of the keyboard when one shows). show() darkens the backdrop and focuses the input; a tap on
// the backdrop, or dismiss(), takes the keyboard away, clears the backdrop and hides the layer.
// Sending hands the text to the send block; the overlay neither empties nor closes itself: its
// owner calls dismiss() when its request has been handled and cleanText() when the next reply
// should start empty. The text stays across show() and dismiss() until cleanText().
class XReplyView final : public QWidget, private PPInputSpanViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XReplyView)
public:
    static constexpr int kBarHeight = 42;
    static constexpr double kBarInset = 4;
    static constexpr double kDimAlpha = 0.4;

    using SendBlock = std::function<void(const QString &text)>;

    // `frame`: the owner's bounds. The overlay starts hidden.
    explicit XReplyView(const QRect &frame, QWidget *parent = nullptr);
    ~XReplyView() override;

    void show();
    void dismiss();
    void cleanText();

    XInputSpanView *inputSpanView() const { return m_inputSpanView; }
    QWidget *cancelSpan() const { return m_cancelSpan; }
    XKeyBoardObsever *obsever() const { return m_obsever; }
    double keyboardHeight() const { return m_keyboardHeight; }
    void setSendBlock(SendBlock block) { m_sendBlock = std::move(block); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // PPInputSpanViewDelegate
    void sxInputHoldViewClickSend(XInputSpanView *bar, const QString &text) override;
    void sxInputHoldViewWillChangeHeight(XInputSpanView *bar, double height) override;

    void layoutSubviews();
    void placeBar(int barHeight, std::chrono::milliseconds duration);

    XKeyBoardObsever *m_obsever;
    XInputSpanView *m_inputSpanView;
    SendBlock m_sendBlock;
    QWidget *m_cancelSpan;
    double m_keyboardHeight = 0;
};
