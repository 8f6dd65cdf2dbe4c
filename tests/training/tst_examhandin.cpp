// Handing the paper in when requests fail: a hand-in whose reply was lost is never sent blindly
// again, every changed answer goes before the paper, a continued paper keeps what its cards
// cannot show, and alerts end with the attempt.
#include "examtestsupport.h"

#include "support/waits.h"
#include "training/exams/cards/linecard.h"
#include "training/exams/examanswerbook.h"
#include "training/exams/qdexambottombarview.h"
#include "training/exams/qdexamreportviewcontroller.h"

using namespace Qt::StringLiterals;

namespace {
const QString kStatus = u"/api/exam_status"_s;
const QString kHandedIn = u"试卷已提交"_s;

QByteArray status(const char *action, const char *recordId)
{
    return QByteArray(R"({"ret":0,"action":")") + action + R"(","record_id":")" + recordId
        + R"("})";
}

// The paper of examtestsupport.h with two matching questions continued from an earlier visit:
// q4 stored "ECA" over five choices, q5 stored "BA", which its three items cannot show.
QSharedPointer<QDExamItem> continuedPaper()
{
    const QByteArray five = R"({"list":[{"code":"A","choice":"甲"},{"code":"B","choice":"乙"},
        {"code":"C","choice":"丙"},{"code":"D","choice":"丁"},{"code":"E","choice":"戊"}]})";
    const QByteArray json = R"({"id":"pa1","summary":{"total":{"items":5}},"line_list":[
        {"id":"q4","question":"连线##烟|电|帽","order":4,"my_answer":"ECA","choices":)"
        + five + R"(},
        {"id":"q5","question":"连线##一|二|三","order":5,"my_answer":"BA","choices":)"
        + five + R"(}]})";
    auto item = paper();
    const auto lines = SXModel::fillObj<QDExamItem>(QJsonDocument::fromJson(json).object());
    item->questions += lines->questions;
    item->total_items = 5;
    return item;
}

QString resultTitle(const QSignalSpy &shown)
{
    return shown.first().first().value<QDExamReportViewController *>()->titleStr();
}
} // namespace

class TestExamHandIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // A failed time-up hand-in asks for the exam's status before the paper goes again: a paper
    // the server already took is done, only one still open is sent again. A connection that
    // closed before any byte of the answer is such a failure too, never a silent resend.
    void failedHandInChecksTheStatusFirst_data()
    {
        QTest::addColumn<QString>("fault"); // "lost", "closed" before any byte, or "refused"
        QTest::addColumn<QByteArray>("statusReply");
        QTest::addColumn<int>("submits");
        QTest::addColumn<QString>("title");

        QTest::newRow("reply lost, paper taken")
            << u"lost"_s << status("yes", "pa1") << 1 << kHandedIn;
        QTest::newRow("closed before the answer, paper taken")
            << u"closed"_s << status("yes", "pa1") << 1 << kHandedIn;
        QTest::newRow("repeat refused, no attempts left")
            << u"refused"_s << status("no", "pa1") << 1 << kHandedIn;
        QTest::newRow("reply lost, another paper open")
            << u"lost"_s << status("continue", "pa9") << 1 << kHandedIn;
        QTest::newRow("reply lost, paper still open")
            << u"lost"_s << status("continue", "pa1") << 2 << u"本次得80分"_s;
        QTest::newRow("closed before the answer, paper still open")
            << u"closed"_s << status("continue", "pa1") << 2 << u"本次得80分"_s;
        QTest::newRow("error, paper expired but open")
            << u"refused"_s << status("expired", "pa1") << 2 << u"本次得80分"_s;
    }
    void failedHandInChecksTheStatusFirst()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, statusReply);
        QFETCH(int, submits);
        QFETCH(QString, title);
        Exam f;
        f.server.setJson(kSubmit, kResult);
        if (fault == u"lost")
            f.server.dropReplies(kSubmit);
        else if (fault == u"closed")
            f.server.closeBeforeReply(kSubmit);
        else
            f.server.queueJson(kSubmit, {R"({"ret":1,"msg":"试卷已提交,请勿重复提交"})"});
        f.server.setJson(kStatus, statusReply);
        QDExamViewController *screen = f.open();
        QSignalSpy submitted(screen, &QDExamViewController::paperSubmitted);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(submitted.wait(TestWaits::kTryMs));
        QCOMPARE(submitted.first().first().toBool(), false);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        Clock::advance(QDExamViewController::kRetryDelay);
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QCOMPARE(resultTitle(shown), title);
        QCOMPARE(f.requestsTo(kStatus).size(), 1);
        QCOMPARE(f.requestsTo(kStatus).first().query.value(u"exam_id"_s), u"ex1"_s);
        // Nothing more goes once the result is up.
        Clock::advance(QDExamViewController::kRetryDelay * 3);
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kSubmit).size(), submits);
        QCOMPARE(shown.size(), 1);
        QVERIFY(!screen->isCountingDown());
        // The status is asked before the paper could go again.
        QStringList order;
        for (const auto &request : f.server.requests()) {
            if (request.path == kSubmit || request.path == kStatus)
                order << request.path;
        }
        QStringList expected {kSubmit, kStatus};
        if (submits == 2)
            expected << kSubmit;
        QCOMPARE(order, expected);
    }

    // The learner's own second "交卷" after a lost reply finds the paper taken; a status
    // request that fails sends no paper.
    void learnersSecondHandInFindsThePaperTaken()
    {
        Exam f;
        f.server.setJson(kSubmit, kResult);
        f.server.dropReplies(kSubmit);
        f.server.queueJson(kStatus, {kBusy});
        f.server.setJson(kStatus, status("yes", "pa1"));
        QDExamViewController *screen = f.open();
        QSignalSpy submitted(screen, &QDExamViewController::paperSubmitted);
        QSignalSpy checked(screen, &QDExamViewController::paperStateChecked);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        const auto handIn = [&] {
            screen->onTapSubmitText();
            QCOMPARE(f.alertMessage(), u"还有未答的题目，确认要提交试卷么？"_s);
            AlertView::current()->pressButton(1);
        };
        handIn();
        QVERIFY(submitted.wait(TestWaits::kTryMs));
        QVERIFY(screen->isCountingDown());
        handIn();
        QVERIFY(checked.wait(TestWaits::kTryMs));
        QCOMPARE(checked.first().first().toBool(), false);
        QCOMPARE(ProgressHUD::status(), u"网络繁忙"_s);
        handIn();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QCOMPARE(resultTitle(shown), kHandedIn);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
        QCOMPARE(f.requestsTo(kStatus).size(), 2);
    }

    // Time is up and every round fails: the time-up alert comes once; between rounds the error
    // shows in the indicator, which leaves the screen to the learner. An open leave alert holds
    // the next round back, "取消" lets it go, "确定" leaves and nothing more is sent.
    void learnerCanLeaveAPaperWhoseHandInKeepsFailing_data()
    {
        QTest::addColumn<bool>("replyLost"); // else the server answers with an error
        QTest::newRow("server busy") << false;
        QTest::newRow("reply lost, then the status fails") << true;
    }
    void learnerCanLeaveAPaperWhoseHandInKeepsFailing()
    {
        QFETCH(bool, replyLost);
        Exam f;
        f.server.setJson(kSubmit, replyLost ? kResult : kBusy);
        if (replyLost)
            f.server.dropReplies(kSubmit);
        f.server.setJson(kStatus, kBusy);
        QDExamViewController *screen = f.open();
        QSignalSpy submitted(screen, &QDExamViewController::paperSubmitted);
        QSignalSpy checked(screen, &QDExamViewController::paperStateChecked);
        f.timeRunsOut();
        QCOMPARE(f.alertMessage(), u"考试时间已结束请你交卷!"_s);
        QVERIFY(submitted.wait(TestWaits::kTryMs));
        AlertView::current()->pressButton(0); // "交卷": the next round at once
        for (int round = 0; round < 2; ++round) {
            QVERIFY(checked.wait(TestWaits::kTryMs));
            QCOMPARE(checked.last().first().toBool(), false);
            QVERIFY(!AlertView::current());
            QCOMPARE(ProgressHUD::status(), u"网络繁忙"_s);
            QCOMPARE(ProgressHUD::maskType(), ProgressHUD::MaskType::None);
            if (round == 0)
                Clock::advance(QDExamViewController::kRetryDelay);
        }

        QTest::mouseClick(
            screen->navigationItem()->leftBarButtonItem()->customView(), Qt::LeftButton);
        QCOMPARE(f.alertMessage(), u"考试尚未提交，是否退出？"_s);
        const QPointer<AlertView> leave = AlertView::current();
        const qsizetype checks = f.requestsTo(kStatus).size();
        Clock::advance(QDExamViewController::kRetryDelay * 2);
        QTest::qWait(50);
        QVERIFY(leave && AlertView::current() == leave);
        QCOMPARE(f.requestsTo(kStatus).size(), checks);
        AlertView::current()->pressButton(0); // "取消": the held round goes now
        QVERIFY(checked.wait(TestWaits::kTryMs));
        QCOMPARE(f.requestsTo(kStatus).size(), checks + 1);

        screen->onBack();
        AlertView::current()->pressButton(1); // "确定"
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), f.root, TestWaits::kTryMs);
        const int sent = f.server.count();
        Clock::advance(QDExamViewController::kRetryDelay * 3);
        QTest::qWait(50);
        QCOMPARE(f.server.count(), sent);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
    }

    // At time-up an answer that failed goes again in the next round, before the paper.
    void failedAnswerGoesAgainBeforeThePaper()
    {
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.queueJson(kAnswer, {kBusy});
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        f.tapOption(1, 0);
        f.tapOption(1, 2); // not confirmed: it goes with the paper
        QSignalSpy finished(screen->answerBook(), &ExamAnswerBook::uploadFinished);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);
        Clock::advance(QDExamViewController::kRetryDelay);
        QVERIFY(shown.wait(TestWaits::kTryMs));
        const auto answers = f.requestsTo(kAnswer);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.last().form.value(u"answer"_s), u"AC"_s);
        QVERIFY(f.indexOfLast(kAnswer, u"q2"_s) < f.indexOfLast(kSubmit));
        QCOMPARE(screen->examItem()->questions.at(1)->my_answer, u"AC"_s);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
    }

    // An answer the server never takes holds the paper back a few rounds only.
    void paperGoesAfterAFewFailedAnswerRounds()
    {
        Exam f;
        f.server.setJson(kAnswer, kBusy);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        f.tapOption(1, 1);
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        QSignalSpy finished(screen->answerBook(), &ExamAnswerBook::uploadFinished);
        f.timeRunsOut();
        for (int round = 1; round < QDExamViewController::kAnswerRounds; ++round) {
            QVERIFY(finished.wait(TestWaits::kTryMs));
            QTest::qWait(20);
            QCOMPARE(f.requestsTo(kSubmit).size(), 0);
            Clock::advance(QDExamViewController::kRetryDelay);
        }
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QCOMPARE(f.requestsTo(kAnswer).size(), QDExamViewController::kAnswerRounds);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
    }

    // A continued paper: a matching answer shows by its items, a card the learner did not
    // touch is not sent (even when it cannot show what the server holds), a changed one is.
    void continuedPaperKeepsItsMatchingAnswers_data()
    {
        QTest::addColumn<bool>("changeLastCard");
        QTest::addColumn<QStringList>("sent"); // "question=answer"
        QTest::newRow("untouched") << false << QStringList();
        QTest::newRow("last card changed") << true << QStringList {u"q5= D "_s};
    }
    void continuedPaperKeepsItsMatchingAnswers()
    {
        QFETCH(bool, changeLastCard);
        QFETCH(QStringList, sent);
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open(continuedPaper());
        const auto cards = screen->cards();
        QCOMPARE(cards.size(), 5);
        QCOMPARE(cards.at(3)->answer(), u"ECA"_s);
        QCOMPARE(cards.at(4)->answer(), u"   "_s); // "BA" has no code for each item
        if (changeLastCard) {
            auto *line = qobject_cast<QDExamQuestionCardLine *>(cards.at(4));
            QVERIFY(line);
            line->questionGroup().at(1)->click();
            line->answerGroup().at(3)->click();
        }
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QStringList seen;
        for (const auto &request : f.requestsTo(kAnswer))
            seen << request.form.value(u"question_id"_s) + u'=' + request.form.value(u"answer"_s);
        QCOMPARE(seen, sent);
        QCOMPARE(f.requestsTo(kSubmit).size(), 1);
    }

    // An alert open when time runs out closes: its buttons can no longer leave the result page
    // or push the sheet over it, and the sheet stays shut over the finished attempt.
    void alertsCloseWhenTheHandInStarts_data()
    {
        QTest::addColumn<bool>("lastCard"); // else the leave alert
        QTest::newRow("leave") << false;
        QTest::newRow("last card") << true;
    }
    void alertsCloseWhenTheHandInStarts()
    {
        QFETCH(bool, lastCard);
        Exam f;
        f.server.setJson(kAnswer, kOk);
        f.server.setJson(kSubmit, kResult);
        QDExamViewController *screen = f.open();
        if (lastCard) {
            screen->setCurrentIndex(2);
            QSignalSpy confirmed(screen, &QDExamViewController::answerConfirmed);
            f.tapOption(2, 1); // the judge question confirms at once
            QVERIFY(confirmed.wait(TestWaits::kTryMs));
            QTRY_COMPARE_WITH_TIMEOUT(
                f.alertMessage(), u"当前已是最后一道题！！！"_s, TestWaits::kTryMs);
        } else {
            screen->onBack();
            QCOMPARE(f.alertMessage(), u"考试尚未提交，是否退出？"_s);
        }
        const QPointer<AlertView> open = AlertView::current();
        QSignalSpy shown(screen, &QDExamViewController::resultShown);
        f.timeRunsOut();
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QTRY_VERIFY_WITH_TIMEOUT(!open, TestWaits::kTryMs);
        QCOMPARE(f.alertMessage(), u"考试时间已结束请你交卷!"_s);
        screen->onTapSheet();
        screen->onBack();
        QTest::qWait(20);
        const auto screens = f.stack->nav->viewControllers();
        QCOMPARE(screens.size(), 3);
        QCOMPARE(f.stack->nav->topViewController(),
            qobject_cast<ViewController *>(shown.first().first().value<QObject *>()));
        QCOMPARE(f.alertMessage(), u"考试时间已结束请你交卷!"_s); // no new leave alert
    }

    // Leaving asks first; "取消" stays, "确定" pops exactly the exam screen.
    void leavingAsksFirst()
    {
        Exam f;
        QDExamViewController *screen = f.open();
        QTest::mouseClick(
            screen->navigationItem()->leftBarButtonItem()->customView(), Qt::LeftButton);
        QCOMPARE(f.alertMessage(), u"考试尚未提交，是否退出？"_s);
        AlertView::current()->pressButton(0);
        QCOMPARE(f.stack->nav->topViewController(), screen);
        QVERIFY(screen->isCountingDown());
        screen->onBack();
        AlertView::current()->pressButton(1);
        QTRY_COMPARE_WITH_TIMEOUT(f.stack->nav->topViewController(), f.root, TestWaits::kTryMs);
        QCOMPARE(f.stack->nav->viewControllers().size(), 1);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);
    }
};

QTEST_MAIN(TestExamHandIn)
#include "tst_examhandin.moc"
