/*
 * Lays out one row of the exam list. Each widget is a child built once in the constructor. setExam
 * fills the texts, shows the attempt count and go button only for an open exam, and then relays
 * out at once. The positions are fixed offsets from the row's top, and the widths follow the row
 * width.
 */
#include "training/exams/examtableviewcell.h"

#include "api/model/training.h"
#include "training/plans/nsdate_helper.h"
#include "training/text/plainlabel.h"
#include "training/trainingstyle.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 12;
constexpr int kLine = 20;
constexpr int kGoWidth = 76;

} // namespace

ExamTableViewCell::ExamTableViewCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
    , m_nameLabel(plainLabel(this, 16, Qt::black))
    , m_statusLabel(plainLabel(this, 12, Qt::black))
    , m_examTimeLabel(plainLabel(this, 13, QColor(0x66, 0x66, 0x66)))
    , m_examScoreLabel(plainLabel(this, 13, QColor(0x66, 0x66, 0x66)))
    , m_endTimeLable(plainLabel(this, 13, QColor(0x66, 0x66, 0x66)))
    , m_countLabel(plainLabel(this, 13, QColor(0x66, 0x66, 0x66)))
    , m_goButton(new QPushButton(u"去考试"_s, this))
{
    // An opaque white background, so the row does not show the list's colour behind it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_goButton->setFont(::Style::font(::Style::kDetailFontSize));
    m_goButton->setStyleSheet(u"QPushButton { background: %1; color: white; border: none;"
                              " border-radius: 4px; }"_s.arg(::Style::themeColor().name()));
}

QString ExamTableViewCell::countText(qint64 retestRemains)
{
    return retestRemains == -1 ? u"剩余考试次数:不限次数"_s
                               : u"剩余考试次数:%1"_s.arg(retestRemains);
}

void ExamTableViewCell::setExam(const QDExamInfo &exam)
{
    m_nameLabel->setText(exam.name);
    const QColor color = exam.statusColor();
    m_statusLabel->setText(exam.statusDescription());
    // The status colour is used for both the text and the frame.
    m_statusLabel->setStyleSheet(
        u"QLabel { color: %1; border: 1px solid %1; border-radius: 2px; padding: 0 4px; }"_s.arg(
            color.name()));
    m_examTimeLabel->setText(u"考试时长:%1分钟"_s.arg(exam.duration));
    m_examScoreLabel->setText(u"及格分数:%1分"_s.arg(exam.pass_scores));
    m_endTimeLable->setText(
        u"距离结束还有%1天"_s.arg(NSDateHelper::intervalDaySinceNow(exam.open_till)));
    // Only statuses 2 and 5 count as takeable. Other rows hide the attempt count and the button.
    const bool open = exam.status == 2 || exam.status == 5;
    m_countLabel->setText(countText(exam.retest_remains));
    m_countLabel->setVisible(open);
    m_goButton->setVisible(open);
    // The status text, and so its width, may have changed, and resizeEvent with a null event only
    // redoes the geometry.
    resizeEvent(nullptr);
}

void ExamTableViewCell::resizeEvent(QResizeEvent *event)
{
    // A null event comes from setExam, and then the base class is not told of a resize.
    if (event)
        TableViewCell::resizeEvent(event);
    const int w = width();
    m_statusLabel->adjustSize();
    const int statusWidth = m_statusLabel->width();
    // The name leaves room for the status frame and three margins. At width 375 with a status 50
    // wide, the name is 289 wide and the status starts at x 313.
    m_nameLabel->setGeometry(kMargin, 10, w - 3 * kMargin - statusWidth, 22);
    m_statusLabel->setGeometry(w - kMargin - statusWidth, 12, statusWidth, 18);
    // Two columns: at width 375 each half is (375 - 24) / 2 = 175.
    const int half = (w - 2 * kMargin) / 2;
    m_examTimeLabel->setGeometry(kMargin, 38, half, kLine);
    m_examScoreLabel->setGeometry(kMargin + half, 38, half, kLine);
    m_endTimeLable->setGeometry(kMargin, 60, half, kLine);
    // The count stops before the button's column. At width 375 it is 263 wide and the button
    // starts at x 287.
    m_countLabel->setGeometry(kMargin, 82, w - 3 * kMargin - kGoWidth, kLine);
    // At y 66 and 30 high, the button spans the end-time and count lines at the right.
    m_goButton->setGeometry(w - kMargin - kGoWidth, 66, kGoWidth, 30);
}
