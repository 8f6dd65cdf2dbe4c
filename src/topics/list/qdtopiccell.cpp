#include "topics/list/qdtopiccell.h"

#include "api/serverroots.h"
#include "kit/cache/sximagecache.h"
#include "platform/image/webimageview.h"
#include "platform/ui/style.h"
#include "topics/list/topicstyle.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QRegion>

#include <cmath>

using namespace TopicStyle;

namespace {

constexpr int kNameTop = 15;
constexpr int kNameHeight = 22;
constexpr int kTimeHeight = 20;
constexpr int kTitleHeight = 20;
constexpr int kTagWidth = 28;
constexpr int kTagHeight = 16;
constexpr int kLevelHeight = 16;
constexpr int kLevelRadius = 5;

QLabel *plainLabel(QWidget *parent, int fontSize, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // learners' own texts
    label->setFont(::Style::font(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel *badge(
    QWidget *parent, const QString &text, int fontSize, const QColor &background, int radius)
{
    QLabel *label = plainLabel(parent, fontSize, Qt::white);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: %2px;")
                             .arg(background.name())
                             .arg(radius));
    return label;
}

qreal pictureSide(qreal width)
{
    return (width - 40) / 3;
}

// A picture address of the server: absolute, or a path on the resource server.
QUrl pictureUrl(const QString &address)
{
    const QUrl url(address);
    if (url.isRelative())
        return QUrl(ServerRoots::resourceServer()).resolved(url);
    return url;
}

} // namespace

qreal QDTopicCell::contentHeight(const QString &content, qreal width)
{
    static const QFontMetricsF metrics(::Style::font(kContentFontSize));
    const QRectF box = metrics.boundingRect(
        QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, content);
    return std::ceil(box.height());
}

qreal QDTopicCell::heightForContent(const SXContent &content, qreal limitWidth, const QVariant &)
{
    const auto topic = qSharedPointerObjectCast<QDTopic>(content);
    if (!topic)
        return 0;
    qreal height = topic->title.isEmpty() ? kHeightWithoutTitle : kHeightWithTitle;
    if (!topic->content.isEmpty())
        height += contentHeight(topic->content, limitWidth - 2 * kMargin) + kGap;
    if (!topic->image_urls.isEmpty())
        height += pictureSide(limitWidth) + kGap;
    return height;
}

void QDTopicCell::onInitialize()
{
    setOriginBackgroundColor(Qt::white);
    m_avatorImageView = new QLabel(this);
    m_avatorImageView->setScaledContents(true);
    m_avatorImageView->resize(kAvatarSide, kAvatarSide);
    m_avatorImageView->setMask(QRegion(0, 0, kAvatarSide, kAvatarSide, QRegion::Ellipse));
    m_nameLabel = plainLabel(this, kNameFontSize, ::Style::textColor());
    m_levelLabel = badge(this, {}, kLevelFontSize, levelBackground(), kLevelRadius);
    m_timeLabel = plainLabel(this, kTimeFontSize, timeColor());
    m_tagLable = badge(this, QStringLiteral("置顶"), kTagFontSize, QColor(Qt::red), 0);
    m_titleLabel = plainLabel(this, kTitleFontSize, ::Style::textColor());
    m_detailLabel = plainLabel(this, kContentFontSize, contentColor());
    m_detailLabel->setWordWrap(true);
    m_detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel *QDTopicCell::imageViewForIndex(int index)
{
    while (m_imageViewArr.size() <= index) {
        auto *view = new QLabel(this);
        view->setScaledContents(true);
        view->hide();
        m_imageViewArr.append(view);
    }
    return m_imageViewArr.at(index);
}

void QDTopicCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    m_topic = qSharedPointerObjectCast<QDTopic>(content);
    const QDTopic *topic = m_topic.data();
    if (!topic)
        return;
    const QDAuthorPtr writer = topic->author;
    m_nameLabel->setText(writer ? writer->name : QString());
    m_timeLabel->setText(topic->created_at.isEmpty() ? topic->timestamp : topic->created_at);
    static const QImage avatarPlaceholder
        = SXImageCache::imageNamed(QStringLiteral("user_default_avatar"));
    WebImageView::setImageWithURL(
        m_avatorImageView, writer ? pictureUrl(writer->avatar_url) : QUrl(), avatarPlaceholder);
    m_tagLable->setVisible(topic->on_top);
    m_titleLabel->setVisible(!topic->title.isEmpty());
    m_titleLabel->setText(topic->title);
    m_levelLabel->setText(QStringLiteral("LV%1").arg(writer ? writer->level : 0));
    m_detailLabel->setText(topic->content);

    static const QImage picturePlaceholder
        = SXImageCache::imageNamed(QStringLiteral("empty_photo"));
    for (qsizetype i = 0; i < topic->image_urls.size(); ++i) {
        QLabel *view = imageViewForIndex(int(i));
        view->show();
        WebImageView::setImageWithURL(
            view, pictureUrl(topic->image_urls.at(i).toString()), picturePlaceholder);
    }
    layoutSubviews();
}

void QDTopicCell::prepareForReuse()
{
    SXTableViewCell::prepareForReuse();
    for (QLabel *view : std::as_const(m_imageViewArr)) {
        WebImageView::cancelCurrentImageLoad(view);
        view->clear();
        view->hide();
    }
    m_topic.reset();
}

void QDTopicCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    layoutSubviews();
}

void QDTopicCell::layoutSubviews()
{
    const int w = width();
    m_avatorImageView->move(kMargin, kMargin);
    const int avatarRight = kMargin + kAvatarSide;
    m_tagLable->setGeometry(w - 38, kNameTop, kTagWidth, kTagHeight);

    const int nameLeft = avatarRight + kMargin;
    const int nameRoom = std::max(0, m_tagLable->x() - avatarRight - 2 * kMargin);
    const int nameWidth = std::min(m_nameLabel->sizeHint().width(), nameRoom);
    m_nameLabel->setGeometry(nameLeft, kNameTop, nameWidth, kNameHeight);

    // The level badge sits just right of the name while it fits before the pinned tag.
    const int levelWidth = m_levelLabel->sizeHint().width() + 8;
    const int levelLeft = nameLeft + nameWidth + 4;
    m_levelLabel->setGeometry(levelLeft, kNameTop + 3, levelWidth, kLevelHeight);
    m_levelLabel->setVisible(m_topic && levelLeft + levelWidth <= m_tagLable->x() - 4);

    const int timeTop = kNameTop + kNameHeight;
    m_timeLabel->setGeometry(nameLeft, timeTop, std::max(0, w - 20 - nameLeft), kTimeHeight);
    int bottom = timeTop + kTimeHeight;
    if (m_titleLabel->isVisibleTo(this)) {
        m_titleLabel->setGeometry(kMargin, bottom + kGap, w - 2 * kMargin, kTitleHeight);
        bottom = m_titleLabel->geometry().bottom() + 1;
    }
    const int textWidth = w - 2 * kMargin;
    const int textHeight = m_topic && !m_topic->content.isEmpty()
        ? int(contentHeight(m_topic->content, textWidth))
        : 0;
    m_detailLabel->setGeometry(kMargin, bottom + kGap, textWidth, textHeight);

    // One row: a fourth picture and later ones fall past the right edge.
    const qreal side = pictureSide(w);
    const int top = m_detailLabel->geometry().bottom() + 1 + kGap;
    for (int i = 0; i < m_imageViewArr.size(); ++i) {
        m_imageViewArr[i]->setGeometry(
            QRectF(kMargin + i * (side + kMargin), top, side, side).toRect());
    }
}
