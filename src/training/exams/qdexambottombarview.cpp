/*
 * Builds the exam bar's three buttons as equal thirds. Each button carries an image, a title, a
 * colour and a right-hand border. The middle one shows the countdown and lets clicks pass through
 * to the bar.
 */
#include "training/exams/qdexambottombarview.h"

#include "kit/categories/uiview_sideborder.h"
#include "shell/widgets/xbutton.h"
#include "training/trainingstyle.h"

using namespace Qt::StringLiterals;

namespace {
// Makes one bar button with its image, its title in the given colour, and a right border line.
XButton *barButton(QWidget *parent, const QString &image, const QString &title, const QColor &color)
{
    auto *button = new XButton(parent);
    button->setImageWithNames({image});
    button->setText(title);
    button->setFont(Style::font(Style::kDetailFontSize));
    button->setImageEdgeInsets(QMargins(0, 10, 0, 10));
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, color);
    button->setPalette(p);
    UIViewSideBorder::setRightBorder(button, true);
    return button;
}
} // namespace

QDExamBottomBarView::QDExamBottomBarView(QWidget *parent)
    : QWidget(parent)
    , m_leftButton(barButton(this, u"datika"_s, u"答题卡"_s, TrainingStyle::barTitleColor()))
    , m_midButton(barButton(this, u"exam_timeout"_s, QString(), TrainingStyle::countdownColor()))
    , m_rightButton(barButton(this, u"jiaojuan"_s, u"交卷"_s, TrainingStyle::barTitleColor()))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Clicks and focus pass over the middle button, so it only displays the time.
    m_midButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_midButton->setFocusPolicy(Qt::NoFocus);
}

void QDExamBottomBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int third = width() / 3;
    m_leftButton->setGeometry(0, 0, third, height());
    m_midButton->setGeometry(third, 0, third, height());
    // The right button takes the remainder of the integer division. A 100-wide bar gives widths
    // 33, 33 and 34.
    m_rightButton->setGeometry(2 * third, 0, width() - 2 * third, height());
}
