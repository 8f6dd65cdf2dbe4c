/*
 * Implements the choice question cards. The choice base rebuilds one option button for each choice
 * of the question in setContent, places them in layoutAnswerArea and collects the selected codes
 * in option order. Subclasses differ in onSelect and answer(): Single selects the tapped option
 * alone and calls onTapNext at once, Multi flips the tapped option, and Judge replaces the options
 * with a fixed true/false pair and places them its own way. The buttons are children of
 * qsAnswerView() and are listed in m_optionViews until removeOptions deletes them.
 */
#include "training/exams/cards/choicecards.h"

#include "api/model/training.h"
#include "training/exams/cards/optionbutton.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Horizontal inset of the options and their smallest height.
constexpr int kSide = 10;
constexpr int kMinOptionHeight = 40;
} // namespace

// --- QDExamQuestionCardChoice ---

void QDExamQuestionCardChoice::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    // Deletes the old buttons first, so every call starts from an empty list.
    removeOptions();
    if (question && question->choices) {
        for (const auto &item : question->choices->list) {
            if (!item)
                continue;
            const QString title = u"%1、%2"_s.arg(item->code, item->choice);
            addOption(item->code, title,
                !question->my_answer.isNull() && question->my_answer.contains(item->code));
            // Once the loop ends this holds the last valid choice's title; Judge uses it for its
            // spacing.
            m_titleName = title;
        }
    }
    QDExamQuestionCard::setContent(question);
}

void QDExamQuestionCardChoice::removeOptions()
{
    // qDeleteAll deletes the buttons at once, and clear() drops the pointers that would otherwise
    // dangle.
    qDeleteAll(m_optionViews);
    m_optionViews.clear();
}

QDExamQuestionCardChoiceOptionButton *QDExamQuestionCardChoice::addOption(
    const QString &code, const QString &title, bool selected)
{
    auto *option = new QDExamQuestionCardChoiceOptionButton(qsAnswerView());
    option->setText(title);
    option->setAnswerCode(code);
    option->setSelected(selected);
    connect(option, &QAbstractButton::clicked, this, [this, option] { onSelect(option); });
    // A child widget added after its parent is shown stays hidden unless show() is called.
    option->show();
    m_optionViews.append(option);
    return option;
}

void QDExamQuestionCardChoice::layoutAnswerArea(int width)
{
    // Each option is as tall as its own title needs (sharing the last one's height cut longer
    // earlier titles), at least 40, 15 apart.
    int y = 20;
    for (auto *option : std::as_const(m_optionViews)) {
        // At width 300 the title width is 280; a title 20 high gives h = 40, a button 45 high, and
        // moves the next option from y 20 to y 75.
        const int h = qMax(kMinOptionHeight,
            QDExamQuestionCardChoiceOptionButton::titleHeight(option->text(), width - 2 * kSide));
        option->setGeometry(kSide, y, width - 2 * kSide, h + 5);
        y += h + 15;
    }
}

QStringList QDExamQuestionCardChoice::selectedCodes() const
{
    QStringList codes;
    // Codes follow option order, not the order of taps.
    for (const auto *option : m_optionViews)
        if (option->isSelected())
            codes.append(option->answerCode());
    return codes;
}

// --- QDExamQuestionCardSingle ---

QDExamQuestionCardSingle::QDExamQuestionCardSingle(QWidget *parent)
    : QDExamQuestionCardChoice(parent)
{
    nextButton()->hide(); // choosing confirms
}

QString QDExamQuestionCardSingle::typeText() const
{
    return u"[单选题]"_s;
}

QString QDExamQuestionCardSingle::answer() const
{
    // A stored answer may have selected several; the last one in option order counts.
    const QStringList codes = selectedCodes();
    return codes.isEmpty() ? u""_s : codes.last();
}

void QDExamQuestionCardSingle::onSelect(QDExamQuestionCardChoiceOptionButton *option)
{
    // Unselects every other option, then confirms at once through onTapNext().
    for (auto *other : optionViews())
        other->setSelected(other == option);
    onTapNext();
}

// --- QDExamQuestionCardJudge ---

QDExamQuestionCardJudge::QDExamQuestionCardJudge(QWidget *parent)
    : QDExamQuestionCardSingle(parent)
{ }

QString QDExamQuestionCardJudge::typeText() const
{
    return u"[判断题]"_s;
}

void QDExamQuestionCardJudge::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    QDExamQuestionCardSingle::setContent(question);
    // The server's own choices give way to the two fixed ones ("1" true, "0" false).
    removeOptions();
    // A null question gives a null stored answer, so neither option starts selected; a stored "1"
    // selects option A.
    const QString stored = question ? question->my_answer : QString();
    addOption(u"1"_s, u"A、正确"_s, !stored.isNull() && stored.contains(u'1'));
    addOption(u"0"_s, u"B、错误"_s, !stored.isNull() && stored.contains(u'0'));
    // The options were replaced after the base setContent, so the card is laid out again.
    layoutCard();
}

void QDExamQuestionCardJudge::layoutAnswerArea(int width)
{
    // Spaced by the height of the server's last choice title (none: 0), without a minimum.
    const int t = titleName().isEmpty()
        ? 0
        : QDExamQuestionCardChoiceOptionButton::titleHeight(titleName(), width - 2 * kSide);
    for (qsizetype i = 0; i < optionViews().size(); ++i)
        optionViews().at(i)->setGeometry(8, 10 + int(i) * (t + 50), width - 16, 40);
}

// --- QDExamQuestionCardMulti ---

QDExamQuestionCardMulti::QDExamQuestionCardMulti(QWidget *parent)
    : QDExamQuestionCardChoice(parent)
{ }

QString QDExamQuestionCardMulti::typeText() const
{
    return u"[多选提]"_s;
}

QString QDExamQuestionCardMulti::answer() const
{
    // The codes are joined with no separator.
    return selectedCodes().join(QString());
}

void QDExamQuestionCardMulti::onSelect(QDExamQuestionCardChoiceOptionButton *option)
{
    // Only the tapped option flips; the others stay as they are, and nothing is confirmed.
    option->setSelected(!option->isSelected());
}
