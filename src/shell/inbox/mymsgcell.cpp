/*
 * Draws one inbox row as a painted dot and three labels, placed by hand in resizeEvent rather than
 * by a layout. onInitialize makes the children once. setContent fills them from a
 * MyMessagelistModel and picks the dot colour from isRead. setDotColor keeps m_dotColor and the
 * painted dot in step.
 */
#include "shell/inbox/mymsgcell.h"

#include "api/model/inbox.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kDot = 8;
constexpr int kLeft = 28;
constexpr int kRight = 12;
constexpr int kTimeWidth = 130;

// The read dot: a filled circle of its colour.
class DotView final : public QWidget
{
public:
    using QWidget::QWidget;
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    // With no pen, the circle is only its fill, and it fills the whole widget, which resizeEvent
    // sizes to kDot by kDot.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};
} // namespace

// Every row has the same height, so the content, width and extra value are ignored.
qreal MyMsgCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return kRowHeight;
}

void MyMsgCell::onInitialize()
{
    setShowBottomLine(true);
    m_viewdDotView = new DotView(this);
    m_titleLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor(), true);
    m_timeLabel = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_msgLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::secondaryTextColor());
    // Until content arrives, the dot shows the unread colour.
    setDotColor(unreadDotColor());
}

void MyMsgCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto message = qSharedPointerObjectCast<MyMessagelistModel>(content);
    // Content of another type is still stored by the base class, but it leaves the labels and the
    // dot as they were.
    if (!message)
        return;
    setDotColor(message->isRead() ? readDotColor() : unreadDotColor());
    m_titleLabel->setText(message->title);
    m_msgLabel->setText(message->content);
    m_timeLabel->setText(message->published_at);
    m_viewdId = message->id;
}

void MyMsgCell::setDotColor(const QColor &color)
{
    m_dotColor = color;
    // The cast holds because onInitialize makes m_viewdDotView as a DotView.
    static_cast<DotView *>(m_viewdDotView)->setColor(color);
}

void MyMsgCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    // For a 375-pixel row, the time label spans x 233 to 363. The title runs from 28 with width
    // 375 - 28 - 12 - 130 - 8 = 197, leaving an 8-pixel gap, and the message spans 28 to 363.
    // std::max keeps widths at zero or above on narrow rows, and the dot uses kRight as its left
    // inset.
    m_viewdDotView->setGeometry(kRight, 18, kDot, kDot);
    m_timeLabel->setGeometry(w - kRight - kTimeWidth, 10, kTimeWidth, 22);
    m_titleLabel->setGeometry(kLeft, 10, std::max(0, w - kLeft - kRight - kTimeWidth - 8), 22);
    m_msgLabel->setGeometry(kLeft, 38, std::max(0, w - kLeft - kRight), 22);
}
