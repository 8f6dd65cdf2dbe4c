/*
 * Builds the reply overlay from a Backdrop child that fills the layer and an XInputSpanView bar at
 * the bottom, lifted by the keyboard height the observer reports. show() and dismiss() fade the
 * backdrop between clear and dim black and move focus to or from the bar. dismiss() hides the
 * layer only when its fade completes. Every bar move goes through placeBar(), which runs on
 * resize, on keyboard show and hide, and when the bar's input changes height. placeBar() reads
 * m_keyboardHeight, so that value must be stored before it is called.
 */
#include "shell/reply/xreplyview.h"

#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/animations.h"
#include "platform/ui/growingtextview.h"

#include <QMouseEvent>
#include <QPainter>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The backdrop fade uses this duration both ways; the bar's growth uses the shorter 250 ms below.
constexpr auto kFadeDuration = 300ms;
constexpr auto kGrowDuration = 250ms;

// The full-size backdrop: paints its colour (animated between clear and dim) and closes the
// overlay when pressed.
class Backdrop final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    using QWidget::QWidget;

    QColor color() const { return m_color; }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Skipping the fill at zero alpha means the clear backdrop paints nothing at all.
        if (m_color.alpha() > 0)
            QPainter(this).fillRect(rect(), m_color);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press keeps it from going on to the parent widget.
        event->accept();
        emit tapped();
    }

private:
    QColor m_color = Qt::transparent;
};

QColor dim()
{
    QColor color(Qt::black);
    color.setAlphaF(XReplyView::kDimAlpha);
    return color;
}

// Clear black, so the fade only changes the alpha.
QColor clear()
{
    QColor color(Qt::black);
    color.setAlpha(0);
    return color;
}

} // namespace

XReplyView::XReplyView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_obsever(new XKeyBoardObsever(this))
    , m_inputSpanView(nullptr)
    , m_cancelSpan(new Backdrop(this))
{
    setGeometry(frame);
    // The cast holds because m_cancelSpan was constructed as a Backdrop in the initializer list,
    // though the member is typed QWidget.
    auto *backdrop = static_cast<Backdrop *>(m_cancelSpan);
    backdrop->setColor(clear());
    connect(backdrop, &Backdrop::tapped, this, &XReplyView::dismiss);

    // Only the height of 42 matters here; layoutSubviews() below sets the bar's width and
    // position.
    m_inputSpanView = new XInputSpanView(QRect(0, 0, 1, kBarHeight), this);
    m_inputSpanView->setContentInset(QMarginsF(kBarInset, kBarInset, kBarInset, kBarInset));
    m_inputSpanView->setDelegate(this);

    // The bar rides on the keyboard, moving with it.
    m_obsever->setKeyboardWillShow(
        [this](const QRectF &keyboard, const XKeyBoardObsever::Motion &motion) {
            // The height is stored before placeBar() because placeBar() reads it to find the bar's
            // bottom.
            m_keyboardHeight = keyboard.height();
            placeBar(m_inputSpanView->height(), motion.duration);
        });
    m_obsever->setKeyboardWillHide([this](const XKeyBoardObsever::Motion &motion) {
        m_keyboardHeight = 0;
        placeBar(m_inputSpanView->height(), motion.duration);
    });

    layoutSubviews();
    setVisible(false);
}

XReplyView::~XReplyView() = default;

void XReplyView::show()
{
    setVisible(true);
    raise();
    m_inputSpanView->becomeFirstResponder();
    Animations::animate(m_cancelSpan, "color", dim(), kFadeDuration);
}

void XReplyView::dismiss()
{
    m_inputSpanView->resignFirstResponder();
    // setVisible(false) waits for the fade's completion callback, so the dim can be seen fading
    // out before the layer disappears.
    Animations::animate(
        m_cancelSpan, "color", clear(), kFadeDuration, [this] { setVisible(false); });
}

void XReplyView::cleanText()
{
    m_inputSpanView->inputView()->clear();
}

void XReplyView::sxInputHoldViewClickSend(XInputSpanView *, const QString &text)
{
    if (m_sendBlock)
        m_sendBlock(text);
}

void XReplyView::sxInputHoldViewWillChangeHeight(XInputSpanView *, double height)
{
    const QMarginsF inset = m_inputSpanView->contentInset();
    // The bar's height is the input height plus the top and bottom insets. For example, a 34-high
    // input with insets of 4 gives a bar 42 high.
    placeBar(int(std::lround(height + inset.top() + inset.bottom())), kGrowDuration);
}

void XReplyView::placeBar(int barHeight, std::chrono::milliseconds duration)
{
    // For example, in a 600-high overlay with a 300-high keyboard and a 42-high bar, the bar's top
    // is 600 − 300 − 42 = 258.
    const QRect to(0, int(height() - m_keyboardHeight) - barHeight, width(), barHeight);
    // A hidden overlay passes a zero duration, so layout done before show() is not animated.
    Animations::animate(m_inputSpanView, "geometry", to, isVisible() ? duration : 0ms);
}

void XReplyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void XReplyView::layoutSubviews()
{
    m_cancelSpan->setGeometry(rect());
    // The bar keeps its current height and is only re-placed for the new size.
    placeBar(m_inputSpanView->height(), 0ms);
}

#include "xreplyview.moc"
