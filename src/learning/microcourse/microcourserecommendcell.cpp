/*
 * Builds and fills one recommended-course row. onInitialize creates an image label and three text
 * labels once, setContent writes one model's picture, name, tag and play count into them, and
 * resizeEvent places them on every resize. When the content is not a QDMicroCourseRecommentModel,
 * setContent clears every label, so a reused row never keeps an earlier course's text.
 */
#include "learning/microcourse/microcourserecommendcell.h"

#include "api/model/microcourse.h"
#include "learning/microcourse/coursepicture.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>

namespace {

// The icon box is 100x70, kMargin from the left edge, and the text column starts one more kMargin
// to its right.
constexpr int kMargin = 10;
constexpr int kIconWidth = 100;
constexpr int kIconHeight = 70;

} // namespace

void _QDMicroCourseRecommendCell::onInitialize()
{
    setShowBottomLine(true);
    m_iconView = new QLabel(this);
    m_iconView->setScaledContents(true);
    m_iconView->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    m_nameLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor(), true);
    m_tagLabel = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    m_playTimeLabel = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
}

void _QDMicroCourseRecommendCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto item = qSharedPointerObjectCast<QDMicroCourseRecommentModel>(content);
    setCoursePicture(m_iconView, item ? item->image_url : QString());
    m_nameLabel->setText(item ? item->name : QString());
    m_tagLabel->setText(item ? QStringLiteral("标签：") + item->tag : QString());
    m_playTimeLabel->setText(item ? QStringLiteral("%1次播放").arg(item->plays) : QString());
}

void _QDMicroCourseRecommendCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    // The icon is centred vertically. With the 90-pixel row, top is (90-70)/2 = 10, and the three
    // text lines end at 10+48+20 = 78, inside the row.
    const int top = (height() - kIconHeight) / 2;
    m_iconView->setGeometry(kMargin, top, kIconWidth, kIconHeight);
    // The text starts after a margin, the icon and a second margin: 2*10+100 = 120. On a 375-wide
    // cell the text column is 375-120-10 = 245 wide.
    const int left = 2 * kMargin + kIconWidth;
    const int textWidth = width() - left - kMargin;
    m_nameLabel->setGeometry(left, top, textWidth, 22);
    m_tagLabel->setGeometry(left, top + 26, textWidth, 20);
    m_playTimeLabel->setGeometry(left, top + 48, textWidth, 20);
}
