// A learner's training plan, through one exam: the plan list, the plan's courses and exams,
// every kind of question card, the answer sheet and the result page.
#include "api/model/training.h"
#include "platform/ui/alertview.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/viewcontroller.h"
#include "training/exams/qdexamviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/plans/qdtrainviewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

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
    QTest::mouseClick(segment, Qt::LeftButton, {},
        segment->segmentRect(QDTrainDetailViewController::kExamsTab).center());
    walk.waitUntil(u"the exams tab"_s, [detail] { return detail->examInfoVC() != nullptr; });
    walk.settle();
    walk.snap(u"plan-exams"_s);

    walk.tap(u"去考试"_s);
    walk.waitUntil(u"the attempt confirmation"_s, [] { return AlertView::current() != nullptr; });
    walk.snap(u"exam-confirm"_s);
    walk.tap(u"确定"_s);
    auto *exam
        = qobject_cast<QDExamViewController *>(walk.waitForScreen(u"QDExamViewController"_s));
    walk.settle();
    // One picture per question card; the paper has every kind.
    for (int page = 0; page < exam->cards().size(); ++page) {
        exam->setCurrentIndex(page);
        walk.settle();
        walk.snap(u"card-"_s + exam->cards().at(page)->question()->type + u"-"_s
            + QString::number(page + 1));
    }

    walk.tap(u"答题卡"_s);
    walk.waitForScreen(u"QDExamSheetViewController"_s);
    walk.settle();
    walk.snap(u"sheet"_s);

    walk.tap(u"交卷"_s);
    walk.waitUntil(u"the submit confirmation"_s, [] { return AlertView::current() != nullptr; });
    walk.snap(u"submit-confirm"_s);
    walk.tap(AlertView::current()->button(1));
    walk.waitForScreen(u"QDExamReportViewController"_s);
    walk.settle();
    walk.snap(u"result"_s);
}

} // namespace

ZHITU_DEMO_WALK("training", walkTraining)
