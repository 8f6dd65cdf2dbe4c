#include "learning/course/playrecordcell.h"

#include "api/model/course.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>

namespace {

constexpr int kMargin = 10;
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 90;

} // namespace

qreal _PlayRecordCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return kRowHeight;
}

void _PlayRecordCell::onInitialize()
{
    setShowBottomLine(true);
    m_videoImageView = new QLabel(this);
    m_videoImageView->setScaledContents(true);
    m_videoImageView->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    m_nameLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor(), true);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_infoLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::secondaryTextColor());
    m_progressLabel = makeCellLabel(this, ::Style::kDetailFontSize, ::Style::themeColor());
}

void _PlayRecordCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto course = qSharedPointerObjectCast<QDCourse>(content);
    // A reused row shows nothing of the course it showed before.
    m_videoImageView->clear();
    m_nameLabel->setText(course ? course->name : QString());
    m_infoLabel->setText(
        course ? QStringLiteral("时长:%1课时").arg(course->class_hours) : QString());
    m_progressLabel->setText(
        course ? QStringLiteral("看到:%1%").arg(course->study_progress) : QString());
}

void _PlayRecordCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int top = (height() - kPictureHeight) / 2;
    m_videoImageView->setGeometry(kMargin, top, kPictureWidth, kPictureHeight);
    const int left = kMargin * 2 + kPictureWidth;
    const int textWidth = width() - left - kMargin;
    m_nameLabel->setGeometry(left, top, textWidth, 42);
    m_infoLabel->setGeometry(left, top + 48, textWidth, 20);
    m_progressLabel->setGeometry(left, top + 70, textWidth, 20);
}
