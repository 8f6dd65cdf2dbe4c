/*
 * Builds and places the continue-learning strip by hand. The constructor makes the picture and
 * three text labels, and setCourse fills them from a course. layOut places them from the widget's
 * current size on every resize and after each new course. The name label gets its text only in
 * layOut, cut to the width it has then, so any change of width cuts it again from fullName(). A
 * left press followed by a release inside the strip emits tapped.
 */
#include "learning/home/continuelearningstrip.h"

#include "api/model/course.h"
#include "platform/image/webimageview.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int kMargin = 15;
constexpr int kGap = 12;

// Makes a child label that shows plain text in the style font, with its colour set through the
// palette's WindowText role.
QLabel *makeLabel(QWidget *parent, int fontSize, const QColor &color, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // course names come from the server
    label->setFont(Style::font(fontSize, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
} // namespace

ContinueLearningStrip::ContinueLearningStrip(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_name(makeLabel(this, Style::kBodyFontSize + 2, Style::textColor(), true))
    , m_hours(makeLabel(this, Style::kDetailFontSize, Style::secondaryTextColor()))
    , m_progress(makeLabel(this, Style::kDetailFontSize, Style::themeColor()))
{
    setObjectName(QStringLiteral("continueLearningStrip"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Style::backgroundColor());
    setPalette(palette);
    // The picture stretches to the 4:3 box layOut gives it, and the grouped background colour
    // fills that box while no image has arrived.
    m_picture->setScaledContents(true);
    m_picture->setAutoFillBackground(true);
    QPalette pictureBackground = m_picture->palette();
    pictureBackground.setColor(QPalette::Window, Style::groupedBackgroundColor());
    m_picture->setPalette(pictureBackground);
}

void ContinueLearningStrip::setCourse(const QSharedPointer<QDCourse> &course)
{
    m_course = course;
    // The previous course's picture goes before the new load starts, so it does not stay up while
    // the next one loads.
    m_picture->clear();
    if (!course) {
        WebImageView::cancelCurrentImageLoad(m_picture);
        m_name->clear();
        m_hours->clear();
        m_progress->clear();
        return;
    }
    WebImageView::setImageWithURL(m_picture, QUrl(course->image_url_s));
    m_hours->setText(QStringLiteral("时长: %1课时").arg(course->class_hours));
    m_progress->setText(QStringLiteral("看到: %1%").arg(course->study_progress));
    // The name is not set here: layOut writes it, cut to the current width.
    layOut();
}

QString ContinueLearningStrip::fullName() const
{
    return m_course ? m_course->name : QString();
}

void ContinueLearningStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ContinueLearningStrip::layOut()
{
    // The picture takes the strip's height at 4:3; the texts share the rest.
    const int pictureHeight = std::max(0, height() - 2 * kMargin);
    // For a strip 100 points high, the picture is 70 high and 93 wide (70*4/3 truncated). The
    // texts start at x 120, and the block of three 22-point lines with two 6-point gaps starts at
    // top 11.
    const int pictureWidth = pictureHeight * 4 / 3;
    m_picture->setGeometry(kMargin, kMargin, pictureWidth, pictureHeight);
    const int left = kMargin + pictureWidth + kGap;
    const int textWidth = std::max(0, width() - left - kMargin);
    const int lineHeight = 22;
    const int top = (height() - 3 * lineHeight - 2 * 6) / 2;
    m_name->setGeometry(left, top, textWidth, lineHeight);
    m_hours->setGeometry(left, top + lineHeight + 6, textWidth, lineHeight);
    m_progress->setGeometry(left, top + 2 * (lineHeight + 6), textWidth, lineHeight);
    m_name->setText(m_name->fontMetrics().elidedText(fullName(), Qt::ElideMiddle, textWidth));
}

void ContinueLearningStrip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ContinueLearningStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press and then a release inside the strip, so dragging out before
    // releasing cancels it. m_pressed is cleared either way.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        emit tapped();
}
