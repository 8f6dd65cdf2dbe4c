// A plan's detail: the cached detail first, the reply's texts, the two tabs, and the player's
// checkpoint replayed into the study store.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/model/sxmodel.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdstudymanager.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/segmentedcontrol.h"
#include "shell/screens/qdviewcontroller.h"
#include "support/waits.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/exams/examtableviewcell.h"
#include "training/exams/qdtrainexaminfoviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/text/attributedlabel.h"
#include "training/trainingstyle.h"

#include <QJsonDocument>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// The fake server answers by path, so every detail request in these tests gets whatever was last
// set for this one.
const QString kInfo = u"/api/plan_info"_s;
// Two courses, where only c1 is required, and one exam. In firstOpening the required c1 at index 0
// is the one that is ticked.
const QByteArray kInfoReply = R"({"ret":0,"plan":{"id":"pl1",
    "courses":[{"id":"c1","name":"消防","is_required":true},{"id":"c2","name":"急救"}],
    "exams":[{"id":"ex1","name":"结业考试","status":2,"duration":30}]}})";

// With assess way 1, 20 credits required and 4.5 earned, the detail reads "还需16学分" (20 − 4.5 =
// 15.5 shown as 16). An end 2.9 days after the start reads "2天". The name's <b> tags test that it
// is shown as plain text.
QSharedPointer<QDPlan> plan(qint64 status = 2, qint64 payMethod = 0)
{
    auto p = QSharedPointer<QDPlan>::create();
    p->id = u"pl1"_s;
    p->name = u"<b>入职培训</b>"_s;
    p->status = status;
    p->pay_method = payMethod;
    p->assess_way = 1;
    p->assess_value = 20;
    p->get_scores = 4.5;
    p->end_at = TrainingFixture::start().addSecs(qint64(2.9 * 86400));
    return p;
}

// The screen is set as the current plan and as the only plan in the list, then placed in a
// PhoneStack. Derived members are destroyed before the fixture base, so the stack goes before the
// fixture's fakes.
struct Detail : TrainingFixture
{
    QDTrainDetailViewController *open(const QSharedPointer<QDPlan> &p = plan())
    {
        screen = new QDTrainDetailViewController;
        screen->setPlan(p);
        screen->setPlansArr({p});
        stack = std::make_unique<PhoneStack>(screen);
        return screen;
    }
    // The spy exists only after open() returns, so this depends on planInfoLoaded coming later
    // from the reply and not during open(). It returns false if the signal does not come within
    // kTryMs.
    bool waitForInfo()
    {
        QSignalSpy loaded(screen, &QDTrainDetailViewController::planInfoLoaded);
        return loaded.wait(TestWaits::kTryMs);
    }
    QDTrainDetailViewController *screen = nullptr;
    std::unique_ptr<PhoneStack> stack;
};
} // namespace

class TestPlanDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    // Back from an exam, the exams tab shows what the server says now: status and attempts.
    void examsTabRefreshesAfterAnExam()
    {
        Detail f;
        f.server.setJson(kInfo, R"({"ret":0,"plan":{"id":"pl1",
            "exams":[{"id":"ex1","name":"结业考试","status":2,"duration":30,"retest_remains":2}]}})");
        f.open();
        QVERIFY(f.waitForInfo());
        // Switching to the exams tab is what builds examInfoVC. Before that it does not exist.
        f.screen->onSelectChange(1);
        QDTrainExamInfoViewController *exams = f.screen->examInfoVC();
        QVERIFY(exams);
        // This returns an empty string while the first row is not built yet, so QTRY can poll
        // until the reply has filled the table.
        const auto count = [&] {
            auto *cell = qobject_cast<ExamTableViewCell *>(exams->tableView()->cellForRow({0, 0}));
            return cell ? cell->countLabel()->text() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(count(), u"剩余考试次数:2"_s, TestWaits::kTryMs);

        // Reporting an opened exam is what makes the next reappearance reload. The push and pop
        // that follow stand for going to the exam and coming back.
        emit exams->examOpened(QSharedPointer<QDExamItem>::create());
        f.stack->nav->pushViewController(new QDViewController, false);
        // The new reply (status 5, one attempt left) is set before the pop, so the reload made on
        // reappearance fetches it.
        f.server.setJson(kInfo, R"({"ret":0,"plan":{"id":"pl1",
            "exams":[{"id":"ex1","name":"结业考试","status":5,"duration":30,"retest_remains":1}]}})");
        f.stack->nav->popViewController(false);
        QVERIFY(f.waitForInfo());
        QTRY_COMPARE_WITH_TIMEOUT(count(), u"剩余考试次数:1"_s, TestWaits::kTryMs);
        // A screen that did not come from an exam reloads nothing.
        const int loads = int(f.requestsTo(kInfo).size());
        // This push and pop come without an examOpened, so the request count must stay the same.
        f.stack->nav->pushViewController(new QDViewController, false);
        f.stack->nav->popViewController(false);
        // The 50 ms wait gives any reload time to reach the fake server before the count is
        // compared.
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kInfo).size(), loads);
    }

    // Without a cached detail the indicator shows until the reply fills texts and tabs.
    void firstOpening()
    {
        Detail f;
        f.server.setJson(kInfo, kInfoReply);
        QDTrainDetailViewController *screen = f.open();
        // With no cached detail, the indicator is already showing when open() returns.
        QVERIFY(ProgressHUD::isShowing());
        QVERIFY(f.waitForInfo());
        QVERIFY(!ProgressHUD::isShowing());
        QCOMPARE(f.server.last().query.value(u"plan_id"_s), u"pl1"_s);
        QCOMPARE(screen->nameLabel()->text(), u"<b>入职培训</b>"_s);
        // Plain text format keeps the name's <b> tags as literal characters.
        QCOMPARE(screen->nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(screen->timeInfoLabel()->text(), u"距离结束还有2天"_s);
        // Character 6 of "距离结束还有2天" is the digit 2, which is drawn in the digit colour.
        QCOMPARE(screen->timeInfoLabel()->attributedText().colorAt(6), TrainingStyle::digitColor());
        QCOMPARE(screen->examInfoLabel()->text(), u"需考核20学分,还需16学分"_s);
        QCOMPARE(screen->statusImageName(), u"train_status_studing"_s);
        QVERIFY(screen->courseStatus());
        QCOMPARE(screen->selectedCourseVC()->courses().size(), 2);
        QCOMPARE(screen->selectedCourseVC()->set(), (QSet<qsizetype> {0}));
        // The reply is cached under "QDPlanInfo_" plus the plan id; cachedDetailSurvivesAFailure
        // reads the same key.
        QVERIFY(DiskCacheHelper::objectForKey<QDPlanInfo>(u"QDPlanInfo_pl1"_s));
        QCOMPARE(f.analytics->calls.first(), u"begin:培训任务详情"_s);
        QVERIFY(f.stack->window.grabScreenshot(u"plan-detail-courses.png"_s));

        // The exams tab is built when chosen; a swipe back builds the courses anew.
        screen->segment()->setSelectedSegmentIndex(1);
        // Only one tab controller exists at a time: choosing exams destroys the courses
        // controller, and scrolling back to page 0 rebuilds it and drops the exams controller.
        screen->onSelectChange(1);
        QVERIFY(!screen->selectedCourseVC());
        QCOMPARE(screen->examInfoVC()->examArr().size(), 1);
        // The page change is checked by polling because contentView reaches page 1 asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(screen->contentView()->currentPage(), 1, TestWaits::kTryMs);
        QVERIFY(f.stack->window.grabScreenshot(u"plan-detail-exams.png"_s));
        screen->contentView()->scrollToPage(0);
        QTRY_VERIFY_WITH_TIMEOUT(screen->selectedCourseVC(), TestWaits::kTryMs);
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 0);
        QVERIFY(!screen->examInfoVC());
    }

    // The cached detail shows first; a failed reply leaves it and the empty texts as they are.
    void cachedDetailSurvivesAFailure()
    {
        Detail f;
        // The cached detail is built from the same reply's plan object, so it matches what a
        // successful load stores.
        const auto cached = SXModel::fillObj<QDPlanInfo>(
            QJsonDocument::fromJson(kInfoReply).object().value(u"plan"_s));
        DiskCacheHelper::setObject(cached, u"QDPlanInfo_pl1"_s);
        // ret 1 makes the load fail, so planInfoLoaded carries false.
        f.server.setJson(kInfo, R"({"ret":1,"msg":"服务器忙"})");
        QDTrainDetailViewController *screen = f.open();
        QSignalSpy loaded(screen, &QDTrainDetailViewController::planInfoLoaded);
        // With a cached detail there is no indicator, and the two courses are on screen before the
        // reply.
        QVERIFY(!ProgressHUD::isShowing());
        QCOMPARE(screen->selectedCourseVC()->courses().size(), 2);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(screen->selectedCourseVC()->courses().size(), 2);
        // The name label is empty before and after the failed reply; the failure changes neither
        // the texts nor the cached tabs.
        QCOMPARE(screen->nameLabel()->text(), QString());
        QCOMPARE(screen->arrExam().size(), 1);
    }

    // Pay method 1 makes courseStatus true only at status 1. Status 4 gives an empty picture name
    // and false even with pay method 1.
    void statusPictureAndCourseStatus_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("payMethod");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("courseStatus");
        QTest::newRow("not activated")
            << qint64(1) << qint64(0) << u"train_status_unactivity"_s << false;
        QTest::newRow("not activated, course orders")
            << qint64(1) << qint64(1) << u"train_status_unactivity"_s << true;
        QTest::newRow("studying") << qint64(3) << qint64(0) << u"train_status_studing"_s << true;
        QTest::newRow("status 4 keeps the picture") << qint64(4) << qint64(1) << QString() << false;
        QTest::newRow("closed") << qint64(5) << qint64(0) << u"train_status_closed"_s << false;
    }
    void statusPictureAndCourseStatus()
    {
        QFETCH(qint64, status);
        QFETCH(qint64, payMethod);
        QFETCH(QString, picture);
        QFETCH(bool, courseStatus);
        Detail f;
        f.server.setJson(kInfo, kInfoReply);
        QDTrainDetailViewController *screen = f.open(plan(status, payMethod));
        QVERIFY(f.waitForInfo());
        QCOMPARE(screen->statusImageName(), picture);
        QCOMPARE(screen->courseStatus(), courseStatus);
    }

    // Credits only when assessed by credits (way 1); a passed plan has no second line.
    void missingText_data()
    {
        // The earned value goes to get_scores for way 1 and to get_hours otherwise, so the
        // "passed" row's 25 counts as hours.
        QTest::addColumn<qint64>("way");
        QTest::addColumn<double>("earned");
        QTest::addColumn<QString>("text");
        QTest::newRow("credits") << qint64(1) << 4.5 << u"需考核20学分,还需16学分"_s;
        // Way 2 counts hours: 20 − 17 = 3 hours still needed.
        QTest::newRow("way 2 counts hours") << qint64(2) << 17.0 << u"需考核20学时,还需3学时"_s;
        QTest::newRow("passed") << qint64(0) << 25.0 << u""_s;
    }
    void missingText()
    {
        QFETCH(qint64, way);
        QFETCH(double, earned);
        QFETCH(QString, text);
        auto p = plan();
        p->assess_way = way;
        p->get_scores = way == 1 ? earned : 0;
        p->get_hours = way == 1 ? 0 : earned;
        // missingText is static and takes only the plan, so no screen or server is needed.
        QCOMPARE(QDTrainDetailViewController::missingText(*p), text);
    }

    // The player's last position reaches the study store when the detail opens.
    void checkpointIsReplayed_data()
    {
        // Without a chapter id the checkpoint is not replayed, so the chapter's stored location
        // stays 0.
        QTest::addColumn<bool>("complete");
        QTest::addColumn<double>("stored");
        QTest::newRow("a checkpoint") << true << 130.0;
        QTest::newRow("no chapter: nothing") << false << 0.0;
    }
    void checkpointIsReplayed()
    {
        QFETCH(bool, complete);
        QFETCH(double, stored);
        Detail f;
        // The shared study store is reset here and at the end, so progress from one row cannot
        // satisfy or spoil another row or a later test.
        QDStudyManager::resetShared();
        f.server.setJson(kInfo, kInfoReply);
        // The checkpoint puts position 130 in course c1, chapter ch1 (or no chapter), with 600 as
        // its last argument.
        QVERIFY(PlayCheckpoint::write(130, u"c1"_s, complete ? u"ch1"_s : QString(), 600));
        f.open();
        const auto record
            = QDStudyManager::sharedInstance()->localStudyProgressForCourseId(u"c1"_s, u"ch1"_s);
        // The store is read right after open() without waiting for the reply, so the replay
        // happens while the detail opens.
        QCOMPARE(QDStudyManager::locationOf(record), float(stored));
        QVERIFY(PlayCheckpoint::read()); // replaying does not remove it
        QDStudyManager::resetShared();
    }
};

QTEST_MAIN(TestPlanDetail)
#include "tst_plandetail.moc"
