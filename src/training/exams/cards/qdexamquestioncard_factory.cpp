// The card class of each question type.
#include "training/exams/cards/choicecards.h"
#include "training/exams/cards/linecard.h"
#include "training/exams/cards/qdexamquestioncard.h"
#include "training/exams/cards/textcards.h"

#include "api/model/training.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// Pairs a card type's meta-object with a function that creates an unparented card of that type.
struct CardClass
{
    const QMetaObject *metaObject;
    QDExamQuestionCard *(*make)();
};

template<class Card> CardClass cardClass()
{
    // A lambda with no captures converts to the plain function pointer that make holds.
    return {&Card::staticMetaObject, []() -> QDExamQuestionCard * { return new Card; }};
}

const QHash<QString, CardClass> &cardClasses()
{
    // The table is built once, on the first call, and shared by both lookups.
    static const QHash<QString, CardClass> classes {
        {u"single"_s, cardClass<QDExamQuestionCardSingle>()},
        {u"multi"_s, cardClass<QDExamQuestionCardMulti>()},
        {u"judge"_s, cardClass<QDExamQuestionCardJudge>()},
        {u"fill"_s, cardClass<QDExamQuestionCardFill>()},
        {u"qa"_s, cardClass<QDExamQuestionCardQa>()},
        {u"line"_s, cardClass<QDExamQuestionCardLine>()},
    };
    return classes;
}
} // namespace

const QMetaObject *QDExamQuestionCard::classForQuestionType(const QString &type)
{
    const auto it = cardClasses().constFind(type);
    // An unknown type gives nullptr.
    return it == cardClasses().cend() ? nullptr : it->metaObject;
}

QDExamQuestionCard *QDExamQuestionCard::cardWithQuestion(
    const QSharedPointer<QDExamQuestion> &question)
{
    if (!question)
        return nullptr;
    const auto it = cardClasses().constFind(question->type);
    if (it == cardClasses().cend())
        return nullptr;
    QDExamQuestionCard *card = it->make();
    // The width of 320 is set before setContent, so the first layout uses it.
    card->setGeometry(0, 0, 320, 100);
    // setContent is virtual, so the card of the looked-up type fills its own answer area.
    card->setContent(question);
    return card;
}
