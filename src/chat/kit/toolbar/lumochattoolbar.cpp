/*
 * Builds the chat input bar: a growing text view with more and send buttons on its right, and a
 * space below for the more panel, the face keyboard or the on-screen keyboard. The frame keeps its
 * bottom edge fixed, and its height is the input row plus whatever sits below. Both
 * setBottomHeight and textViewDidChange move the top edge and report the new height to the
 * delegate. Keyboard notifications, button taps and editing all pass through willShowBottomView
 * and setBottomHeight, while m_keyboardUp and m_activityButtomView record what fills the space
 * below. Sent text, emotions and voice-recording events go to the delegate and are dropped when
 * none is set.
 */
#include "chat/kit/toolbar/lumochattoolbar.h"

#include "chat/kit/emotion/lumoemotionescape.h"
#include "chat/kit/emotion/lumofaceview.h"
#include "chat/kit/moreview/lumochatbarmoreview.h"
#include "chat/kit/toolbar/lumotextview.h"
#include "chat/kit/views/kitbutton.h"
#include "chat/kit/views/stretchimageview.h"
#include "chat/kit/voice/lumorecordview.h"
#include "kit/cache/sximagecache.h"
#include "kit/categories/uicolor_hexstring.h"
#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/animations.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr int kSendButtonWidth = 60;
constexpr int kPanelStartHeight = 80;
constexpr int kFaceViewHeight = 180;
const QRect kRecordViewFrame(90, 130, 140, 140);

QColor panelBackground()
{
    return QColor(240, 242, 247);
}

} // namespace

LumoChatToolbar::LumoChatToolbar(const QRect &frame, double horizontalPadding,
    double verticalPadding, double inputViewMinHeight, double inputViewMaxHeight, int type,
    QWidget *parent)
    : QWidget(parent)
    , m_chatBarType(type)
    , m_horizontalPadding(horizontalPadding)
    , m_verticalPadding(verticalPadding)
    , m_inputViewMinHeight(inputViewMinHeight)
    , m_inputViewMaxHeight(inputViewMaxHeight)
    , m_keyboardObsever(new XKeyBoardObsever(this))
{
    m_frame = frame;
    // Example with the default paddings: 2 × 5 + 36 = 46, so a frame shorter than 46 is made 46
    // tall before anything is laid out.
    const int least = int(std::ceil(2 * verticalPadding + inputViewMinHeight));
    if (m_frame.height() < least)
        m_frame.setHeight(least);
    setGeometry(m_frame);

    // Both keyboard callbacks go to chatKeyboardWillChangeFrame; a hide passes an empty rect and
    // only the motion's duration.
    m_keyboardObsever->setKeyboardWillShow(
        [this](const QRectF &keyboard, const XKeyBoardObsever::Motion &motion) {
            chatKeyboardWillChangeFrame(keyboard, false, motion.duration);
        });
    m_keyboardObsever->setKeyboardWillHide([this](const XKeyBoardObsever::Motion &motion) {
        chatKeyboardWillChangeFrame({}, true, motion.duration);
    });
    setupSubviews();
}

LumoChatToolbar::LumoChatToolbar(const QRect &frame, int type, QWidget *parent)
    : LumoChatToolbar(frame, 8, 5, 36, 150, type, parent)
{ }

LumoChatToolbar::LumoChatToolbar(const QRect &frame, QWidget *parent)
    : LumoChatToolbar(frame, 1, parent)
{ }

LumoChatToolbar::~LumoChatToolbar()
{
    // Cutting the text view's connections keeps anything it emits, while Qt deletes the child
    // widgets, from reaching this object's slots after its own destructor body has run.
    m_delegate = nullptr;
    m_inputTextView->disconnect(this);
}

