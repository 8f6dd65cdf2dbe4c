#pragma once

#include "training/exams/cards/optionbutton.h"
#include "training/exams/cards/qdexamquestioncard.h"

#include <QLineF>
#include <QList>
#include <QPointer>

// Draws the links of a matching card as straight lines.
class QDExamQuestionLinesView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionLinesView)
public:
    explicit QDExamQuestionLinesView(QWidget *parent = nullptr);

    const QList<QLineF> &lines() const { return m_lines; }
    void setLines(const QList<QLineF> &lines);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLineF> m_lines;
};

// Matching: the question text "stem##item|item|item" gives the left items, the question's
// choices the right ones. Tapping a left item makes it pending; tapping a right item then links
// the pending item to it (a second right item moves the link; a link is never removed). The
// answer has one character per left item, in order: the linked right item's code, " " when
// unlinked. A text without exactly one "##" has no left items.
class QDExamQuestionCardLine final : public QDExamQuestionCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardLine)
public:
    explicit QDExamQuestionCardLine(QWidget *parent = nullptr);

    QString answer() const override;
    QString typeText() const override;
    void setContent(const QSharedPointer<QDExamQuestion> &question) override;

    const QList<QDExamQuestionCardChoiceOptionButton *> &questionGroup() const
    {
        return m_questionGroup;
    }
    const QList<QDExamQuestionCardChoiceOptionButton *> &answerGroup() const
    {
        return m_answerGroup;
    }
    QDExamQuestionLinesView *linesView() const { return m_linesView; }
    QDExamQuestionCardChoiceOptionButton *pendingItem() const { return m_pending; }

    void onSelect(QDExamQuestionCardChoiceOptionButton *item);
    void updateLinesView();

protected:
    void layoutAnswerArea(int width) override;

private:
    QDExamQuestionCardChoiceOptionButton *addItem(
        const QString &title, const QString &code, bool left);
    static void link(
        QDExamQuestionCardChoiceOptionButton *left, QDExamQuestionCardChoiceOptionButton *right);

    QList<QDExamQuestionCardChoiceOptionButton *> m_questionGroup;
    QList<QDExamQuestionCardChoiceOptionButton *> m_answerGroup;
    QDExamQuestionLinesView *m_linesView;
    QPointer<QDExamQuestionCardChoiceOptionButton> m_pending;
};
