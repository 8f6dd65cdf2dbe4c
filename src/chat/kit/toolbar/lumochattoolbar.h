#pragma once

#include "chat/kit/emotion/lumoemotion.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <chrono>

class KitButton;
class LumoTextView;
class StretchImageView;
class XKeyBoardObsever;

// What the chat screen hears from its input bar. Only the height change must be handled; every
// other operation may be left out.
class LMChatToolbarDelegate
{
public:
    virtual ~LMChatToolbarDelegate() = default;
    // The bar changed its own height (text growth, keyboard, panel).
    virtual void chatToolbarDidChangeFrameToHeight(double toHeight) = 0;
    virtual void inputTextViewDidBeginEditing(LumoTextView *) { }
    virtual void inputTextViewWillBeginEditing(LumoTextView *) { }
    // The send button, the keyboard's send button or Return.
    virtual void didSendText(const QString &) { }
    // A picture of the emotion keyboard: its title, and {"em_emotion": the LumoEmotion}.
    virtual void didSendText(const QString &, const QVariantMap &) { }
    virtual void didSendFace(const QString &) { }
    virtual void didStartRecordingVoiceAction(QWidget *) { }
    virtual void didCancelRecordingVoiceAction(QWidget *) { }
    virtual void didFinishRecoingVoiceAction(QWidget *) { }
    virtual void didDragOutsideAction(QWidget *) { }
    virtual void didDragInsideAction(QWidget *) { }
};

// A button of the bar and the view it shows below the bar while it is selected.
class LumoChatToolbarItem
{
public:
    explicit LumoChatToolbarItem(KitButton *button, QWidget *view = nullptr)
        : m_button(button)
        , button2View(view)
    { }
    KitButton *button() const { return m_button; }

private:
    QPointer<KitButton> m_button;

public:
    QPointer<QWidget> button2View;
};

// The chat screen's input bar: a text input that grows from 36 to 150 points with its text, the
// more button (which shows the more panel below the bar in place of the keyboard) and "发送".
// The bar keeps its bottom edge where it is: it grows upwards, and reports every change of its
// height to its delegate. It follows the on-screen keyboard through its XKeyBoardObsever (a
// desktop reports none; keyboardObsever() lets a test play one).
class LumoChatToolbar final : public QWidget, public LMFaceDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoChatToolbar)
public:
    LumoChatToolbar(const QRect &frame, double horizontalPadding, double verticalPadding,
        double inputViewMinHeight, double inputViewMaxHeight, int type, QWidget *parent = nullptr);
    LumoChatToolbar(const QRect &frame, int type, QWidget *parent = nullptr);
    explicit LumoChatToolbar(const QRect &frame, QWidget *parent = nullptr);
    ~LumoChatToolbar() override;

    static double defaultHeight() { return 46; }

    LMChatToolbarDelegate *delegate() const { return m_delegate; }
    // Also makes the delegate the more panel's, when it handles the panel's items too.
    void setDelegate(LMChatToolbarDelegate *delegate);

    int chatBarType() const { return m_chatBarType; }
    double horizontalPadding() const { return m_horizontalPadding; }
    double verticalPadding() const { return m_verticalPadding; }
    double inputViewMinHeight() const { return m_inputViewMinHeight; }
    double inputViewMaxHeight() const { return m_inputViewMaxHeight; }

    LumoTextView *inputTextView() const { return m_inputTextView; }
    QWidget *toolbarView() const { return m_toolbarView; }
    KitButton *moreButton() const { return m_moreButton; }
    KitButton *sendBtn() const { return m_sendBtn; }
    QWidget *activityButtomView() const { return m_activityButtomView; }
    bool isShowButtomView() const { return m_isShowButtomView; }
    double previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }
    XKeyBoardObsever *keyboardObsever() const { return m_keyboardObsever; }

    // Items right of the text input, from right to left as laid out.
    QList<LumoChatToolbarItem> inputViewRightItems() const { return m_rightItems; }
    void setInputViewRightItems(const QList<LumoChatToolbarItem> &items);
    QList<LumoChatToolbarItem> inputViewLeftItems() const { return m_leftItems; }
    void setInputViewLeftItems(const QList<LumoChatToolbarItem> &items);

    // Made on first use and kept: the more panel (a LumoChatBarMoreView), the emotion keyboard
    // (a LumoFaceView; no control of the bar shows it) and the hold-to-talk overlay (a
    // LumoRecordView).
    QWidget *moreView();
    void setMoreView(QWidget *view);
    QWidget *faceView();
    void setFaceView(QWidget *view);
    QWidget *recordView();
    void setRecordView(QWidget *view) { m_recordView = view; }

    // Shows `view` below the bar in place of the current one (null: none).
    void willShowBottomView(QWidget *view);
    // Moves the bar (with its panel) to `frame`, as its screen lays it out.
    void setFrame(const QRect &frame) { applyFrame(frame, {}); }
    // Ends editing, deselects the buttons and removes the panel.
    bool endEditing(bool force);
    void cancelTouchRecord();

    // The keyboard appears (its frame), changes size, or leaves (null frame).
    void chatKeyboardWillChangeFrame(
        const QRectF &endFrame, bool keyboardLeaves, std::chrono::milliseconds duration);

    // LMFaceDelegate
    void selectedFacialView(const QString &text, bool isDelete) override;
    void sendFace() override;
    void sendFaceWithEmotion(const LumoEmotion &emotion) override;

    void sendClick();
    void moreButtonAction();
    void recordButtonTouchDown();
    void recordButtonTouchUpOutside();
    void recordButtonTouchUpInside();
    void recordDragOutside();
    void recordDragInside();

    // Measures the text input and grows or shrinks the bar to fit it.
    void textViewDidChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupSubviews();
    void setBottomHeight(double height, std::chrono::milliseconds duration = {});
    void applyFrame(const QRect &frame, std::chrono::milliseconds duration);
    void growToolbarView(int delta);
    void deselectItems(const KitButton *except = nullptr);
    void textViewShouldBeginEditing();
    void returnKeyPressed();
    void replaceItemView(KitButton *button, QWidget *view);

    LMChatToolbarDelegate *m_delegate = nullptr;
    int m_chatBarType;
    double m_horizontalPadding;
    double m_verticalPadding;
    double m_inputViewMinHeight;
    double m_inputViewMaxHeight;
    double m_previousTextViewContentHeight = 0;
    bool m_isShowButtomView = false;
    bool m_keyboardUp = false;
    QRect m_frame; // where the bar stands (or is moving to)

    XKeyBoardObsever *m_keyboardObsever;
    StretchImageView *m_backgroundImageView = nullptr;
    QWidget *m_toolbarView = nullptr;
    LumoTextView *m_inputTextView = nullptr;
    KitButton *m_moreButton = nullptr;
    KitButton *m_sendBtn = nullptr;
    QPointer<QWidget> m_moreView;
    QPointer<QWidget> m_faceView;
    QPointer<QWidget> m_recordView;
    QPointer<QWidget> m_activityButtomView;
    QList<LumoChatToolbarItem> m_leftItems;
    QList<LumoChatToolbarItem> m_rightItems;
};
