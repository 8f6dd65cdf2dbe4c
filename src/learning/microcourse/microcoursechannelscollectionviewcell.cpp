/*
 * Draws one channel tile: a picture inside a 10-pixel margin with a 30-pixel title strip under it.
 * setChannel keeps the shared channel and pushes its image URL and name into the two labels, or
 * empty values for a null pointer; resizeEvent recomputes both frames from the cell size.
 */
#include "learning/microcourse/microcoursechannelscollectionviewcell.h"

#include "api/model/microcourse.h"
#include "kit/categories/uiview_sideborder.h"
#include "learning/microcourse/coursepicture.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>

namespace {

constexpr int kMargin = 10;
constexpr int kTitleHeight = 30;

} // namespace

MicroCourseChannelsCollectionViewCell::MicroCourseChannelsCollectionViewCell(QWidget *parent)
    : CollectionViewCell(QString::fromLatin1(kReuseIdentifier), parent)
    , m_channelImageView(new QLabel(this))
    , m_channelTitleLabel(makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor()))
{
    m_channelImageView->setScaledContents(true);
    m_channelImageView->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    m_channelTitleLabel->setAlignment(Qt::AlignCenter);
    UIViewSideBorder::setBottomBorder(this, true);
}

void MicroCourseChannelsCollectionViewCell::setChannel(
    const QSharedPointer<MicroCourseChannel> &channel)
{
    // Kept so channel() hands back the same object, including null.
    m_channel = channel;
    setCoursePicture(m_channelImageView, channel ? channel->image_url : QString());
    m_channelTitleLabel->setText(channel ? channel->name : QString());
}

void MicroCourseChannelsCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    // A 120-high cell gives a picture 80 high, with the title from y 90 to the bottom edge; max
    // keeps the height at 0 in cells under 40 pixels.
    const int pictureHeight = std::max(0, height() - kMargin - kTitleHeight);
    m_channelImageView->setGeometry(kMargin, kMargin, width() - 2 * kMargin, pictureHeight);
    m_channelTitleLabel->setGeometry(
        kMargin, kMargin + pictureHeight, width() - 2 * kMargin, kTitleHeight);
}
