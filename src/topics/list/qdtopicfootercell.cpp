#include "topics/list/qdtopicfootercell.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"
#include "topics/list/topicstyle.h"

#include <QPainter>

using namespace TopicStyle;

namespace {

constexpr int kIconTitleGap = 2;
constexpr int kBorderInset = 8;
constexpr qreal kBorderWeight = 0.5;
constexpr int kLikeInset = 2;

} // namespace

_QDFeedActionButton::_QDFeedActionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(::Style::font(kActionFontSize));
    setCursor(Qt::PointingHandCursor);
}

void _QDFeedActionButton::setImages(const QString &normal, const QString &selected)
{
    m_normal = SXImageCache::imageNamed(normal);
    m_selectedImage = selected.isEmpty() ? m_normal : SXImageCache::imageNamed(selected);
    update();
}

void _QDFeedActionButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QColor _QDFeedActionButton::titleColor() const
{
    return m_selected ? actionSelectedColor() : actionTitleColor();
}

QRect _QDFeedActionButton::titleRect() const
{
    if (text().isEmpty())
        return {};
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const QSize box(kIconBox - m_insets.top() - m_insets.bottom(),
        kIconBox - m_insets.left() - m_insets.right());
    // Icon, gap and title are centred together.
    const int left = (width() - (box.width() + kIconTitleGap + textWidth)) / 2;
    return QRect(left + box.width() + kIconTitleGap, 0, textWidth, height());
}

QRect _QDFeedActionButton::iconRect() const
{
    const QSize box(kIconBox - m_insets.top() - m_insets.bottom(),
        kIconBox - m_insets.left() - m_insets.right());
    const int top = (height() - box.height()) / 2;
    if (text().isEmpty())
        return QRect(QPoint((width() - box.width()) / 2, top), box);
    return QRect(QPoint(titleRect().left() - kIconTitleGap - box.width(), top), box);
}

void _QDFeedActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage &image = m_selected ? m_selectedImage : m_normal;
    if (!image.isNull()) {
        const QRect box = iconRect();
        const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.x() + (box.width() - fitted.width()) / 2,
            box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        p.drawImage(target, image);
    }
    if (!text().isEmpty()) {
        p.setPen(titleColor());
        p.drawText(titleRect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

qreal QDTopicFooterCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return kFooterHeight;
}

QString QDTopicFooterCell::replyTitle(qint64 comments)
{
    return comments <= 0 ? QStringLiteral("评论") : QString::number(comments);
}

QString QDTopicFooterCell::upTitle(qint64 votes)
{
    return votes <= 0 ? QStringLiteral("赞") : QString::number(votes);
}

_QDFeedActionButton *QDTopicFooterCell::addButton(const QByteArray &action)
{
    auto *button = new _QDFeedActionButton(this);
    connect(button, &QAbstractButton::clicked, this, [this, button, action] {
        if (action == "onUp" && button->isSelected())
            return; // a liked topic sends nothing
        respond(action, {QVariant::fromValue<QObject *>(button)});
    });
    return button;
}

void QDTopicFooterCell::onInitialize()
{
    setOriginBackgroundColor(Qt::white);
    m_watchButton = addButton("onWatch");
    m_watchButton->setImages(QStringLiteral("bbs_pv"));
    m_replyButton = addButton("onReply");
    m_replyButton->setImages(QStringLiteral("bbs_message"));
    m_upButton = addButton("onUp");
    m_upButton->setImages(QStringLiteral("good_normal"), QStringLiteral("good_press"));
    m_upButton->setImageEdgeInsets(QMargins(kLikeInset, kLikeInset, kLikeInset, kLikeInset));
    m_shareButton = addButton("onShare");
    m_shareButton->setImages(QStringLiteral("bottom_share_normal"));
    m_shareButton->setText(QStringLiteral("分享"));
}

void QDTopicFooterCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto topic = qSharedPointerObjectCast<QDTopic>(content);
    m_watchButton->setText(QString::number(topic ? topic->reads : 0));
    m_replyButton->setText(replyTitle(topic ? topic->comments : 0));
    m_upButton->setText(upTitle(topic ? topic->votes : 0));
    m_upButton->setSelected(topic && topic->has_voted);
}

void QDTopicFooterCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int quarter = width() / 4;
    int x = 0;
    for (_QDFeedActionButton *button : {m_watchButton, m_replyButton, m_upButton, m_shareButton}) {
        button->setGeometry(x, 0, quarter, height());
        x += quarter;
    }
}

void QDTopicFooterCell::paintEvent(QPaintEvent *event)
{
    SXTableViewCell::paintEvent(event);
    // A thin line right of each of the first three buttons.
    QPainter p(this);
    p.setPen(QPen(borderColor(), kBorderWeight));
    for (_QDFeedActionButton *button : {m_watchButton, m_replyButton, m_upButton}) {
        const qreal x = button->geometry().right() + 1 - kBorderWeight / 2;
        p.drawLine(QPointF(x, kBorderInset), QPointF(x, height() - kBorderInset));
    }
}