void LumoChatToolbar::setupSubviews()
{
    const int width = m_frame.width();
    const int height = m_frame.height();

    m_backgroundImageView = new StretchImageView(this);
    m_backgroundImageView->setGeometry(rect());
    const QImage background = SXImageCache::imageNamed(QStringLiteral("messageToolbarBg"));
    if (!background.isNull()) {
        const QSize size = background.deviceIndependentSize().toSize();
        // Only the row below the top ten points stretches.
        m_backgroundImageView->setImage(background,
            QMargins(0, 10, std::max(0, size.width() - 1), std::max(0, size.height() - 11)));
    }

    m_toolbarView = new QWidget(this);
    m_toolbarView->setGeometry(0, 0, width, height);

    // The input row starts as the whole bar less the vertical padding; setInputViewRightItems then
    // narrows it.
    const int inputHeight = int(height - 2 * m_verticalPadding);
    m_inputTextView = new LumoTextView(QRect(int(m_horizontalPadding), int(m_verticalPadding),
                                           int(width - 2 * m_horizontalPadding), inputHeight),
        m_toolbarView);
    m_inputTextView->setPlaceHolder(QStringLiteral("请输入你要反馈的意见.."));
    m_inputTextView->setStyleSheet(QStringLiteral(
        "LumoTextView { background: transparent; border: 1px solid rgb(204, 204, 204);"
        " border-radius: 6px; }"));
    connect(m_inputTextView, &LumoTextView::editingWillBegin, this,
        &LumoChatToolbar::textViewShouldBeginEditing);
    connect(m_inputTextView, &LumoTextView::editingDidBegin, this, [this] {
        if (m_delegate)
            m_delegate->inputTextViewDidBeginEditing(m_inputTextView);
    });
    connect(
        m_inputTextView, &LumoTextView::returnPressed, this, &LumoChatToolbar::returnKeyPressed);
    connect(m_inputTextView, &QTextEdit::textChanged, this, &LumoChatToolbar::textViewDidChange);
    // This is the baseline for textViewDidChange, which compares later clamped heights with it to
    // find how far the bar must grow.
    m_previousTextViewContentHeight = std::clamp(
        double(m_inputTextView->measuredHeight()), m_inputViewMinHeight, m_inputViewMaxHeight);

    m_moreButton = new KitButton(m_toolbarView);
    m_moreButton->setImage(SXImageCache::imageNamed(QStringLiteral("chatmore")));
    const QImage moreSelected = SXImageCache::imageNamed(QStringLiteral("chatmoreSelected"));
    m_moreButton->setImage(moreSelected, KitButton::State::Highlighted);
    m_moreButton->setImage(moreSelected, KitButton::State::Selected);
    // A zero size lets setInputViewRightItems make the button a square as tall as the input row.
    m_moreButton->setGeometry(0, 0, 0, 0);
    connect(m_moreButton, &KitButton::clicked, this, &LumoChatToolbar::moreButtonAction);
    const LumoChatToolbarItem moreItem(m_moreButton, moreView());

    m_sendBtn = new KitButton(m_toolbarView);
    m_sendBtn->setGeometry(0, 0, kSendButtonWidth, inputHeight);
    m_sendBtn->setBackgroundColor(UIColorHexString::colorWithHexString(QStringLiteral("#3ec3d5")));
    m_sendBtn->setText(QStringLiteral("发送"));
    m_sendBtn->setTitleColor(Qt::white);
    connect(m_sendBtn, &KitButton::clicked, this, &LumoChatToolbar::sendClick);
    const LumoChatToolbarItem sendItem(m_sendBtn, m_sendBtn);

    // Items are laid out from the right, so send ends up at the far right and more sits to its
    // left.
    setInputViewRightItems({moreItem, sendItem});
}

void LumoChatToolbar::setDelegate(LMChatToolbarDelegate *delegate)
{
    m_delegate = delegate;
    // An existing panel gets the same delegate, so setDelegate and moreView work in either order.
    // The cast gives null for a delegate that is not a panel delegate.
    if (auto *panel = qobject_cast<LumoChatBarMoreView *>(m_moreView.data()))
        panel->setDelegate(dynamic_cast<LumoChatBarMoreViewDelegate *>(delegate));
}

void LumoChatToolbar::setInputViewRightItems(const QList<LumoChatToolbarItem> &items)
{
    // The old items are hidden, not deleted, along with their panels when those differ from the
    // button.
    for (const LumoChatToolbarItem &item : std::as_const(m_rightItems)) {
        if (item.button())
            item.button()->hide();
        if (item.button2View && item.button2View != item.button())
            item.button2View->hide();
    }
    m_rightItems.clear();

    const int barHeight = m_toolbarView->height();
    // Example on a 375-wide, 46-tall bar: send (60 × 36) takes 307–367 and more (36 × 36) takes
    // 263–299. That leaves x at 255, and the input is narrowed to end there.
    int x = int(m_toolbarView->width() - m_horizontalPadding);
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        KitButton *button = it->button();
        if (!button)
            continue;
        // A button with no size yet gets the input row's height and is made square.
        const int h
            = button->height() > 0 ? button->height() : int(barHeight - 2 * m_verticalPadding);
        const int w = button->width() > 0 ? button->width() : h;
        button->setParent(m_toolbarView);
        button->setGeometry(x - w, (barHeight - h) / 2, w, h);
        button->show();
        m_rightItems.append(*it);
        x -= int(w + m_horizontalPadding);
    }
    m_inputTextView->resize(x - m_inputTextView->x(), m_inputTextView->height());
}

