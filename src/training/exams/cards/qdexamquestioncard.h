#pragma once

#include "kit/list/weakdelegate.h"

#include <QSharedPointer>
#include <QWidget>

class QDExamQuestion;
class QDExamQuestionCard;
class QLabel;
class QPushButton;
class XButton;

// Where a card reports the learner's confirmation and marking. Both are optional.
class QDExamQuestionCardDelegate
{
public:
    virtual ~QDExamQuestionCardDelegate() = default;
    // The card has stored its answer in its question's my_answer.
    virtual void questionCardDidTapNext(QDExamQuestionCard *card) { Q_UNUSED(card); }
    // The card has flipped its mark: `didTapMark` is the new state.
    virtual void questionCard(QDExamQuestionCard *card, bool didTapMark)
    {
        Q_UNUSED(card);
        Q_UNUSED(didTapMark);
    }
};

// The header of a card: the type text, the score, the mark button and the question text.
class QDExamQuestionCardHeaderView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardHeaderView)
public:
    explicit QDExamQuestionCardHeaderView(QWidget *parent = nullptr);

    QLabel *qsTypeLabel() const { return m_qsTypeLabel; }
    QLabel *qsScoreLabel() const { return m_qsScoreLabel; }
    XButton *qsMarkButton() const { return m_qsMarkButton; }
    QLabel *qsDetailLabel() const { return m_qsDetailLabel; }

    // Places the labels for `width` and answers the header's height.
    int layoutForWidth(int width);

private:
    QLabel *m_qsTypeLabel;
    QLabel *m_qsScoreLabel;
    XButton *m_qsMarkButton;
    QLabel *m_qsDetailLabel;
};

// The answer area of a card: as tall as its lowest child reaches.
class QDExamQuestionChadAnswerView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionChadAnswerView)
public:
    explicit QDExamQuestionChadAnswerView(QWidget *parent = nullptr);
    int fittingHeight() const;
};

// One exam question on one page: a header, an answer area that each question type fills, and
// the confirm button "确定". The card turns the controls into the answer string that
// "answer_question" takes, shows a stored answer, and reports confirming and marking to its
// delegate. Server texts show as plain text.
class QDExamQuestionCard : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCard)
public:
    // The card class for a question type ("single", "multi", "judge", "fill", "qa", "line"),
    // or nullptr for a type without a card.
    static const QMetaObject *classForQuestionType(const QString &type);
    // A card of the question's type at (0, 0, 320, 100) showing the question; nullptr for a
    // type without a card.
    static QDExamQuestionCard *cardWithQuestion(const QSharedPointer<QDExamQuestion> &question);

    ~QDExamQuestionCard() override;

    const QSharedPointer<QDExamQuestion> &question() const { return m_question; }
    QDExamQuestionCardHeaderView *headerView() const { return m_headerView; }
    QDExamQuestionChadAnswerView *qsAnswerView() const { return m_qsAnswerView; }
    QPushButton *nextButton() const { return m_nextButton; }

    // The answer string of the controls as they stand now.
    virtual QString answer() const = 0;
    // The header text of the card's type ("[单选题]").
    virtual QString typeText() const = 0;

    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    QDExamQuestionCardDelegate *delegate() const { return m_delegate.get(); }

    // Shows the question: each class adds its own part after the base's.
    virtual void setContent(const QSharedPointer<QDExamQuestion> &question);

    // The confirm button: stores the answer in the question, then tells the delegate.
    void onTapNext();
    // The mark button: flips it, sets the question's mark to 1 (pending) or 0, tells the delegate.
    void onTapMark();
    // Shows the mark button as marked or not, without telling anyone.
    void setMarkSelected(bool selected);
    bool isMarkSelected() const;

protected:
    explicit QDExamQuestionCard(QWidget *parent = nullptr);

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Lays the card out: header, answer area (layoutAnswerArea), confirm button.
    void layoutCard();
    // Places the answer area's children for the area's width; the area then fits them.
    virtual void layoutAnswerArea(int width) { Q_UNUSED(width); }
    // A touch on the card itself (not a control): ends editing where a card edits text.
    virtual void endEditing() { }

private:
    QSharedPointer<QDExamQuestion> m_question;
    QDExamQuestionCardHeaderView *m_headerView;
    QDExamQuestionChadAnswerView *m_qsAnswerView;
    QPushButton *m_nextButton;
    WeakDelegate<QDExamQuestionCardDelegate> m_delegate;
};
