// The question cards: which card each type gets, the answer strings they send, how they show a
// stored answer, and what they tell the exam screen.
#include "api/model/training.h"
#include "platform/ui/animations.h"
#include "training/exams/cards/choicecards.h"
#include "training/exams/cards/linecard.h"
#include "training/exams/cards/optionbutton.h"
#include "training/exams/cards/qdexamquestioncard.h"
#include "training/exams/cards/textcards.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/placeholdertextview.h"
#include "shell/widgets/xbutton.h"

using namespace Qt::StringLiterals;

namespace {
// Built from the card's own separator constant, so the expected fill answers below follow whatever
// character the card joins blanks with.
const QString kSep = QString(QDExamQuestionCardFill::kBlankSeparator);

// Each choice string is split at its first character: "A甲" becomes code "A" and text "甲". A
// default stored value is a null QString, which the "none stored" row compares against an empty
// one. The score of 5 is what the header is expected to show as "5分".
QSharedPointer<QDExamQuestion> question(const QString &type, const QString &text,
    const QStringList &choices, const QString &stored = QString())
{
    auto q = QSharedPointer<QDExamQuestion>::create();
    q->id = u"q1"_s;
    q->paper_id = u"paper"_s;
    q->type = type;
    q->question = text;
    q->score = 5;
    q->my_answer = stored;
    // The choice container is created even when the list stays empty, as it does for the fill and
    // qa questions.
    q->choices = QSharedPointer<QDExamQuestionChoice>::create();
    for (const QString &choice : choices) {
        auto item = QSharedPointer<QDExamQuestionChoiceItem>::create();
        item->code = choice.left(1);
        item->choice = choice.mid(1);
        q->choices->list.append(item);
    }
    return q;
}

// "A.C" for options A and C selected of three.
QString selection(const QList<QDExamQuestionCardChoiceOptionButton *> &options)
{
    // The result has exactly one character per option, so a position always names the same option.
    // Judge cards give codes such as "1" and "0" here rather than letters.
    QString s;
    for (const auto *option : options)
        s += option->isSelected() ? option->answerCode() : u"."_s;
    return s;
}

// Stands in for the exam screen. It records what a card reports: the committed answer on each
// confirm, and each mark flag in the order the taps arrive.
class Recorder final : public QObject, public QDExamQuestionCardDelegate
{
public:
    void questionCardDidTapNext(QDExamQuestionCard *card) override
    {
        // Reads the question's my_answer rather than the card's live answer. It therefore shows
        // what the card wrote into the question before calling the delegate.
        confirmed << card->question()->my_answer;
    }
    void questionCard(QDExamQuestionCard *, bool didTapMark) override { marks << didTapMark; }
    QStringList confirmed;
    QList<bool> marks;
};

// Goes through the factory, then casts to the wanted card class. The result is null when the type
// has no card or the card is of another class.
template<class Card> Card *make(const QSharedPointer<QDExamQuestion> &q)
{
    auto *card = qobject_cast<Card *>(QDExamQuestionCard::cardWithQuestion(q));
    // The width of 375 gives the layout a width to work with, so option heights and line end
    // points are computed against it.
    if (card)
        card->resize(375, 500);
    return card;
}
} // namespace

class TestQuestionCards : public QObject
{
    Q_OBJECT
private slots:
    // Switched off before any card is built, so positions and selections read right after a click
    // are already final.
    void initTestCase() { Animations::setEnabled(false); }