void LumoChatToolbar::setInputViewLeftItems(const QList<LumoChatToolbarItem> &items)
{
    for (const LumoChatToolbarItem &item : std::as_const(m_leftItems)) {
        if (item.button())
            item.button()->hide();
        if (item.button2View && item.button2View != item.button())
            item.button2View->hide();
    }
    m_leftItems.clear();

    const int barHeight = m_toolbarView->height();
    int x = int(m_horizontalPadding);
    for (const LumoChatToolbarItem &item : items) {
        KitButton *button = item.button();
        if (!button)
            continue;
        const int h
            = button->height() > 0 ? button->height() : int(barHeight - 2 * m_verticalPadding);
        const int w = button->width() > 0 ? button->width() : h;
        button->setParent(m_toolbarView);
        button->setGeometry(x, (barHeight - h) / 2, w, h);
        button->show();
        m_leftItems.append(item);
        x += int(w + m_horizontalPadding);
    }
    const QRect input = m_inputTextView->geometry();
    // The input's left edge moves just past the last left item and its width shrinks by the same
    // amount, so its right edge stays put.
    const int shift = x - input.x();
    m_inputTextView->setGeometry(x, input.y(), input.width() - shift, input.height());
}

QWidget *LumoChatToolbar::moreView()
{
    // Made on first use: hidden, just below the input row, with the bar's type and its current
    // delegate.
    if (!m_moreView) {
        auto *panel = new LumoChatBarMoreView(
            QRect(0, m_toolbarView->height(), width(), kPanelStartHeight), m_chatBarType, this);
        panel->setMoreViewBackgroundColor(panelBackground());
        panel->setDelegate(dynamic_cast<LumoChatBarMoreViewDelegate *>(m_delegate));
        panel->hide();
        m_moreView = panel;
    }
    return m_moreView;
}

void LumoChatToolbar::setMoreView(QWidget *view)
{
    if (view == m_moreView)
        return;
    m_moreView = view;
    // The more button's item now opens the new view; a null view leaves that button with no panel.
    replaceItemView(m_moreButton, view);
}

void LumoChatToolbar::replaceItemView(KitButton *button, QWidget *view)
{
    for (LumoChatToolbarItem &item : m_rightItems) {
        if (item.button() == button)
            item.button2View = view;
    }
}

QWidget *LumoChatToolbar::faceView()
{
    if (!m_faceView) {
        // Made on first use, with this bar as its delegate.
        auto *keyboard
            = new LumoFaceView(QRect(0, m_toolbarView->height(), width(), kFaceViewHeight), this);
        keyboard->setDelegate(this);
        keyboard->setAutoFillBackground(true);
        QPalette palette = keyboard->palette();
        palette.setColor(QPalette::Window, panelBackground());
        keyboard->setPalette(palette);
        keyboard->hide();
        m_faceView = keyboard;
    }
    return m_faceView;
}

void LumoChatToolbar::setFaceView(QWidget *view)
{
    // The bar has no face button, so no item shows the keyboard.
    m_faceView = view;
}

QWidget *LumoChatToolbar::recordView()
{
    if (!m_recordView) {
        // Made on first use at a fixed frame and left hidden.
        m_recordView = new LumoRecordView(kRecordViewFrame, this);
        m_recordView->hide();
    }
    return m_recordView;
}

void LumoChatToolbar::applyFrame(const QRect &frame, std::chrono::milliseconds duration)
{
    m_frame = frame;
    // A hidden bar is not animated; its frame is set at once.
    if (duration > 0ms && isVisible())
        Animations::animate(this, "geometry", frame, duration);
    else
        setGeometry(frame);
}

void LumoChatToolbar::setBottomHeight(double bottom, std::chrono::milliseconds duration)
{
    const int barHeight = m_toolbarView->height();
    const int newHeight = int(std::lround(barHeight + bottom));
    // A bar that is already just the input row has nothing to collapse.
    if (bottom == 0 && m_frame.height() == barHeight)
        return;
    m_isShowButtomView = bottom != 0;
    QRect frame = m_frame;
    // The bottom edge stays put and the top moves. On a bar 46 tall with its bottom at 799, a
    // 300-high keyboard gives a height of 346 and a top of 454.
    frame.setTop(m_frame.bottom() - newHeight + 1);
    applyFrame(frame, duration);
    if (m_delegate)
        m_delegate->chatToolbarDidChangeFrameToHeight(newHeight);
}

