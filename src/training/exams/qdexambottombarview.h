#pragma once

#include <QWidget>

class XButton;

// The exam screen's bottom bar: the answer sheet "答题卡", the countdown (not a button the
// learner can press) and "交卷", each a third of the bar with a line at its right.
class QDExamBottomBarView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamBottomBarView)
public:
    explicit QDExamBottomBarView(QWidget *parent = nullptr);

    XButton *leftButton() const { return m_leftButton; }
    XButton *midButton() const { return m_midButton; }
    XButton *rightButton() const { return m_rightButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    XButton *m_leftButton;
    XButton *m_midButton;
    XButton *m_rightButton;
};
