// The exam screen against a local server with a manual clock: answers and marks on their way,
// the countdown, the learner's submission and time-up, and the result page.
#include "examtestsupport.h"

#include "api/model/training.h"
#include "kit/model/sxmodel.h"
#include "kit/net/sxnet.h"
#include "platform/ui/pagingscrollview.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/widgets/xbutton.h"
#include "support/waits.h"
#include "training/exams/cards/choicecards.h"
#include "training/exams/cards/optionbutton.h"
#include "training/exams/examanswerbook.h"
#include "training/exams/qdexambottombarview.h"
#include "training/exams/qdexamreportviewcontroller.h"
#include "training/exams/qdexamsheetviewcontroller.h"
#include "training/exams/qdexamviewcontroller.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestExamFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void opensOnTheFirstCard()
    {
        Exam f;
        QDExamViewController *screen = f.open(paper(), 120);
        QCOMPARE(screen->cards().size(), 3);
        QCOMPARE(screen->rightNavLabel()->text(), u"1/3"_s);
        QCOMPARE(screen->bottomBarView()->midButton()->text(), u"120:00"_s);
        QVERIFY(screen->cards().at(2)->isMarkSelected());
        QCOMPARE(f.analytics->calls.last(), u"begin:考试页面"_s);
        QVERIFY(f.stack->window.grabScreenshot(u"exam-single.png"_s));
    }

    // A busy main thread never gives extra time: the next tick reads the clock.
    void countdownFollowsTheClockAcrossMissedTicks()
    {
        Exam f;
        QDExamViewController *screen = f.open(paper(), 1);
        Clock::advance(5s); // no tick came meanwhile
        screen->onTimeGo();
        QCOMPARE(screen->timeLeft(), 55);
        QCOMPARE(screen->bottomBarView()->midButton()->text(), u"00:55"_s);
    }

    // A failed confirmation keeps the choice on the card and the sheet's truth in my_answer;
    // at time-up the answer goes before the paper.
    void failedAnswerGoesBeforeThePaperAtTimeUp()
    {
        Exam f;
        f.server.setJson(kAnswer, kBusy);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        QSignalSpy confirmed(screen, &QDExamViewController::answerConfirmed);
        f.tapOption(0, 1); // B confirms at once
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        QCOMPARE(confirmed.first().at(1).toBool(), false);
        QCOMPARE(ProgressHUD::status(), u"网络繁忙"_s);
        const auto q1 = screen->examItem()->questions.at(0);
        QVERIFY(q1->my_answer.isEmpty());
        QCOMPARE(f.choiceCard(0)->answer(), u"B"_s);
        QCOMPARE(screen->rightNavLabel()->text(), u"1/3"_s); // the page stays

        f.server.setJson(kAnswer, kOk);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QCOMPARE(f.alertMessage(), u"考试时间已结束请你交卷!"_s);
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QVERIFY(f.indexOfLast(kAnswer, u"q1"_s) < f.indexOfLast(kSubmit));
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        QCOMPARE(q1->my_answer, u"B"_s);
        QVERIFY(!screen->isCountingDown());
    }

    // A choice made while the previous one is on its way waits for that reply, so the server
    // takes the choices in order; the reply to an older choice does not take the card's newest
    // one back, and the paper goes with the newest.
    void newestChoiceIsTheOneTheServerKeeps_data()
    {
        QTest::addColumn<QList<int>>("taps"); // options of the single choice, in order
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("A then B") << QList<int> {0, 1} << QStringList {u"A"_s, u"B"_s};
        QTest::newRow("A, B, back to A") << QList<int> {0, 1, 0} << QStringList {u"A"_s};
    }
    void newestChoiceIsTheOneTheServerKeeps()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, sent);
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        f.server.holdReplies(kAnswer);
        QDExamViewController *screen = f.open();
        const auto q1 = screen->examItem()->questions.at(0);
        const QString newest = sent.size() > 1 ? sent.last() : sent.first();
        QSignalSpy confirmed(screen, &QDExamViewController::answerConfirmed);
        for (int option : taps)
            f.tapOption(0, option); // a single choice confirms at once
        QVERIFY(f.waitForRequests(kAnswer, 1));
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kAnswer).size(), 1); // the first choice stalls; the rest wait
        f.server.releaseHeld();
        if (sent.size() > 1) {
            f.server.holdReplies(kAnswer);
            QVERIFY(f.waitForRequests(kAnswer, 2));
            QCOMPARE(screen->answerBook()->accepted(u"q1"_s), sent.first());
            QCOMPARE(q1->my_answer, newest); // the older reply took nothing back
            f.server.releaseHeld();
        }
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        QCOMPARE(confirmed.size(), 1); // the newest choice hears back, once
        QCOMPARE(confirmed.first().at(1).toBool(), true);
        QCOMPARE(screen->answerBook()->accepted(u"q1"_s), newest);
        QCOMPARE(q1->my_answer, newest);
        QCOMPARE(f.choiceCard(0)->answer(), newest);

        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QStringList seen;
        for (const auto &request : f.requestsTo(kAnswer))
            seen << request.form.value(u"answer"_s);
        QCOMPARE(seen, sent);
        QVERIFY(f.indexOfLast(kAnswer, u"q1"_s) < f.indexOfLast(kSubmit));
    }

    // A reply that never came whole (closed before a byte, broken off, a server failure) leaves
    // the server's answer unknown: it may hold the answer whose reply was lost. A choice waiting
    // for that reply goes whatever it equals, and the hand-in sends the card's answer before the
    // paper. A refusal the server sent is known: it holds what it held, nothing more goes.
    void lostReplyLeavesTheAnswerUnknown_data()
    {
        QTest::addColumn<int>("card"); // 0 single choice, 1 multiple choice
        QTest::addColumn<QString>("fault"); // of the second answer
        // Single: A again while the second answer is out; multiple: B ticked off after it failed.
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("error"); // shown for the second answer; empty: none checked
        QTest::addColumn<QString>("myAnswer"); // once the second answer is settled
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("held"); // on the server when the paper goes

        const QString closed = SXNet::closedBeforeReplyText();
        QTest::newRow("single, closed, back to A")
            << 0 << u"closed"_s << true << QString() << u"A"_s
            << QStringList {u"A"_s, u"B"_s, u"A"_s} << u"A"_s;
        QTest::newRow("single, refused, back to A")
            << 0 << u"refused"_s << true << QString() << u"A"_s << QStringList {u"A"_s, u"B"_s}
            << u"A"_s;
        QTest::newRow("multi, closed, taken back")
            << 1 << u"closed"_s << true << closed << u"AB"_s
            << QStringList {u"A"_s, u"AB"_s, u"A"_s} << u"A"_s;
        QTest::newRow("multi, closed, kept") << 1 << u"closed"_s << false << closed << u"AB"_s
                                             << QStringList {u"A"_s, u"AB"_s, u"AB"_s} << u"AB"_s;
        QTest::newRow("multi, broken off, taken back")
            << 1 << u"dropped"_s << true << QString() << u"AB"_s
            << QStringList {u"A"_s, u"AB"_s, u"A"_s} << u"A"_s;
        QTest::newRow("multi, server failure, taken back")
            << 1 << u"503"_s << true << u"请求失败（503）"_s << u"AB"_s
            << QStringList {u"A"_s, u"AB"_s, u"A"_s} << u"A"_s;
        QTest::newRow("multi, refused, taken back")
            << 1 << u"refused"_s << true << u"网络繁忙"_s << u"A"_s << QStringList {u"A"_s, u"AB"_s}
            << u"A"_s;
    }
    void lostReplyLeavesTheAnswerUnknown()
    {
        QFETCH(int, card);
        QFETCH(QString, fault);
        QFETCH(bool, back);
        QFETCH(QString, error);
        QFETCH(QString, myAnswer);
        QFETCH(QStringList, sent);
        QFETCH(QString, held);
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        auto *choice = f.choiceCard(card);
        const auto question = choice->question();
        QSignalSpy confirmed(screen, &QDExamViewController::answerConfirmed);
        const auto confirm = [&](int option) {
            f.tapOption(card, option); // a single choice confirms at once
            if (card == 1)
                choice->nextButton()->click();
        };
        confirm(0);
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        QCOMPARE(screen->answerBook()->accepted(question->id), u"A"_s);

        if (fault == u"closed")
            f.server.closeBeforeReply(kAnswer);
        else if (fault == u"dropped")
            f.server.dropReplies(kAnswer);
        else if (fault == u"503")
            f.server.setJson(kAnswer, kBusy, 503);
        else
            f.server.queueJson(kAnswer, {kBusy});
        confirm(1);
        if (back && card == 0)
            f.tapOption(0, 0); // before the reply to B: it waits for that reply
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        QCOMPARE(confirmed.size(), 2); // the newest choice hears back, once
        QCOMPARE(confirmed.last().at(1).toBool(), card == 0);
        if (!error.isEmpty())
            QCOMPARE(ProgressHUD::status(), error);
        QCOMPARE(question->my_answer, myAnswer);
        f.server.setJson(kAnswer, kOk);
        if (back && card == 1)
            f.tapOption(1, 1); // B taken back, not confirmed: the card reads A again
        QCOMPARE(choice->answer(), held);

        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        // The server holds the last answer it took before the paper; it refused the second.
        const int paperAt = f.indexOfLast(kSubmit);
        QStringList seen;
        QString onServer;
        for (int i = 0; i < paperAt; ++i) {
            const auto &request = f.server.requests().at(i);
            if (request.path != kAnswer || request.form.value(u"question_id"_s) != question->id)
                continue;
            seen << request.form.value(u"answer"_s);
            if (!(fault == u"refused" && seen.size() == 2))
                onServer = seen.last();
        }
        QCOMPARE(onServer, held);
        QCOMPARE(seen, sent);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        QCOMPARE(f.requestsTo(kAnswer).size(), sent.size()); // no other question went
    }

    // The learner's hand-in sends a lost answer first; when that fails too, the paper does not
    // go and the learner sees why, as for any failed answer.
    void handInStopsWhenTheLostAnswerFailsAgain_data()
    {
        QTest::addColumn<bool>("closedAgain"); // else the server refuses it
        QTest::addColumn<QString>("error"); // empty: any error text
        QTest::newRow("closed again") << true << u"连接在服务器回复前断开，请求结果未知"_s;
        QTest::newRow("refused") << false << u"网络繁忙"_s;
    }
    void handInStopsWhenTheLostAnswerFailsAgain()
    {
        QFETCH(bool, closedAgain);
        QFETCH(QString, error);
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        auto *multi = f.choiceCard(1);
        QSignalSpy confirmed(screen, &QDExamViewController::answerConfirmed);
        f.tapOption(1, 0);
        multi->nextButton()->click();
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        f.server.closeBeforeReply(kAnswer);
        f.tapOption(1, 1);
        multi->nextButton()->click(); // "AB": the server may hold it
        QVERIFY(confirmed.wait(TestWaits::kTryMs));
        f.tapOption(1, 1); // back to what the server last accepted

        QSignalSpy finished(screen->answerBook(), &ExamAnswerBook::uploadFinished);
        const auto handIn = [&] {
            screen->onTapSubmitText();
            QVERIFY(AlertView::current());
            AlertView::current()->pressButton(1);
        };
        if (closedAgain)
            f.server.closeBeforeReply(kAnswer);
        else
            f.server.queueJson(kAnswer, {kBusy});
        handIn();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::kind(), ProgressHUD::Kind::Error, TestWaits::kTryMs);
        QVERIFY(!ProgressHUD::status().isEmpty());
        if (!error.isEmpty())
            QCOMPARE(ProgressHUD::status(), error);
        QCOMPARE(f.requestsTo(kAnswer).size(), 3);
        QCOMPARE(f.requestsTo(kAnswer).last().form.value(u"answer"_s), u"A"_s);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);
        QVERIFY(screen->isCountingDown());

        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        handIn();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QCOMPARE(f.requestsTo(kAnswer).size(), 4);
        QCOMPARE(f.requestsTo(kAnswer).last().form.value(u"answer"_s), u"A"_s);
        QVERIFY(f.indexOfLast(kAnswer) < f.indexOfLast(kSubmit));
    }

    // A multiple choice changed but not confirmed still goes with the paper at time-up.
    void unconfirmedMultipleChoiceGoesAtTimeUp()
    {
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        f.tapOption(1, 0);
        f.tapOption(1, 2);
        QCOMPARE(f.requestsTo(kAnswer).size(), 0);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        const auto answers = f.requestsTo(kAnswer);
        QCOMPARE(answers.size(), 1); // q1 untouched, q3 unchanged: nothing else goes
        QCOMPARE(answers.first().form.value(u"question_id"_s), u"q2"_s);
        QCOMPARE(answers.first().form.value(u"answer"_s), u"AC"_s);
        QVERIFY(f.indexOfLast(kAnswer) < f.indexOfLast(kSubmit));
        auto *page = shown.first().first().value<QDExamReportViewController *>();
        QCOMPARE(page->titleStr(), u"本次得80分"_s);
        QCOMPARE(page->msg(), u"恭喜您通过了本次考试."_s);
    }

    // Time-up while the learner's submission is on its way sends nothing more; a second tap
    // neither; one result page appears.
    void timeUpDuringTheLearnersSubmission()
    {
        Exam f;
        f.server.setJson(kSubmit, kResult);
        f.server.holdReplies(kSubmit);
        // Two seconds left: time runs out well within the request's idle time-out.
        auto item = paper();
        item->begin_at -= 58'000;
        QDExamViewController *screen = f.open(item, 1);
        QTest::mouseClick(screen->bottomBarView()->rightButton(), Qt::LeftButton);
        QCOMPARE(f.alertMessage(), u"还有未答的题目，确认要提交试卷么？"_s);
        AlertView::current()->pressButton(1);
        QVERIFY(f.waitForRequests(kSubmit, 1));
        screen->onTapSubmitText();
        f.timeRunsOut();
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.server.releaseHeld();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(f.stack->nav->topViewController(),
            qobject_cast<ViewController *>(shown.first().first().value<QObject *>()));
    }

    // Time-up over the sheet: one submission, and the result page comes over the sheet; its
    // exit goes back to the screen under the exam.
    void timeUpOverTheSheet()
    {
        Exam f;
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        screen->onTapSheet();
        QCOMPARE(f.stack->nav->topViewController(), screen->vcSheet());
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        const auto stackNow = f.stack->nav->viewControllers();
        QCOMPARE(stackNow.size(), 4);
        QVERIFY(qobject_cast<QDExamSheetViewController *>(stackNow.at(2)));
        QVERIFY(f.stack->window.grabScreenshot(u"exam-result.png"_s));
        auto *page = shown.first().first().value<QDExamReportViewController *>();
        page->onTapExit();
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), f.root, TestWaits::kTryMs);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
    }

    // A failed time-up submission goes again a few seconds later, and at once from the alert,
    // each time the server says the paper is still open.
    void failedTimeUpSubmissionIsRetried()
    {
        Exam f;
        f.server.setJson(kSubmit, kBusy);
        f.server.setJson(
            u"/api/exam_status"_s, R"({"ret":0,"action":"continue","record_id":"pa1"})");
        QDExamViewController *screen = f.open();
        QSignalSpy submitted(screen, &QDExamViewController::paperSubmitted);
        f.timeRunsOut();
        QVERIFY(submitted.wait(TestWaits::kTryMs));
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        Clock::advance(QDExamViewController::kRetryDelay);
        QVERIFY(f.waitForRequests(kSubmit, 2));
        QVERIFY(submitted.wait(TestWaits::kTryMs));
        QCOMPARE(f.alertMessage(), u"考试时间已结束请你交卷!"_s);
        f.server.setJson(kSubmit, kResult);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        AlertView::current()->pressButton(0); // "交卷": at once
        QVERIFY(shown.wait(TestWaits::kTryMs));
        Clock::advance(QDExamViewController::kRetryDelay * 2);
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kSubmit).size(), 3);
        QCOMPARE(shown.size(), 1);
    }

    // The learner's own submission stops when an answer does not reach the server.
    void failedUploadStopsTheLearnersSubmission()
    {
        Exam f;
        f.server.setJson(kAnswer, kBusy);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        f.tapOption(1, 1); // not confirmed
        QSignalSpy finished(screen->answerBook(), &ExamAnswerBook::uploadFinished);
        screen->onTapSubmitText();
        AlertView::current()->pressButton(1);
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"网络繁忙"_s, TestWaits::kTryMs);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);
        QVERIFY(screen->isCountingDown());
        // The learner may hand in again once the answer gets through.
        f.server.setJson(kAnswer, kOk);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        screen->onTapSubmitText();
        AlertView::current()->pressButton(1);
        QVERIFY(shown.wait(TestWaits::kTryMs));
    }

    // A mark whose reply carries an error goes back to what it was; a pending one becomes a
    // mark only when acknowledged.
    void markFollowsTheServer()
    {
        Exam f;
        f.server.setJson(kAnswer, kBusy);
        QDExamViewController *screen = f.open();
        QSignalSpy answered(screen, &QDExamViewController::markAnswered);
        QDExamQuestionCard *judge = screen->cards().at(2); // marked (2) at first
        QTest::mouseClick(judge->headerView()->qsMarkButton(), Qt::LeftButton);
        QCOMPARE(judge->question()->mark, 0);
        QVERIFY(answered.wait(TestWaits::kTryMs));
        QCOMPARE(judge->question()->mark, 2);
        QVERIFY(judge->isMarkSelected());
        QCOMPARE(ProgressHUD::status(), u"网络繁忙"_s);

        f.server.setJson(kAnswer, kOk);
        QDExamQuestionCard *single = screen->cards().at(0);
        QTest::mouseClick(single->headerView()->qsMarkButton(), Qt::LeftButton);
        QCOMPARE(single->question()->mark, 1);
        QVERIFY(answered.wait(TestWaits::kTryMs));
        QCOMPARE(single->question()->mark, 2);
        QCOMPARE(f.server.last().form.value(u"mark"_s), u"2"_s);
    }

    // A number of the sheet opens its question's card; a question without a card has no page.
    void sheetNumbersOpenTheirCards()
    {
        Exam f;
        auto item = paper();
        auto essay = QSharedPointer<QDExamQuestion>::create();
        essay->id = u"q0"_s;
        essay->type = u"essay"_s;
        item->questions.prepend(essay);
        QDExamViewController *screen = f.open(item);
        QCOMPARE(screen->cards().size(), 3);
        screen->onTapSheet();
        QDExamSheetViewController *sheet = screen->vcSheet();
        sheet->rebuild();
        sheet->spanContentViewDidSelect(0); // the essay: nothing
        QCOMPARE(f.stack->nav->topViewController(), sheet);
        sheet->spanContentViewDidSelect(3); // q3, the third card
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), screen, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentIndex(), 2, TestWaits::kTryMs);
        QCOMPARE(screen->rightNavLabel()->text(), u"3/3"_s);
    }
};

QTEST_MAIN(TestExamFlow)
#include "tst_examflow.moc"
