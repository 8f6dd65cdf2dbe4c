/*
 * Shows one channel row of the discovery list. setContent casts the content to QDCommonChannel and
 * passes it to setCommonChannel, which fills the name, description and picture. resizeEvent places
 * a fixed-size picture on the left with the two texts beside it.
 */
#include "learning/discovery/discoverytableviewcell.h"

#include "api/model/home.h"
#include "kit/cache/sximagecache.h"
#include "platform/image/webimageview.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>

namespace {
constexpr int kPicture = 50;
constexpr int kLeft = 10;
constexpr int kTextLeft = 70;
constexpr int kRight = 12;

} // namespace

qreal DiscoveryTableViewCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return kRowHeight;
}

void DiscoveryTableViewCell::onInitialize()
{
    setShowBottomLine(true);
    // The inset of 70 equals kTextLeft, so the separator starts under the texts, not under the
    // picture.
    setBottomLineInset(QMarginsF(kSeparatorInset, 0, 0, 0));
    m_cellImageView = new QLabel(this);
    m_cellImageView->setScaledContents(true);
    m_cellNameLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor());
    m_cellDescLabel = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
}

void DiscoveryTableViewCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    // Content that is not a channel casts to null and leaves the row empty.
    setCommonChannel(qSharedPointerObjectCast<QDCommonChannel>(content));
}

void DiscoveryTableViewCell::setCommonChannel(const QSharedPointer<QDCommonChannel> &channel)
{
    m_commonChannel = channel;
    // The picture is cleared first, so a reused row does not show the previous picture while the
    // new one loads, or when the channel is null.
    m_cellImageView->clear();
    if (!channel) {
        m_cellNameLabel->clear();
        m_cellDescLabel->clear();
        return;
    }
    m_cellNameLabel->setText(channel->name);
    m_cellDescLabel->setText(channel->desc);
    // A reused row drops the load of the picture it showed before.
    if (channel->image_url.startsWith(QStringLiteral("http"))) {
        WebImageView::setImageWithURL(m_cellImageView, QUrl(channel->image_url));
    } else {
        // The pending network load is cancelled so a late earlier download cannot replace the
        // app's picture.
        WebImageView::cancelCurrentImageLoad(m_cellImageView);
        m_cellImageView->setPixmap(
            QPixmap::fromImage(SXImageCache::imageNamed(channel->image_url)));
    }
}

void DiscoveryTableViewCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int h = height();
    // The picture is centred vertically: in an 80-high row, y = (80 - 50) / 2 = 15.
    m_cellImageView->setGeometry(kLeft, (h - kPicture) / 2, kPicture, kPicture);
    // For a width of 375 the texts get 375 - 70 - 12 = 293; a narrow row clamps this at 0.
    const int textWidth = std::max(0, width() - kTextLeft - kRight);
    // The name ends just above the middle (y 16 to 38 at height 80) and the description starts
    // just below it (y 42).
    m_cellNameLabel->setGeometry(kTextLeft, h / 2 - 24, textWidth, 22);
    m_cellDescLabel->setGeometry(kTextLeft, h / 2 + 2, textWidth, 20);
}
