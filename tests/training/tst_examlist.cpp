// A plan's exam list: its rows, and the ways into a paper after "exam_status".
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/waits.h"
#include "training/exams/examtableviewcell.h"
#include "training/exams/qdexamviewcontroller.h"
#include "training/exams/qdtrainexaminfoviewcontroller.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Tests count and wait for requests by path, so these three paths are the only way the status,
// paper and hand-in calls are told apart.
const QString kStatus = u"/api/exam_status"_s;
const QString kPaper = u"/api/paper_info"_s;
const QString kSubmit = u"/api/submit_paper"_s;
// The reply served for "paper_info" is a paper with one single-choice question that has one
// choice, which is enough for the exam screen to open on.
const QByteArray kPaperReply = R"({"ret":0,"paper":{"id":"pa9","summary":{"total":{"items":1}},
         "single_list":[{"id":"q1","question":"单选","order":1,
           "choices":{"list":[{"code":"A","choice":"甲"}]}}]}})";

// The exam's id and name end in its status, so exam(2) gets id "ex2", the value actions() expects
// in the request's query. open_till is 36 hours before the fixture's start, and rows() expects
// "-1天" for it, so partial days are dropped and -1.5 days is not shown as -2.
QSharedPointer<QDExamInfo> exam(quint64 status, qint64 remains = 2)
{
    auto e = QSharedPointer<QDExamInfo>::create();
    e->id = u"ex"_s + QString::number(status);
    e->name = u"考试"_s + QString::number(status);
    e->status = status;
    e->duration = 30;
    e->pass_scores = 60;
    e->retest_remains = remains;
    e->open_till = TrainingFixture::start().addSecs(-36 * 3600);
    return e;
}

// stack is built from screen in the initializer list, which is safe only because screen is
// declared first and so is initialised first.
struct List : TrainingFixture
{
    List()
        : screen(new QDTrainExamInfoViewController)
        , stack(screen)
    {
        // Every test starts from a single exam with status 2 in row 0, which is the row that go()
        // taps.
        screen->setExamArr({exam(2)});
        // The list lays its rows out once the window is up.
        (void)QTest::qWaitForWindowExposed(&stack.window);
    }
    // Asks for section 0, so row is the row number. The cast gives null if that row has no
    // ExamTableViewCell laid out.
    ExamTableViewCell *cell(int row) const
    {
        return qobject_cast<ExamTableViewCell *>(screen->tableView()->cellForRow({0, row}));
    }
    // Taps the go button and waits for the status reply's alert (or the end of the request).
    [[nodiscard]] bool go(const QByteArray &statusReply)
    {
        // The reply must be set before the tap, because the tap sends the status request. Counting
        // the earlier requests first lets a test call go() twice, as the restart test does, and
        // still wait for the new request. The result is false if either the request or an alert
        // fails to appear within TestWaits::kTryMs.
        server.setJson(kStatus, statusReply);
        const int before = int(requestsTo(kStatus).size());
        screen->onTapGo(0);
        return waitForRequests(kStatus, before + 1)
            && QTest::qWaitFor([] { return AlertView::current() != nullptr; }, TestWaits::kTryMs);
    }
    QString alert() const
    {
        // With no alert up this gives an empty string, so a comparison fails instead of
        // dereferencing null.
        return AlertView::current() ? AlertView::current()->message() : QString();
    }

    QDTrainExamInfoViewController *screen;
    PhoneStack stack;
};
} // namespace

class TestExamList : public QObject
{
    Q_OBJECT
private slots:
    // With animations off, alerts and pushed screens settle without waits for transitions.
    void initTestCase() { Animations::setEnabled(false); }

    void rows()
    {
        List f;
        // An empty list still has to show the error view with its own text rather than a blank
        // table.
        f.screen->setExamArr({});
        QCOMPARE(f.screen->tableView()->numberOfRows(0), 0);
        QVERIFY(errorView(f.screen)->isVisible());
        QCOMPARE(errorView(f.screen)->msg(), u"暂无考试信息"_s);

        // The rows keep the array's order, with statuses 2, 5, 0, 1, 3, 4. A remains value of -1
        // reads as unlimited. Row 1 has 0 attempts left but keeps its go button, while the rows
        // with statuses 0, 1, 3 and 4 hide both the button and the count.
        f.screen->setExamArr({exam(2, -1), exam(5, 0), exam(0), exam(1), exam(3), exam(4)});
        QVERIFY(!errorView(f.screen)->isVisible());
        QCOMPARE(f.cell(0)->countLabel()->text(), u"剩余考试次数:不限次数"_s);
        QCOMPARE(f.cell(1)->countLabel()->text(), u"剩余考试次数:0"_s);
        QVERIFY(!f.cell(1)->goButton()->isHidden());
        QCOMPARE(f.cell(0)->endTimeLable()->text(), u"距离结束还有-1天"_s);
        QCOMPARE(f.cell(0)->examTimeLabel()->text(), u"考试时长:30分钟"_s);
        QCOMPARE(f.cell(0)->examScoreLabel()->text(), u"及格分数:60分"_s);
        QCOMPARE(f.cell(0)->statusLabel()->text(), u"待考"_s);
        for (int row = 2; row < 6; ++row) {
            QVERIFY(f.cell(row)->goButton()->isHidden());
            QVERIFY(f.cell(row)->countLabel()->isHidden());
        }
        QVERIFY(f.stack.window.grabScreenshot(u"exam-list.png"_s));
    }

