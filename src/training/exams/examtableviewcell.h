#pragma once

#include "platform/ui/table/tableviewcell.h"

class QDExamInfo;
class QLabel;
class QPushButton;

// A row of a plan's exam list: name, status in a frame of its colour, duration, pass mark, days
// until the exam closes, and, for an exam that can be taken now (status 2 or 5), the attempts
// left and the go button.
class ExamTableViewCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamTableViewCell)
public:
    static constexpr char kReuseIdentifier[] = "cell";

    explicit ExamTableViewCell(QWidget *parent = nullptr);

    void setExam(const QDExamInfo &exam);
    // "剩余考试次数:不限次数" for -1, else "剩余考试次数:<n>".
    static QString countText(qint64 retestRemains);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *examTimeLabel() const { return m_examTimeLabel; }
    QLabel *examScoreLabel() const { return m_examScoreLabel; }
    QLabel *endTimeLable() const { return m_endTimeLable; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *goButton() const { return m_goButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_nameLabel;
    QLabel *m_statusLabel;
    QLabel *m_examTimeLabel;
    QLabel *m_examScoreLabel;
    QLabel *m_endTimeLable;
    QLabel *m_countLabel;
    QPushButton *m_goButton;
};
