// The training plan list: day counts, row texts, the cached list shown first, and sections.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/waits.h"
#include "training/plans/nsdate_helper.h"
#include "training/plans/qdtrainviewcontroller.h"
#include "training/plans/trainitemcell.h"
#include "training/text/elidedlabel.h"
#include "training/trainingstyle.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The plan ends 10 days after the fixture's start, so with the clock held at the start its rows
// read "10天".
QSharedPointer<QDPlan> plan(const QString &id, qint64 status, qint64 assessWay = 1)
{
    auto p = QSharedPointer<QDPlan>::create();
    p->id = id;
    p->name = u"计划"_s + id;
    p->status = status;
    p->assess_way = assessWay;
    p->assess_value = 20;
    p->end_at = TrainingFixture::start().addDays(10);
    return p;
}

// A list reply with the plans given as (id, status).
QByteArray listReply(const QList<std::pair<const char *, int>> &plans)
{
    // Plans are joined with commas; an empty list gives {"ret":0,"list":[]}. Every plan has 25
    // credits against 20 required, so closed rows read "合格".
    QByteArray list;
    for (const auto &[id, status] : plans) {
        if (!list.isEmpty())
            list += ',';
        list += QByteArray(R"({"id":")") + id + R"(","name":"计划)" + id + R"(","status":)"
            + QByteArray::number(status) + R"(,"assess_way":1,"assess_value":20,"get_scores":25})";
    }
    return R"({"ret":0,"list":[)" + list + "]}";
}
} // namespace

