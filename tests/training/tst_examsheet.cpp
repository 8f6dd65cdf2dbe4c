// The answer sheet: counters and colours by question state, the grid's rows, a tapped number.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "shell/widgets/xtaglabel.h"
#include "support/waits.h"
#include "training/exams/qdexamsheetspancontentview.h"
#include "training/exams/qdexamsheetviewcontroller.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Questions with (answer, mark) pairs.
QSharedPointer<QDExamItem> paper(const QList<std::pair<QString, int>> &states)
{
    // Each question's id is its index as text, and every question is single-choice. The answer and
    // mark come from the pair in order.
    auto item = QSharedPointer<QDExamItem>::create();
    for (const auto &[answer, mark] : states) {
        auto q = QSharedPointer<QDExamQuestion>::create();
        q->id = QString::number(item->questions.size());
        q->type = u"single"_s;
        q->my_answer = answer;
        q->mark = mark;
        item->questions.append(q);
    }
    return item;
}
using Span = QDExamSheetSpanContentView;
} // namespace

class TestExamSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // Marked wins over answered; a pending mark (1) is no mark; answered ones count marked too.
    void countersAndStates()
    {
        TrainingFixture f;
        auto *sheet = new QDExamSheetViewController;
        // Expected states, in order: (A,2) is marked, (B,0) is answered, ("",1) is unanswered
        // because mark 1 is not a mark, ("",2) is marked and ("",0) is unanswered. Done counts the
        // two answers, including the marked one, and undone counts the three blanks.
        sheet->setExamItem(
            paper({{u"A"_s, 2}, {u"B"_s, 0}, {QString(), 1}, {QString(), 2}, {QString(), 0}}));
        PhoneStack stack(sheet);
        QSignalSpy updated(sheet, &QDExamSheetViewController::viewsUpdated);
        QVERIFY(updated.wait(TestWaits::kTryMs)); // every appearance rebuilds
        QCOMPARE(sheet->doneLabel()->text(), u"已答(2)"_s);
        QCOMPARE(sheet->unDoneLabel()->text(), u"未答(3)"_s);
        QCOMPARE(sheet->markLabel()->text(), u"收藏(2)"_s);
        // QRect::right() is left + width − 1, so the +1 gives the done label's true edge and the 8
        // is the gap after it.
        QCOMPARE(sheet->unDoneLabel()->x(), sheet->doneLabel()->geometry().right() + 1 + 8);
        QDExamSheetSpanContentView *grid = sheet->contentView();
        const QList<Span::State> states {
            Span::Marked, Span::Answered, Span::Unanswered, Span::Marked, Span::Unanswered};
        QCOMPARE(grid->spanCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(grid->stateAt(i), states.at(i));
            QCOMPARE(grid->titleAt(i), QString::number(i + 1));
        }
        QVERIFY(stack.window.grabScreenshot(u"exam-sheet.png"_s));

        sheet->setExamItem(paper({}));
        // rebuild() is called directly here and returns the counts. An empty paper must zero every
        // counter and empty the grid.
        const auto counts = sheet->rebuild();
        QCOMPARE(counts.answered + counts.unanswered + counts.marked, 0);
        QCOMPARE(grid->spanCount(), 0);
        QCOMPARE(sheet->markLabel()->text(), u"收藏(0)"_s);
    }

    // Six cells of (w - 56) / 6 to a row; the seventh wraps; a tap reports its number's index.
    void gridRowsAndTaps()
    {
        TrainingFixture f;
        auto *sheet = new QDExamSheetViewController;
        sheet->setExamItem(paper(QList<std::pair<QString, int>>(40, {QString(), 0})));
        PhoneStack stack(sheet);
        qsizetype selected = -1;
        sheet->setSelectAction([&](qsizetype index) { selected = index; });
        int submits = 0;
        sheet->setSubmitAction([&] { ++submits; });
        QVERIFY(QTest::qWaitForWindowExposed(&stack.window));
        sheet->rebuild();
        QDExamSheetSpanContentView *grid = sheet->contentView();
        // At a width of 320, each side is (320 − 56) / 6 = 44, and the pitch is 44 + 8 = 52 from
        // an 8 px margin. Index 5 sits at x 268, index 6 wraps to y 60, and index 39 lands on row
        // 39 / 6 = 6, at y 8 + 312.
        grid->resize(320, 300);
        QCOMPARE(grid->cellSide(), 44.0);
        QCOMPARE(grid->spanRect(5), QRectF(8 + 5 * 52, 8, 44, 44));
        QCOMPARE(grid->spanRect(6), QRectF(8, 60, 44, 44));
        const QRectF last = grid->spanRect(39);
        QCOMPARE(last.top(), 8 + 6 * 52.0);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->viewportPoint(grid->spanRect(7).center()).toPoint());
        QCOMPARE(selected, 7);
        selected = -1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->viewportPoint(QPointF(54, 30)).toPoint()); // the gap between two cells
        QCOMPARE(selected, -1);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QCOMPARE(submits, 1);
    }
};

QTEST_MAIN(TestExamSheet)
#include "tst_examsheet.moc"
