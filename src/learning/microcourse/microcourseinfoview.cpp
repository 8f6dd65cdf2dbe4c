/*
 * Two hand-laid panels of the micro-course page. MicroCourseInfoView takes a MicroSummaryModel in
 * fill and writes its fields into six labels, adding fixed prefixes to the play count, teacher,
 * duration and description. MicroCourseBottomBar builds its like label, like button and share
 * button; none of them gets text or a click handler here. Both place their children at fixed
 * offsets in resizeEvent.
 */
#include "learning/microcourse/microcourseinfoview.h"

#include "api/model/microcourse.h"
#include "kit/categories/uiview_sideborder.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"
#include "shell/widgets/xbutton.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMargin = 12;

} // namespace

MicroCourseInfoView::MicroCourseInfoView(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(makeCellLabel(this, 17, ::Style::textColor(), true))
    , m_playTimeCountLabel(
          makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor()))
    , m_tagLabel(makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor()))
    , m_teacherLabel(makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor()))
    , m_videoTimeLongLabel(makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor()))
    , m_detailLabel(makeCellLabel(this, ::Style::kDetailFontSize, ::Style::textColor()))
{
    m_titleLabel->setWordWrap(true);
    m_detailLabel->setWordWrap(true);
    m_detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MicroCourseInfoView::fill(const MicroSummaryModel &summary)
{
    m_titleLabel->setText(summary.name);
    // plays goes in for %1: 25 gives "25次播放".
    m_playTimeCountLabel->setText(QStringLiteral("%1次播放").arg(summary.plays));
    m_tagLabel->setText(summary.tag);
    m_teacherLabel->setText(QStringLiteral("讲师：") + summary.teacher);
    m_videoTimeLongLabel->setText(QStringLiteral("时长：") + summary.duration);
    m_detailLabel->setText(QStringLiteral("简介：") + summary.desc);
}

void MicroCourseInfoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // w is the inner width: 375 gives 351, so play count and tag each take 175, the tag from x
    // 187.
    const int w = width() - 2 * kMargin;
    m_titleLabel->setGeometry(kMargin, 8, w, 44);
    m_playTimeCountLabel->setGeometry(kMargin, 54, w / 2, 20);
    m_tagLabel->setGeometry(kMargin + w / 2, 54, w / 2, 20);
    m_teacherLabel->setGeometry(kMargin, 80, w, 22);
    m_videoTimeLongLabel->setGeometry(kMargin, 104, w, 22);
    // The description fills from y 130 down to 8 pixels above the bottom; max keeps it at 0 in a
    // view under 138 pixels high.
    m_detailLabel->setGeometry(kMargin, 130, w, std::max(0, height() - 138));
}

MicroCourseBottomBar::MicroCourseBottomBar(QWidget *parent)
    : QWidget(parent)
    , m_likeLabel(makeCellLabel(this, ::Style::kDetailFontSize, ::Style::systemBlue()))
    , m_likeButton(new XButton(this))
    , m_shareButton(new QPushButton(QStringLiteral("分享"), this))
{
    // Without auto-fill the white Window colour set next would not be painted.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    UIViewSideBorder::setTopBorder(this, true);
    m_likeButton->setImageWithNames(
        {QStringLiteral("the_article_good"), QStringLiteral("the_article_good_press")});
    m_shareButton->setFlat(true);
}

void MicroCourseBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Like button 40 wide at x 12, its label from x 56, share button 60 wide against the right
    // margin; at kHeight 44 the share button is 32 high.
    m_likeButton->setGeometry(kMargin, 0, 40, height());
    m_likeLabel->setGeometry(kMargin + 44, 0, 140, height());
    m_shareButton->setGeometry(width() - kMargin - 60, 6, 60, height() - 12);
}
