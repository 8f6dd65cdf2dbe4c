#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <functional>

class QLabel;
class QPushButton;

// The outcome of a submitted paper: a title line (the score, the server's sentence, or a
// heading while the paper is graded) and a message. Its exit, from the page's button or from
// the back button "培训任务", runs `onTapExit`, which takes the learner back past the exam.
class QDExamReportViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamReportViewController)
public:
    explicit QDExamReportViewController(QWidget *parent = nullptr);

    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString &text) { m_titleStr = text; }
    QString msg() const { return m_msg; }
    void setMsg(const QString &text) { m_msg = text; }
    void setOnTapExit(std::function<void()> action) { m_onTapExit = std::move(action); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *exitButton() const { return m_exitButton; }

    void onTapExit();
    void onBack();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutViews();

    QString m_titleStr;
    QString m_msg;
    std::function<void()> m_onTapExit;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_exitButton = nullptr;
};
