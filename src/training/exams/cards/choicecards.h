#pragma once

#include "training/exams/cards/qdexamquestioncard.h"

#include <QList>

class QDExamQuestionCardChoiceOptionButton;

// A card whose answer area holds one option per choice of the question, titled "A、text". An
// option is selected at first when the stored answer contains its code. All options share one
// height: that of the last option's title, at least 40 points.
class QDExamQuestionCardChoice : public QDExamQuestionCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardChoice)
public:
    const QList<QDExamQuestionCardChoiceOptionButton *> &optionViews() const
    {
        return m_optionViews;
    }
    QString titleName() const { return m_titleName; }

    void setContent(const QSharedPointer<QDExamQuestion> &question) override;
    // An option was tapped.
    virtual void onSelect(QDExamQuestionCardChoiceOptionButton *option) = 0;

protected:
    using QDExamQuestionCard::QDExamQuestionCard;

    void layoutAnswerArea(int width) override;
    void removeOptions();
    QDExamQuestionCardChoiceOptionButton *addOption(
        const QString &code, const QString &title, bool selected);
    // The codes of the selected options, in option order.
    QStringList selectedCodes() const;

private:
    QList<QDExamQuestionCardChoiceOptionButton *> m_optionViews;
    QString m_titleName;
};

// Single choice: tapping an option selects it alone and confirms at once; no confirm button.
class QDExamQuestionCardSingle : public QDExamQuestionCardChoice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardSingle)
public:
    explicit QDExamQuestionCardSingle(QWidget *parent = nullptr);

    QString answer() const override;
    QString typeText() const override;
    void onSelect(QDExamQuestionCardChoiceOptionButton *option) override;
};

// True or false: the options "A、正确" (answer "1") and "B、错误" (answer "0") whatever the
// question's choices; otherwise as single choice.
class QDExamQuestionCardJudge final : public QDExamQuestionCardSingle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardJudge)
public:
    explicit QDExamQuestionCardJudge(QWidget *parent = nullptr);

    QString typeText() const override;
    void setContent(const QSharedPointer<QDExamQuestion> &question) override;

protected:
    void layoutAnswerArea(int width) override;
};

// Multiple choice: tapping flips an option; the answer is the selected codes joined in option
// order ("AC"); confirmed with the button.
class QDExamQuestionCardMulti final : public QDExamQuestionCardChoice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardMulti)
public:
    explicit QDExamQuestionCardMulti(QWidget *parent = nullptr);

    QString answer() const override;
    QString typeText() const override;
    void onSelect(QDExamQuestionCardChoiceOptionButton *option) override;
};