void LumoChatToolbar::willShowBottomView(QWidget *view)
{
    // Showing the panel that is already shown does nothing, so repeated taps do not stack moves.
    if (view == m_activityButtomView)
        return;
    if (view) {
        setBottomHeight(view->height());
        view->setParent(this);
        // The panel is placed directly under the input row inside the grown bar.
        view->move(view->x(), m_toolbarView->geometry().bottom() + 1);
        view->show();
        view->raise();
    } else {
        setBottomHeight(0);
    }
    // The previous panel is hidden only after the new one is placed, so a switch never leaves both
    // showing.
    if (m_activityButtomView)
        m_activityButtomView->hide();
    m_activityButtomView = view;
}

void LumoChatToolbar::chatKeyboardWillChangeFrame(
    const QRectF &endFrame, bool keyboardLeaves, std::chrono::milliseconds duration)
{
    // There are three cases: the keyboard leaves, it arrives while none was up, or a keyboard that
    // is already up changes.
    if (keyboardLeaves) {
        // A panel that took the keyboard's place keeps its room.
        setBottomHeight(m_activityButtomView ? m_activityButtomView->height() : 0, duration);
    } else if (!m_keyboardUp) {
        // An arriving keyboard replaces any open panel, which is hidden and forgotten.
        setBottomHeight(endFrame.height(), duration);
        if (m_activityButtomView)
            m_activityButtomView->hide();
        m_activityButtomView = nullptr;
    } else {
        // A keyboard that is already up just changes the room below.
        setBottomHeight(endFrame.height(), duration);
    }
    // moreButtonAction and textViewShouldBeginEditing read this to decide whether to collapse the
    // space below.
    m_keyboardUp = !keyboardLeaves;
}

void LumoChatToolbar::textViewDidChange()
{
    const double measured = std::clamp(
        double(m_inputTextView->measuredHeight()), m_inputViewMinHeight, m_inputViewMaxHeight);
    // The height changes only inside the clamp range; past the maximum the bar stops growing.
    if (measured == m_previousTextViewContentHeight)
        return;
    // Example: content growing from 36 to 54 gives a delta of 18, so the top rises by 18 and a
    // 46-tall input row becomes 64.
    const int delta = int(std::lround(measured - m_previousTextViewContentHeight));
    QRect frame = m_frame;
    frame.setTop(m_frame.top() - delta);
    // The frame is set without animation, so the bar follows typing at once.
    applyFrame(frame, 0ms);
    growToolbarView(delta);
    m_previousTextViewContentHeight = measured;
    if (m_delegate)
        m_delegate->chatToolbarDidChangeFrameToHeight(m_frame.height());
}

// The input and the send button stretch with the bar; the other buttons and the panel below
// keep their distance from the bar's bottom.
void LumoChatToolbar::growToolbarView(int delta)
{
    m_toolbarView->resize(m_toolbarView->width(), m_toolbarView->height() + delta);
    m_inputTextView->resize(m_inputTextView->width(), m_inputTextView->height() + delta);
    for (const QList<LumoChatToolbarItem> *items : {&m_leftItems, &m_rightItems}) {
        for (const LumoChatToolbarItem &item : *items) {
            KitButton *button = item.button();
            if (!button)
                continue;
            if (button == m_sendBtn)
                button->resize(button->width(), button->height() + delta);
            else
                button->move(button->x(), button->y() + delta);
        }
    }
    if (m_activityButtomView)
        m_activityButtomView->move(m_activityButtomView->x(), m_activityButtomView->y() + delta);
}

void LumoChatToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The background covers the whole bar, including the space below the input row.
    m_backgroundImageView->setGeometry(rect());
}

void LumoChatToolbar::deselectItems(const KitButton *except)
{
    for (const QList<LumoChatToolbarItem> *items : {&m_leftItems, &m_rightItems}) {
        for (const LumoChatToolbarItem &item : *items) {
            if (item.button() && item.button() != except)
                item.button()->setSelected(false);
        }
    }
}

bool LumoChatToolbar::endEditing(bool)
{
    // The argument is ignored and the result is always true. Editing ends, buttons are deselected
    // and the space below collapses.
    m_inputTextView->clearFocus();
    deselectItems();
    willShowBottomView(nullptr);
    return true;
}