class TestPlanList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void dayCounts_data()
    {
        // std::numeric_limits<qint64>::min() stands for an invalid QDateTime, which gives 0 and
        // "0".
        QTest::addColumn<qint64>("offsetSecs"); // from now; INT64_MIN: no date
        QTest::addColumn<qint64>("whole"); // truncated (detail, exam list)
        QTest::addColumn<QString>("rounded"); // "%.0f" (plan list rows)

        const qint64 h = 3600;
        // 36 h is 1.5 days: cut to whole days it is 1, and rounded by "%.0f" it is "2". Past the
        // start the same offset gives -1 and "-2".
        QTest::newRow("36 h ahead") << 36 * h << qint64(1) << u"2"_s;
        QTest::newRow("36 h past") << -36 * h << qint64(-1) << u"-2"_s;
        // −10 h is about −0.42 days. Cut to whole days it is 0, but "%.0f" keeps the sign of the
        // negative zero and prints "-0".
        QTest::newRow("10 h past") << -10 * h << qint64(0) << u"-0"_s;
        QTest::newRow("2.6 days ahead") << qint64(2.6 * 86400) << qint64(2) << u"3"_s;
        // "%.0f" rounds a tie to the even neighbour, so 2.5 prints "2" while 2.6 prints "3".
        QTest::newRow("2.5 days ahead: halves go to even")
            << qint64(2.5 * 86400) << qint64(2) << u"2"_s;
        QTest::newRow("0.3 days past") << qint64(-0.3 * 86400) << qint64(0) << u"-0"_s;
        QTest::newRow("1.5 days past") << qint64(-1.5 * 86400) << qint64(-1) << u"-2"_s;
        QTest::newRow("no date") << std::numeric_limits<qint64>::min() << qint64(0) << u"0"_s;
    }
    void dayCounts()
    {
        QFETCH(qint64, offsetSecs);
        QFETCH(qint64, whole);
        QFETCH(QString, rounded);
        // The clock is held at the fixture's start so "now" is known exactly. setReal at the end
        // returns it to real time for later tests.
        Clock::setManual(TrainingFixture::start());
        const QDateTime date = offsetSecs == std::numeric_limits<qint64>::min()
            ? QDateTime()
            : TrainingFixture::start().addSecs(offsetSecs);
        QCOMPARE(NSDateHelper::intervalDaySinceNow(date), whole);
        QCOMPARE(NSDateHelper::roundedDaysSinceNow(date), rounded);
        Clock::setReal();
    }

    // Any assessment way but 0 counts credits in the list's rows.
    void rowTexts_data()
    {
        // Way 0 reads hours; ways 1 and 2 both read credits. Current rows put days left and the
        // requirement on one line, three spaces apart, and closed rows use the colon form.
        QTest::addColumn<qint64>("assessWay");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("closed");
        QTest::newRow("hours") << qint64(0) << u"距离结束还有10天   考核学时20学时"_s
                               << u"考核学时:20学时"_s;
        QTest::newRow("credits") << qint64(1) << u"距离结束还有10天   考核学分20学分"_s
                                 << u"考核学分:20学分"_s;
        QTest::newRow("way 2 counts as credits")
            << qint64(2) << u"距离结束还有10天   考核学分20学分"_s << u"考核学分:20学分"_s;
    }
    void rowTexts()
    {
        QFETCH(qint64, assessWay);
        QFETCH(QString, current);
        QFETCH(QString, closed);
        Clock::setManual(TrainingFixture::start());
        const auto p = plan(u"1"_s, 2, assessWay);
        QCOMPARE(TrainItemCell::taskInfoText(*p), current);
        QCOMPARE(TrainHistoryItemCell::taskInfoText(*p), closed);
        Clock::setReal();
    }

    // The cached list shows before the request; a failed request leaves it in place.
    void cachedListShowsFirstAndSurvivesAFailure()
    {
        TrainingFixture f;
        // Statuses 2 and 4 go to the current section and 5 to the history section, giving two rows
        // and one row.
        DiskCacheHelper::setObjects(
            QList {plan(u"a"_s, 2), plan(u"b"_s, 5), plan(u"c"_s, 4)}, u"kTrainCacheName"_s);
        f.server.setJson(u"/api/plan_list"_s, R"({"ret":1,"msg":"服务器忙"})");

        auto *screen = new QDTrainViewController;
        PhoneStack stack(screen);
        QSignalSpy loaded(screen, &QDTrainViewController::plansLoaded);
        // The sections come from the cache as soon as the screen is built, and no request has
        // reached the server yet.
        QCOMPARE(screen->tableView()->numberOfSections(), 2);
        QCOMPARE(screen->tableView()->numberOfRows(0), 2); // status 4 is current
        QCOMPARE(f.server.count(), 0);
        QVERIFY(!ProgressHUD::isShowing());

        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(loaded.first().first().toBool(), false);
        // The request names the login of the fixture's signed-in internal account.
        QCOMPARE(f.server.last().query.value(u"login_name"_s), u"train01"_s);
        QCOMPARE(screen->tableView()->numberOfRows(0), 2);
        QCOMPARE(screen->tableView()->numberOfRows(1), 1);
        QVERIFY(!ProgressHUD::isShowing());
        // The refresh control stops after a failure too, and no error view covers the cached rows.
        QVERIFY(!screen->refreshView()->isRefreshing()); // a failed load ends the refresh too
        QVERIFY(!errorView(screen) || !errorView(screen)->isVisible());
        QCOMPARE(f.analytics->calls.first(), u"begin:培训任务列表"_s);
    }

    // Without a cache the indicator shows until the reply, which is cached and split.
    void replyIsSplitIntoSections()
    {
        // Statuses 2 and 1 are current and both 5s are closed. The current section keeps reply
        // order, so p3 comes after p1.
        TrainingFixture f;
        f.server.setJson(
            u"/api/plan_list"_s, listReply({{"p1", 2}, {"p2", 5}, {"p3", 1}, {"p4", 5}}));
        auto *screen = new QDTrainViewController;
        PhoneStack stack(screen);
        QSignalSpy loaded(screen, &QDTrainViewController::plansLoaded);
        QVERIFY(ProgressHUD::isShowing());
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!ProgressHUD::isShowing());

        QCOMPARE(screen->tableView()->numberOfSections(), 2);
        QCOMPARE(screen->titleForHeader(0), u" 正在进行的培训任务"_s);
        QCOMPARE(screen->titleForHeader(1), u" 历史培训任务"_s);
        QCOMPARE(screen->ongoing().size(), 2);
        QCOMPARE(screen->ongoing().at(1)->id, u"p3"_s);
        // Current rows are 62 points high.
        QCOMPARE(screen->tableView()->rectForRow({0, 0}).height(), 62.0);

        auto *current = qobject_cast<TrainItemCell *>(screen->tableView()->cellForRow({0, 0}));
        QVERIFY(current);
        QCOMPARE(current->nameLabel()->text(), u"计划p1"_s);
        QCOMPARE(current->stripeColor(), TrainingStyle::planStripeColor());
        auto *closed
            = qobject_cast<TrainHistoryItemCell *>(screen->tableView()->cellForRow({1, 0}));
        QVERIFY(closed);
        QCOMPARE(closed->statusLabel()->text(), u"合格"_s); // 25 credits of 20
        QCOMPARE(closed->statusColor(), TrainingStyle::passedColor());

        const auto cached = DiskCacheHelper::objectsForKey<QDPlan>(u"kTrainCacheName"_s);
        QVERIFY(cached);
        // All four plans are cached, the closed ones included, not only the current ones.
        QCOMPARE(cached->size(), 4);
        // The refresh control folds away before the picture is taken.
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->tableView()->contentInset().top(), 0.0, TestWaits::kTryMs);
        // The screenshot is taken only once the content inset is back to 0, so the refresh control
        // is not in the picture.
        QVERIFY(stack.window.grabScreenshot(u"training-plan-list.png"_s));
    }

    // An empty reply gives no sections and shows the "暂无内容" placeholder. Header 0 then still reads
    // as history, the same as when only closed plans exist.
    void sectionsByContent_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("empty") << listReply({}) << 0 << u" 历史培训任务"_s << true;
        QTest::newRow("only closed")
            << listReply({{"p1", 5}, {"p2", 5}}) << 1 << u" 历史培训任务"_s << false;
        QTest::newRow("only current")
            << listReply({{"p1", 3}}) << 1 << u" 正在进行的培训任务"_s << false;
    }
    void sectionsByContent()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, sections);
        QFETCH(QString, firstTitle);
        QFETCH(bool, placeholder);
        TrainingFixture f;
        f.server.setJson(u"/api/plan_list"_s, reply);
        auto *screen = new QDTrainViewController;
        PhoneStack stack(screen);
        QSignalSpy loaded(screen, &QDTrainViewController::plansLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(screen->tableView()->numberOfSections(), sections);
        QCOMPARE(screen->titleForHeader(0), firstTitle);
        // The error view is expected to be visible only for the empty reply. For the other rows, a
        // missing view or a hidden one both pass.
        QCOMPARE(errorView(screen) && errorView(screen)->isVisible(), placeholder);
        if (placeholder)
            QCOMPARE(errorView(screen)->msg(), u"暂无内容"_s);
    }
};

QTEST_MAIN(TestPlanList)
#include "tst_planlist.moc"