    // What "exam_status"'s action leads to.
    void actions_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("yes") << QByteArray(R"({"ret":0,"action":"yes"})")
                             << u"去考试将减少一次考试机会，您准备好了么?"_s
                             << QStringList {u"取消"_s, u"确定"_s};
        QTest::newRow("continue") << QByteArray(
            R"({"ret":0,"action":"continue","record_id":"pa1"})")
                                  << u"您是要继续上次考试，还是开始一次新的考试"_s
                                  << QStringList {u"继续考试"_s, u"重新考试"_s};
        QTest::newRow("expired") << QByteArray(R"({"ret":0,"action":"expired"})")
                                 << u"您上次考试时间已经结束，是否重新考试"_s
                                 << QStringList {u"取消"_s, u"重新考试"_s};
        // "no", an empty action and a non-string action all lead to the same single-button
        // refusal.
        QTest::newRow("no") << QByteArray(R"({"ret":0,"action":"no"})") << u"您暂时还不能考试"_s
                            << QStringList {u"取消"_s};
        QTest::newRow("empty") << QByteArray(R"({"ret":0,"action":""})") << u"您暂时还不能考试"_s
                               << QStringList {u"取消"_s};
        QTest::newRow("a number") << QByteArray(R"({"ret":0,"action":1})") << u"您暂时还不能考试"_s
                                  << QStringList {u"取消"_s};
    }
    void actions()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        List f;
        QVERIFY(f.go(reply));
        QCOMPARE(f.alert(), message);
        QCOMPARE(AlertView::current()->buttonTitles(), buttons);
        // The exam id is sent in the query string and not in a form body.
        QCOMPARE(f.server.last().query.value(u"exam_id"_s), u"ex2"_s);
    }

    void statusErrorShows()
    {
        List f;
        // With ret 1, the server's msg goes to the progress HUD and no alert is raised.
        f.server.setJson(kStatus, R"({"ret":1,"msg":"考试未开放"})");
        f.screen->onTapGo(0);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::status(), u"考试未开放"_s, TestWaits::kTryMs);
        QVERIFY(!AlertView::current());
    }

    // Continuing loads the unfinished paper without asking for an attempt.
    void continueLoadsThePaper()
    {
        List f;
        f.server.setJson(kPaper, kPaperReply);
        QSignalSpy opened(f.screen, &QDTrainExamInfoViewController::examOpened);
        QVERIFY(f.go(R"({"ret":0,"action":"continue","record_id":"pa1"})"));
        // Button 0 of the "continue" alert is "继续考试". The paper has to open, and no hand-in is
        // sent.
        AlertView::current()->pressButton(0);
        QVERIFY(opened.wait(TestWaits::kTryMs));
        QVERIFY(!AlertView::current());
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDExamViewController *>(f.stack.nav->topViewController()),
            TestWaits::kTryMs);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);
    }

    // Restarting asks for the attempt before the unfinished paper is handed in: "取消" sends
    // nothing. The hand-in comes first and the new attempt starts whatever it answered, with
    // no second question.
    void restartHandsTheOldPaperInFirst_data()
    {
        QTest::addColumn<QByteArray>("submitReply");
        // The new attempt has to start whether the hand-in succeeds or is refused.
        QTest::newRow("handed in") << QByteArray(R"({"ret":0,"result":{}})");
        QTest::newRow("hand-in refused") << QByteArray(R"({"ret":1,"msg":"提交失败"})");
    }
    void restartHandsTheOldPaperInFirst()
    {
        QFETCH(QByteArray, submitReply);
        List f;
        f.server.setJson(kSubmit, submitReply);
        f.server.setJson(kPaper, kPaperReply);
        // record_id is a JSON number here, and the form check below expects the text "42", so a
        // numeric id is sent as its decimal text.
        QVERIFY(f.go(R"({"ret":0,"action":"continue","record_id":42})"));
        // Button 1 is "重新考试". It raises the attempt question before any request is sent. Pressing
        // button 0 ("取消") then has to send nothing, and the 50 ms wait gives a stray hand-in time
        // to show up before the count of zero is checked.
        AlertView::current()->pressButton(1);
        QCOMPARE(f.alert(), u"去考试将减少一次考试机会，您准备好了么?"_s);
        AlertView::current()->pressButton(0);
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kSubmit).size(), 0);

        QVERIFY(f.go(R"({"ret":0,"action":"continue","record_id":42})"));
        AlertView::current()->pressButton(1);
        // The spy is created before the confirming press, so the examOpened signal cannot be
        // missed.
        QSignalSpy opened(f.screen, &QDTrainExamInfoViewController::examOpened);
        AlertView::current()->pressButton(1); // asked once, before the hand-in
        QVERIFY(opened.wait(TestWaits::kTryMs));
        const auto submits = f.requestsTo(kSubmit);
        QCOMPARE(submits.size(), 1);
        QCOMPARE(submits.first().form.value(u"paper_id"_s), u"42"_s);
        QStringList order;
        // Only hand-in and paper requests are kept, so the check is about their order alone: the
        // old paper goes in before the new one is fetched.
        for (const auto &request : f.server.requests())
            if (request.path == kSubmit || request.path == kPaper)
                order << request.path;
        QCOMPARE(order, (QStringList {kSubmit, kPaper}));
        QVERIFY(!AlertView::current());
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDExamViewController *>(f.stack.nav->topViewController()),
            TestWaits::kTryMs);
    }
};

QTEST_MAIN(TestExamList)
#include "tst_examlist.moc"