void LumoChatToolbar::cancelTouchRecord()
{
    // Does nothing if the record view was never made or was replaced; otherwise it is finished as
    // a touch-up inside and hidden.
    if (auto *record = qobject_cast<LumoRecordView *>(m_recordView.data())) {
        record->recordButtonTouchUpInside();
        record->hide();
    }
}

void LumoChatToolbar::sendClick()
{
    sendFace();
}

void LumoChatToolbar::sendFace()
{
    // With empty input or no delegate nothing is sent, and the text stays.
    if (m_inputTextView->text().isEmpty() || !m_delegate)
        return;
    const QString text = m_inputTextView->textWithAttachmentNames();
    m_delegate->didSendText(text);
    m_inputTextView->clear();
    // Recomputing the height after clearing lets a grown bar shrink back to its smallest height.
    textViewDidChange();
}

void LumoChatToolbar::returnKeyPressed()
{
    if (!m_delegate)
        return;
    // Sends whatever is in the input, even when empty, then clears it as sendFace does.
    m_delegate->didSendText(m_inputTextView->textWithAttachmentNames());
    m_inputTextView->clear();
    textViewDidChange();
}

void LumoChatToolbar::sendFaceWithEmotion(const LumoEmotion &emotion)
{
    if (!m_delegate)
        return;
    // The emotion goes out as its title, with the emotion itself under em_emotion in the extra
    // data; the input text stays as it is.
    m_delegate->didSendText(
        emotion.emotionTitle, {{QStringLiteral("em_emotion"), QVariant::fromValue(emotion)}});
    textViewDidChange();
}

void LumoChatToolbar::selectedFacialView(const QString &text, bool isDelete)
{
    if (!isDelete && !text.isEmpty()) {
        const QFont font = m_inputTextView->font();
        const EmotionText inserted
            = LumoEmotionEscape::sharedInstance()->attStringFromTextForInputView(text, &font);
        QTextCursor cursor = m_inputTextView->textCursor();
        // The cursor is put at the text view's selection location, so the face goes in there.
        cursor.setPosition(m_inputTextView->selectionLocation());
        m_inputTextView->setTextCursor(cursor);
        m_inputTextView->insertEmotionText(inserted);
    } else if (!m_inputTextView->text().isEmpty()) {
        m_inputTextView->deleteBackward();
    }
    textViewDidChange();
}

void LumoChatToolbar::moreButtonAction()
{
    // The button toggles first, then every other button is deselected, so at most one item stays
    // selected.
    m_moreButton->setSelected(!m_moreButton->isSelected());
    deselectItems(m_moreButton);
    if (m_moreButton->isSelected()) {
        m_inputTextView->clearFocus();
        // Focus leaves the input, then the panel paired with the more button opens.
        for (const LumoChatToolbarItem &item : std::as_const(m_rightItems)) {
            if (item.button() == m_moreButton)
                willShowBottomView(item.button2View);
        }
        m_inputTextView->show();
    } else {
        m_inputTextView->setFocus();
        // Without an on-screen keyboard nothing else would take the panel's place.
        if (!m_keyboardUp)
            willShowBottomView(nullptr);
    }
}

void LumoChatToolbar::textViewShouldBeginEditing()
{
    // Any selected button and its panel give way to editing. A keyboard that is already up already
    // owns the space below, so nothing is collapsed then.
    if (m_delegate)
        m_delegate->inputTextViewWillBeginEditing(m_inputTextView);
    deselectItems();
    if (!m_keyboardUp)
        willShowBottomView(nullptr);
}

void LumoChatToolbar::recordButtonTouchDown()
{
    // Each record event passes the record view, created on first use, to the delegate.
    if (m_delegate)
        m_delegate->didStartRecordingVoiceAction(recordView());
}

void LumoChatToolbar::recordButtonTouchUpOutside()
{
    if (m_delegate)
        m_delegate->didCancelRecordingVoiceAction(recordView());
}

void LumoChatToolbar::recordButtonTouchUpInside()
{
    if (m_delegate)
        m_delegate->didFinishRecoingVoiceAction(recordView());
}

void LumoChatToolbar::recordDragOutside()
{
    if (m_delegate)
        m_delegate->didDragOutsideAction(recordView());
}

void LumoChatToolbar::recordDragInside()
{
    if (m_delegate)
        m_delegate->didDragInsideAction(recordView());
}
