// A learner's training plan, through one exam: the plan list, the plan's courses and exams,
// every kind of question card answered as a learner does (each answer reaching the server),
// the answer sheet, the hand-in and the result page.
#include "api/model/training.h"
#include "platform/ui/alertview.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/viewcontroller.h"
#include "training/exams/cards/choicecards.h"
#include "training/exams/cards/linecard.h"
#include "training/exams/cards/optionbutton.h"
#include "training/exams/cards/textcards.h"
#include "training/exams/qdexamviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/plans/qdtrainviewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills in the card's controls as a learner would, without confirming; answers whether the
// card confirms by itself on its last tap (single choice and true-or-false).
bool fillIn(Walk &walk, QDExamQuestionCard *card, int page)
{
    if (auto *single = qobject_cast<QDExamQuestionCardSingle *>(card)) {
        if (single->optionViews().isEmpty())
            walk.fail(u"card %1 has no options"_s.arg(page + 1));
        return true;
    }
    if (auto *multi = qobject_cast<QDExamQuestionCardMulti *>(card)) {
        if (multi->optionViews().size() < 2)
            walk.fail(u"multiple-choice card %1 has fewer than two options"_s.arg(page + 1));
        walk.tap(multi->optionViews().at(0));
        walk.tap(multi->optionViews().at(1));
        return false;
    }
    if (auto *fill = qobject_cast<QDExamQuestionCardFill *>(card)) {
        // The emergency numbers the paper asks for, blank by blank.
        const QStringList numbers = fill->textFieldArr().size() == 1
            ? QStringList {u"119"_s}
            : QStringList {u"110"_s, u"120"_s};
        for (qsizetype i = 0; i < fill->textFieldArr().size(); ++i)
            walk.type(fill->textFieldArr().at(i), numbers.value(i, u"119"_s));
        return false;
    }
    if (auto *qa = qobject_cast<QDExamQuestionCardQa *>(card)) {
        walk.type(qa->textView(), u"保持冷静，用湿毛巾捂住口鼻，弯腰沿安全通道撤离，不乘电梯。"_s);
        return false;
    }
    if (auto *line = qobject_cast<QDExamQuestionCardLine *>(card)) {
        const auto &left = line->questionGroup();
        const auto &right = line->answerGroup();
        for (qsizetype i = 0; i < left.size() && i < right.size(); ++i) {
            walk.tap(left.at(i));
            walk.tap(right.at(i));
        }
        return false;
    }
    walk.fail(u"card %1 is of no kind the walk knows"_s.arg(page + 1));
}

void walkTraining(Walk &walk)
{
    auto *list = qobject_cast<QDTrainViewController *>(walk.open(u"QDTrainViewController"_s));
    walk.waitLoaded(list);
    walk.waitUntil(u"the plans from the server"_s, [list] { return !list->plansArr().isEmpty(); });
    walk.settle();
    walk.snap(u"plan-list"_s);

    walk.tap(u"2024年新员工入职培训"_s);
    auto *detail = qobject_cast<QDTrainDetailViewController *>(
        walk.waitForScreen(u"QDTrainDetailViewController"_s));
    walk.waitLoaded(detail);
    walk.waitUntil(u"the plan's detail"_s, [detail] { return !detail->planInfo().isNull(); });
    walk.settle();
    walk.snap(u"plan-courses"_s);

    // The exams tab, by a tap on its segment.
    SegmentedControl *segment = detail->segment();
    walk.tapAt(segment, segment->segmentRect(QDTrainDetailViewController::kExamsTab).center());
    walk.waitUntil(u"the exams tab"_s, [detail] { return detail->examInfoVC() != nullptr; });
    walk.settle();
    walk.snap(u"plan-exams"_s);

    walk.tapButton(u"去考试"_s);
    walk.waitUntil(u"the attempt confirmation"_s, [] { return AlertView::current() != nullptr; });
    walk.snapOverlay(u"exam-confirm"_s);
    walk.tapButton(u"确定"_s);
    auto *exam
        = qobject_cast<QDExamViewController *>(walk.waitForScreen(u"QDExamViewController"_s));
    walk.settle();

    // Every card answered in turn; each answer goes to the server and turns the page. The paper
    // has every kind of card.
    const QList<QDExamQuestionCard *> cards = exam->cards();
    if (cards.isEmpty())
        walk.fail(u"the paper has no cards"_s);
    for (int page = 0; page < cards.size(); ++page) {
        walk.waitUntil(u"card %1 on show"_s.arg(page + 1),
            [exam, page] { return exam->currentIndex() == page; });
        walk.settle();
        QDExamQuestionCard *card = cards.at(page);
        const QString picture
            = u"card-"_s + card->question()->type + u"-"_s + QString::number(page + 1);
        const bool confirmsByItself = fillIn(walk, card, page);
        if (confirmsByItself) {
            auto *single = qobject_cast<QDExamQuestionCardSingle *>(card);
            // The picture right after the tap: the answer's reply turns the page.
            walk.expectRequest(u"answer_question"_s, [&] {
                walk.tap(single->optionViews().at(0));
                walk.snap(picture);
            });
        } else {
            walk.settle();
            walk.snap(picture);
            walk.expectRequest(u"answer_question"_s, [&] { walk.tap(card->nextButton()); });
        }
        if (card->question()->my_answer.isEmpty())
            walk.fail(u"card %1 kept no answer"_s.arg(page + 1));
    }
    // After the last card the app offers the answer sheet.
    walk.waitUntil(u"the last-question alert"_s, [] { return AlertView::current() != nullptr; });
    walk.snapOverlay(u"last-question"_s);
    walk.tapButton(u"去往答题卡"_s);
    walk.waitForScreen(u"QDExamSheetViewController"_s);
    walk.settle();
    walk.snap(u"sheet"_s);

    walk.tapButton(u"交卷"_s);
    walk.waitUntil(u"the submit confirmation"_s, [] { return AlertView::current() != nullptr; });
    walk.snapOverlay(u"submit-confirm"_s);
    walk.expectRequest(u"submit_paper"_s, [&] { walk.tapButton(u"交卷"_s); });
    walk.waitForScreen(u"QDExamReportViewController"_s);
    walk.settle();
    walk.snap(u"result"_s);
}

} // namespace

ZHITU_DEMO_WALK("training", walkTraining)