    // Only multi, fill, qa and line show the confirm button; single and judge confirm on the tap
    // itself. The "essay" row stands for a type with no card.
    void cardPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<bool>("confirmButton");
        QTest::newRow("single") << u"single"_s << u"QDExamQuestionCardSingle"_s << u"[单选题]"_s
                                << false;
        QTest::newRow("multi") << u"multi"_s << u"QDExamQuestionCardMulti"_s << u"[多选提]"_s
                               << true;
        QTest::newRow("judge") << u"judge"_s << u"QDExamQuestionCardJudge"_s << u"[判断题]"_s
                               << false;
        QTest::newRow("fill") << u"fill"_s << u"QDExamQuestionCardFill"_s << u"[填空题]"_s << true;
        QTest::newRow("qa") << u"qa"_s << u"QDExamQuestionCardQa"_s << u"[问答]"_s << true;
        QTest::newRow("line") << u"line"_s << u"QDExamQuestionCardLine"_s << u"[连线题]"_s << true;
        QTest::newRow("unknown") << u"essay"_s << QString() << QString() << false;
    }
    void cardPerType()
    {
        QFETCH(QString, type);
        QFETCH(QString, className);
        QFETCH(QString, typeText);
        QFETCH(bool, confirmButton);
        // The type lookup and the factory are both checked, so they must agree on the class.
        const QMetaObject *meta = QDExamQuestionCard::classForQuestionType(type);
        std::unique_ptr<QDExamQuestionCard> card(
            QDExamQuestionCard::cardWithQuestion(question(type, u"题"_s, {u"A甲"_s})));
        // With no class expected, both the lookup and the factory must give null. Returning here
        // keeps meta from being dereferenced.
        if (className.isEmpty()) {
            QVERIFY(!meta);
            QVERIFY(!card);
            return;
        }
        QCOMPARE(QString::fromLatin1(meta->className()), className);
        QVERIFY(card);
        QCOMPARE(QString::fromLatin1(card->metaObject()->className()), className);
        QCOMPARE(card->headerView()->qsTypeLabel()->text(), typeText);
        QCOMPARE(card->headerView()->qsScoreLabel()->text(), u"5分"_s);
        QCOMPARE(card->nextButton()->isHidden(), !confirmButton);
        // This card is built without make's resize, so this is the geometry the card gives itself.
        QCOMPARE(card->geometry(), QRect(0, 0, 320, 100));
    }

    // What a stored answer shows, and the answer the card then sends unchanged.
    void storedAnswersRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // selection, or the fields' texts joined by '|'
        QTest::addColumn<QString>("answer");

        const QStringList abc {u"A甲"_s, u"B乙"_s, u"C丙"_s};
        // An empty stored answer and a null one behave alike: nothing is selected and the answer
        // is empty.
        QTest::newRow("single, empty")
            << u"single"_s << u"题"_s << abc << u""_s << u"..."_s << u""_s;
        QTest::newRow("single, none stored")
            << u"single"_s << u"题"_s << abc << QString() << u"..."_s << u""_s;
        QTest::newRow("single, B") << u"single"_s << u"题"_s << abc << u"B"_s << u".B."_s << u"B"_s;
        // Both stored codes are shown selected, yet the single card answers with the last one
        // only: "AC" shows "A.C" and sends "C".
        QTest::newRow("single, two stored: the last counts")
            << u"single"_s << u"题"_s << abc << u"AC"_s << u"A.C"_s << u"C"_s;
        QTest::newRow("multi, AC")
            << u"multi"_s << u"题"_s << abc << u"AC"_s << u"A.C"_s << u"AC"_s;
        QTest::newRow("judge, true") << u"judge"_s << u"题"_s << QStringList {u"A对"_s, u"B错"_s}
                                     << u"1"_s << u"1."_s << u"1"_s;
        // There are no choices here, yet the selection still has two positions. The judge card's
        // options therefore do not come from the choice list.
        QTest::newRow("judge, false")
            << u"judge"_s << u"题"_s << QStringList() << u"0"_s << u".0"_s << u"0"_s;
        // Blanks come from the "( A )" markers in the text, one field per marker.
        QTest::newRow("fill, one blank")
            << u"fill"_s << u"电话是( A )。"_s << QStringList() << u"119"_s << u"119"_s << u"119"_s;
        QTest::newRow("fill, two blanks")
            << u"fill"_s << u"火警( A )，急救( B )。"_s << QStringList()
            << u"119"_s + kSep + u"120"_s << u"119|120"_s << u"119"_s + kSep + u"120"_s;
        // One stored value for two blanks leaves the second field empty. The answer still carries
        // a separator for that empty blank: "119" plus kSep.
        QTest::newRow("fill, two blanks, one stored")
            << u"fill"_s << u"火警( A )，急救( B )。"_s << QStringList() << u"119"_s << u"119|"_s
            << u"119"_s + kSep;
        // A text with no "( X )" marker gets no fields, so the stored "119" is neither shown nor
        // sent.
        QTest::newRow("fill, no blank")
            << u"fill"_s << u"火警电话是____。"_s << QStringList() << u"119"_s << u""_s << u""_s;
        QTest::newRow("qa") << u"qa"_s << u"简述"_s << QStringList() << u"先报警"_s << u"先报警"_s
                            << u"先报警"_s;
        // The text after "##", split at '|', gives three left items. "B A" links 甲 to B, leaves 乙
        // unlinked and links 丙 to A.
        QTest::newRow("line, stored")
            << u"line"_s << u"连线##甲|乙|丙"_s << abc << u"B A"_s << u"B A"_s << u"B A"_s;
        // A stored answer of length 2 against three items is ignored: the card shows and sends
        // three spaces.
        QTest::newRow("line, length differs: not shown")
            << u"line"_s << u"连线##甲|乙|丙"_s << abc << u"BA"_s << u"   "_s << u"   "_s;
        // One code per left item, whatever the number of choices.
        const QStringList abcde = abc + QStringList {u"D丁"_s, u"E戊"_s};
        QTest::newRow("line, more choices than items")
            << u"line"_s << u"连线##甲|乙|丙"_s << abcde << u"ECA"_s << u"ECA"_s << u"ECA"_s;
        // "ABCDE" has five characters against three items, so it is dropped like any other wrong
        // length.
        QTest::newRow("line, as long as the choices: not shown")
            << u"line"_s << u"连线##甲|乙|丙"_s << abcde << u"ABCDE"_s << u"   "_s << u"   "_s;
        QTest::newRow("line, fewer choices than items")
            << u"line"_s << u"连线##甲|乙|丙"_s << abc.mid(0, 2) << u"B A"_s << u"B A"_s
            << u"B A"_s;
        // Without exactly one "##" there are no left items, so the answer is empty. The next row
        // shows the same for two "##".
        QTest::newRow("line, no ## in the text")
            << u"line"_s << u"连线甲乙丙"_s << abc << u"ABC"_s << u""_s << u""_s;
        QTest::newRow("line, two ##")
            << u"line"_s << u"连线##甲|乙##丙"_s << abc << QString() << u""_s << u""_s;
    }
    void storedAnswersRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QStringList, choices);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, answer);
        std::unique_ptr<QDExamQuestionCard> card(
            make<QDExamQuestionCard>(question(type, text, choices, stored)));
        QVERIFY(card);
        QString seen;
        // The choice branch covers single, multi and judge cards. Each branch reads what the card
        // displays, not the stored answer.
        if (auto *choice = qobject_cast<QDExamQuestionCardChoice *>(card.get())) {
            seen = selection(choice->optionViews());
        } else if (auto *fill = qobject_cast<QDExamQuestionCardFill *>(card.get())) {
            QStringList texts;
            for (const QLineEdit *field : fill->textFieldArr())
                texts << field->text();
            seen = texts.join(u'|');
            // The fill card keeps one label per field.
            QCOMPARE(fill->labelArr().size(), fill->textFieldArr().size());
        } else if (auto *qa = qobject_cast<QDExamQuestionCardQa *>(card.get())) {
            seen = qa->textView()->text();
        } else if (auto *line = qobject_cast<QDExamQuestionCardLine *>(card.get())) {
            seen = line->answer();
            // The card has one right-hand button per choice: five in the "more choices" row, two
            // in the "fewer" row.
            QCOMPARE(line->answerGroup().size(), choices.size());
        }
        QCOMPARE(seen, shown);
        // Shown and sent are compared separately because they can differ, as in the single "AC"
        // row.
        QCOMPARE(card->answer(), answer);
    }

    // Choosing a single option confirms at once; the multiple choice waits for "确定".
    void choosingAndConfirming()
    {
        // Both cards share this recorder, so confirmed builds up across the whole test.
        Recorder recorder;
        const QStringList abc {u"A甲"_s, u"B乙"_s, u"C丙"_s};
        std::unique_ptr<QDExamQuestionCardSingle> single(
            make<QDExamQuestionCardSingle>(question(u"single"_s, u"题"_s, abc, u"A"_s)));
        single->setDelegate(&recorder);
        // With "A" stored, tapping C on a single card moves the selection to C alone. The screen
        // hears "C" at once.
        QTest::mouseClick(single->optionViews().at(2), Qt::LeftButton);
        QCOMPARE(selection(single->optionViews()), u"..C"_s);
        QCOMPARE(recorder.confirmed, QStringList {u"C"_s});

        std::unique_ptr<QDExamQuestionCardMulti> multi(
            make<QDExamQuestionCardMulti>(question(u"multi"_s, u"题"_s, abc, u"AC"_s)));
        multi->setDelegate(&recorder);
        // On the multi card each tap toggles: B goes on, then A goes off, leaving B and C.
        QTest::mouseClick(multi->optionViews().at(1), Qt::LeftButton);
        QTest::mouseClick(multi->optionViews().at(0), Qt::LeftButton);
        QCOMPARE(multi->answer(), u"BC"_s);
        QCOMPARE(multi->question()->my_answer, u"AC"_s); // not confirmed yet
        QCOMPARE(recorder.confirmed.size(), 1);
        // Only the confirm button writes the live "BC" into the question and tells the screen.
        QTest::mouseClick(multi->nextButton(), Qt::LeftButton);
        QCOMPARE(multi->question()->my_answer, u"BC"_s);
        QCOMPARE(recorder.confirmed.last(), u"BC"_s);
    }

    // A left item stays pending: each right item tapped moves its link; links never go.
    void matchingLinks()
    {
        // The answer has one character per left item (烟, 电, 帽), with a space where there is no
        // link.
        const QStringList abc {u"A禁止"_s, u"B警告"_s, u"C指令"_s};
        std::unique_ptr<QDExamQuestionCardLine> card(
            make<QDExamQuestionCardLine>(question(u"line"_s, u"连线##烟|电|帽"_s, abc)));
        QCOMPARE(card->answer(), u"   "_s);
        // A right item tapped while no left item is waiting changes nothing.
        QTest::mouseClick(card->answerGroup().at(0), Qt::LeftButton); // nothing pending
        QCOMPARE(card->answer(), u"   "_s);
        QTest::mouseClick(card->questionGroup().at(1), Qt::LeftButton);
        QTest::mouseClick(card->answerGroup().at(0), Qt::LeftButton);
        QCOMPARE(card->answer(), u" A "_s);
        // Left item 1 stays pending after linking, so tapping B relinks it. The line count stays
        // at one.
        QTest::mouseClick(card->answerGroup().at(1), Qt::LeftButton); // moves the link
        QCOMPARE(card->answer(), u" B "_s);
        QCOMPARE(card->linesView()->lines().size(), 1);
        QTest::mouseClick(card->questionGroup().at(2), Qt::LeftButton);
        QTest::mouseClick(card->answerGroup().at(2), Qt::LeftButton);
        QCOMPARE(card->answer(), u" BC"_s);
        QCOMPARE(card->linesView()->lines().size(), 2);
        const QLineF line = card->linesView()->lines().first();
        // QRect::right() is one less than x + width, hence the +1. The line starts right after the
        // left item and ends at the right item's left edge.
        QCOMPARE(line.x1(), qreal(card->questionGroup().at(1)->geometry().right() + 1));
        QCOMPARE(line.x2(), qreal(card->answerGroup().at(1)->geometry().left()));
        // Writes a picture of the card to the temp directory; only a successful save is checked.
        QVERIFY(card->grab().save(QDir::temp().filePath(u"zhitu-card-line.png"_s)));
    }

    // The mark button flips the question's mark to pending (1) or none and tells the screen.
    void marking()
    {
        Recorder recorder;
        auto q = question(u"qa"_s, u"简述"_s, {});
        // A starting mark of 2 shows as selected. The first tap clears it to 0, the second sets it
        // to 1, and the screen hears false, then true.
        q->mark = 2;
        std::unique_ptr<QDExamQuestionCard> card(make<QDExamQuestionCard>(q));
        card->setDelegate(&recorder);
        QVERIFY(card->isMarkSelected());
        QTest::mouseClick(card->headerView()->qsMarkButton(), Qt::LeftButton);
        QCOMPARE(q->mark, 0);
        QTest::mouseClick(card->headerView()->qsMarkButton(), Qt::LeftButton);
        QCOMPARE(q->mark, 1);
        QCOMPARE(recorder.marks, (QList<bool> {false, true}));
    }

    // Each option is as tall as its own title needs, at least 40 points, 15 points apart: a long
    // earlier option is never cut to the last one's height.
    void optionsTakeTheirOwnTitlesHeight()
    {
        // Repeated 30 times, the text has to wrap beyond the 40-point minimum.
        const QString longText = QString(u"很长的选项"_s).repeated(30);
        std::unique_ptr<QDExamQuestionCardSingle> longFirst(make<QDExamQuestionCardSingle>(
            question(u"single"_s, u"题"_s, {u"A"_s + longText, u"B短"_s})));
        const auto *first = longFirst->optionViews().at(0);
        const auto *second = longFirst->optionViews().at(1);
        QVERIFY(first->height() > 45);
        // The height of an option is its title height plus 5. The next option starts 15 points
        // below where that extra 5 begins.
        QCOMPARE(first->height(),
            QDExamQuestionCardChoiceOptionButton::titleHeight(first->text(), first->width()) + 5);
        QCOMPARE(second->height(), 45);
        QCOMPARE(second->y(), first->y() + first->height() - 5 + 15);
        std::unique_ptr<QDExamQuestionCardSingle> longLast(make<QDExamQuestionCardSingle>(
            question(u"single"_s, u"题"_s, {u"A短"_s, u"B"_s + longText})));
        QCOMPARE(longLast->optionViews().at(0)->height(), 45);
        QVERIFY(longLast->optionViews().at(1)->height() > 45);
        // With the short option first, the long second option starts at 20 + 40 + 15 = 75: first
        // option's top, its minimum title height, then the gap.
        QCOMPARE(longLast->optionViews().at(1)->y(), 20 + 40 + 15);
        // The confirm button follows the answer area.
        QVERIFY(longLast->nextButton()->y() > longLast->optionViews().at(1)->geometry().bottom());
        QVERIFY(longFirst->nextButton()->y() > second->geometry().bottom());
    }

    // Server texts are never read as markup.
    void textsArePlain()
    {
        std::unique_ptr<QDExamQuestionCard> card(
            make<QDExamQuestionCard>(question(u"single"_s, u"<b>粗</b>"_s, {u"A<i>斜</i>"_s})));
        // With plain-text format the tags stay visible as written instead of turning into bold
        // text.
        QCOMPARE(card->headerView()->qsDetailLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->headerView()->qsDetailLabel()->text(), u"<b>粗</b>"_s);
    }

    void fillBlanksJoinAndSplit()
    {
        // A single part that already holds the separator passes through as it is.
        QCOMPARE(
            QDExamQuestionCardFill::joinBlanks({u"a"_s + kSep + u"b"_s}), u"a"_s + kSep + u"b"_s);
        // A part ending in the separator is not given a second one: {"a"+kSep, "b"} joins to
        // "a"+kSep+"b".
        QCOMPARE(
            QDExamQuestionCardFill::joinBlanks({u"a"_s + kSep, u"b"_s}), u"a"_s + kSep + u"b"_s);
        // Asked for two blanks, splitBlanks returns exactly two parts, and the third piece "c" is
        // not in the result. Asked for one, it leaves the string unsplit.
        QCOMPARE(QDExamQuestionCardFill::splitBlanks(u"a"_s + kSep + u"b"_s + kSep + u"c"_s, 2),
            (QStringList {u"a"_s, u"b"_s}));
        QCOMPARE(QDExamQuestionCardFill::splitBlanks(u"a"_s + kSep + u"b"_s, 1),
            QStringList {u"a"_s + kSep + u"b"_s});
    }
};

// The class is declared in this .cpp file with Q_OBJECT, so the generated moc file is included
// after it.
QTEST_MAIN(TestQuestionCards)
#include "tst_questioncards.moc"
