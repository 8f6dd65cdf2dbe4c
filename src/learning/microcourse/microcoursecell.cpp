/*
 * Builds and lays out the micro-course list row and the closing no-more row. onInitialize()
 * creates the child widgets once. setContent() fills them from a MicroCourseListModel, or blanks
 * them when the content is of another type. resizeEvent() places every child from the row's
 * current size, so the layout follows each resize without stored geometry. The like button
 * forwards its click to the list as "onTapLike" and passes itself as the argument.
 */
#include "learning/microcourse/microcoursecell.h"

#include "api/model/microcourse.h"
#include "learning/microcourse/coursepicture.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"
#include "shell/widgets/xbutton.h"

#include <QLabel>
#include <QPalette>

namespace {

constexpr int kMargin = 10;
constexpr int kShadeHeight = 54;
constexpr int kLikeWidth = 70;

} // namespace

qreal _MicroCourseCell::heightForContent(const SXContent &, qreal limitWidth, const QVariant &)
{
    // Example: a width of 360 gives a height of 240.
    return limitWidth * 2 / 3;
}

void _MicroCourseCell::onInitialize()
{
    setShowBottomLine(false);
    m_picImageView = new QLabel(this);
    m_picImageView->setScaledContents(true);
    m_picImageView->setStyleSheet(QStringLiteral("background: #dddddd;"));
    m_shade = new QWidget(this);
    m_shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 110);"));
    m_nameLabel = makeCellLabel(this, ::Style::kBodyFontSize, Qt::white, true);
    m_courseNameLabel = makeCellLabel(this, ::Style::kSmallFontSize, Qt::white);
    m_payCountLabel = makeCellLabel(this, ::Style::kSmallFontSize, Qt::white);
    m_payCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_likeButton = new XButton(this);
    m_likeButton->setImageWithNames({QStringLiteral("good_normal"), QStringLiteral("good_press")});
    m_likeButton->setTitleEdgeInsets(QMargins(4, 0, 0, 0));
    m_likeButton->setFont(::Style::font(::Style::kSmallFontSize));
    QPalette palette = m_likeButton->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    m_likeButton->setPalette(palette);
    connect(m_likeButton, &XButton::clicked, this,
        [this] { respond("onTapLike", {QVariant::fromValue<QObject *>(m_likeButton)}); });
}

void _MicroCourseCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto course = qSharedPointerObjectCast<MicroCourseListModel>(content);
    // Non-course content passes an empty URL, so a reused row drops its earlier picture.
    setCoursePicture(m_picImageView, course ? course->image_url : QString());
    m_nameLabel->setText(course ? course->name : QString());
    m_courseNameLabel->setText(course ? course->tag : QString());
    m_payCountLabel->setText(course ? QStringLiteral("播放%1次").arg(course->plays) : QString());
    m_likeButton->setText(course ? QString::number(course->votes) : QString());
    // The selected state follows has_voted, and is false when the content is no course.
    m_likeButton->setSelected(course && course->has_voted);
}

QSharedPointer<MicroCourseListModel> _MicroCourseCell::course() const
{
    return qSharedPointerObjectCast<MicroCourseListModel>(content());
}

void _MicroCourseCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_picImageView->setGeometry(0, 0, w, h - 4);
    // The picture stops 4 px above the row's bottom, and the shade covers its lower kShadeHeight:
    // with a height of 240, the picture is 236 high and the shade starts at 182.
    const int shadeTop = h - 4 - kShadeHeight;
    m_shade->setGeometry(0, shadeTop, w, kShadeHeight);
    // The 90 px column for the play count sits left of the like button: a width of 360 gives 360 -
    // 20 - 70 - 90 = 180 for the name and the tag.
    const int textWidth = w - 2 * kMargin - kLikeWidth - 90;
    m_nameLabel->setGeometry(kMargin, shadeTop + 6, textWidth, 22);
    m_courseNameLabel->setGeometry(kMargin, shadeTop + 28, textWidth, 20);
    // The label is 86 wide within its 90 px column, which leaves a 4 px gap before the like
    // button.
    m_payCountLabel->setGeometry(
        w - kMargin - kLikeWidth - 90, shadeTop + 6, 86, kShadeHeight - 12);
    m_likeButton->setGeometry(
        w - kMargin - kLikeWidth, shadeTop + 6, kLikeWidth, kShadeHeight - 12);
}

void _MicroCourseNoMoreCell::onInitialize()
{
    // The closing row cannot be selected, so tapping it opens nothing.
    setSelectEnable(false);
    m_label = makeCellLabel(this, ::Style::kSmallFontSize, ::Style::secondaryTextColor());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("没有更多了"));
}

void _MicroCourseNoMoreCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    // The label fills the whole row, so its centred text stays centred at any size.
    m_label->setGeometry(rect());
}
