#pragma once

#include "training/exams/cards/qdexamquestioncard.h"

#include <QList>

class PlaceholderTextView;
class QLabel;
class QLineEdit;

// Fill in the blanks: one label ("( A )") and one field per blank of the question text.
//
// The answer of one blank is the field's text; of several, the fields' texts in blank order
// joined by kBlankSeparator (the unit separator U+001F, which nobody types; it is taken out of
// what was typed). A stored answer is split back the same way. Without a blank the answer is
// empty.
class QDExamQuestionCardFill final : public QDExamQuestionCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardFill)
public:
    static constexpr QChar kBlankSeparator {0x1f};

    explicit QDExamQuestionCardFill(QWidget *parent = nullptr);

    QString answer() const override;
    QString typeText() const override;
    void setContent(const QSharedPointer<QDExamQuestion> &question) override;

    QWidget *conetentView() const { return m_conetentView; }
    const QList<QLabel *> &labelArr() const { return m_labelArr; }
    const QList<QLineEdit *> &textFieldArr() const { return m_textFieldArr; }

    // The answer of the blanks' texts, and the texts of a stored answer for `blanks` blanks.
    static QString joinBlanks(const QStringList &texts);
    static QStringList splitBlanks(const QString &answer, qsizetype blanks);

protected:
    void layoutAnswerArea(int width) override;
    void endEditing() override;

private:
    QWidget *m_conetentView;
    QList<QLabel *> m_labelArr;
    QList<QLineEdit *> m_textFieldArr;
};

// A free-text answer in a text view.
class QDExamQuestionCardQa final : public QDExamQuestionCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardQa)
public:
    explicit QDExamQuestionCardQa(QWidget *parent = nullptr);

    QString answer() const override;
    QString typeText() const override;
    void setContent(const QSharedPointer<QDExamQuestion> &question) override;

    PlaceholderTextView *textView() const { return m_textView; }

protected:
    void layoutAnswerArea(int width) override;
    void endEditing() override;

private:
    PlaceholderTextView *m_textView;
};
