/*
 * Tests the micro-course comment list and recommendation list screens against a local test server.
 * Each test serves canned JSON for an endpoint, shows a controller in a Phone, waits for its
 * loaded signal, and then checks cells, the error view, analytics calls and the requests sent.
 * init points the main server setting at the server, registers the screens, installs fake
 * analytics and a login source whose answers the test controls. cleanup takes these down again and
 * cancels any action sheet still open.
 */
#include "kit/list/sxtableview.h"
#include "learning/microcourse/microcoursecommentcell.h"
#include "learning/microcourse/microcourserecommendcell.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocourserecommendviewcontroller.h"
#include "learning/microcourse/registermicrocoursescreens.h"
#include "microcoursetestsupport.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "shell/widgets/xbutton.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace microcoursetest;

// Registered under the report screen's name so a push for that name opens this class. Both
// properties are declared MEMBER, so they can be set by name through the property system, and the
// tests read them back after the push.
class FakeReportScreen final : public QDViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contentType MEMBER contentType)
    Q_PROPERTY(QString contentId MEMBER contentId)
public:
    // Stays 0 unless the push sets it, so the check for 3 shows the comment list really passed a
    // type.
    quint64 contentType = 0;
    QString contentId;
};

// Records the micro-course a recommendation list hands on.
class RecommendationPick final : public QObject, public QDMicroCourseRecommendDeleagte
{
    Q_OBJECT
public:
    // Appends every course handed on, in call order, so a test can check both how many taps got
    // through and which course each one carried.
    void MCRrcommendDidSelect(const QSharedPointer<MicroCourseListModel> &course) override
    {
        picked << course;
    }
    QList<QSharedPointer<MicroCourseListModel>> picked;
};

class TestMicroCourseComments final : public QObject
{
    Q_OBJECT
private slots:
    // With animations off, visibility and geometry change at once, so checks need no waiting.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        // The data directory and server must exist before the settings write below, which stores
        // the server's address.
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        // Every request the screens make goes to the test server, which records each one for the
        // query and form checks.
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // Screens are registered fresh for each test because cleanup clears the registry.
        registerMicroCourseScreens();
        ScreenRegistry::registerScreen<FakeReportScreen>(u"QDReportViewController"_s);
        // Ownership passes to Services; the raw pointer stays valid until Services::reset in
        // cleanup.
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        // Each login check bumps m_gateAsked and answers with m_signedIn, so a test can flip
        // sign-in mid-test and count how often the gate was asked.
        LoginAlert::setIsLoginSource([this] {
            ++m_gateAsked;
            return m_signedIn;
        });
        // Counters start over for each test.
        m_gateAsked = 0;
        m_signedIn = true;
    }
    void cleanup()
    {
        // The phone, and the controllers it shows, go first, while services and the server they
        // use still exist.
        m_phone.reset();
        // Cancels sheets one at a time until none is current, so a sheet left open cannot leak
        // into the next test.
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        // Clears the source so the lambda, which captures this, is not called after the test ends.
        LoginAlert::setIsLoginSource({});
        ScreenRegistry::clear();
        Services::reset();
        m_server.reset();
        m_data.reset();
    }

    // Rows of 108 points with the writer, time and text as plain text; "N赞", or "赞" without
    // likes; a micro-course without comments invites the first one.
    void commentsShowAndInvite()
    {
        // The checks below expect row 0 unliked with 3 likes and row 1 liked.
        m_server->setJson(u"/api/weike_comment_list"_s, comments(2, {1}, 3));
        QDMicroCourseCommentViewController *list = openComments();
        // The id set in openComments goes out as the course_id query.
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w301"_s);
        QCOMPARE(m_analytics->calls.first(), u"begin:微课评论列表"_s);
        auto *first
            = qobject_cast<_QDMicroCourseCommentCell *>(list->tableView()->cellForRow({0, 0}));
        auto *second
            = qobject_cast<_QDMicroCourseCommentCell *>(list->tableView()->cellForRow({0, 1}));
        QVERIFY(first && second);
        QCOMPARE(first->height(), 108);
        QCOMPARE(first->nameLabel()->text(), u"学员0"_s);
        // The tags come back literally because the label uses plain text, so comment text is never
        // rendered as markup.
        QCOMPARE(first->contentLabel()->text(), u"<i>评论0</i>"_s);
        QCOMPARE(first->contentLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(first->timeLable()->text(), u"2026-01-01"_s);
        QCOMPARE(first->upButton()->text(), u"3赞"_s);
        QVERIFY(!first->upButton()->isSelected());
        QVERIFY(second->upButton()->isSelected());
        QCOMPARE(_QDMicroCourseCommentCell::upTitle(0), u"赞"_s);
        // Saves a screenshot of the list to the working directory.
        QVERIFY(m_phone->window.grab().save(u"microcourse-comments.png"_s));

        m_server->setJson(u"/api/weike_comment_list"_s, comments(0));
        // The spy is made before reloadData so a quick reply cannot emit before it listens.
        QSignalSpy loaded(list, &QDMicroCourseCommentViewController::commentsLoaded);
        list->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(errorView(list)->isVisible());
        QCOMPARE(errorView(list)->msg(), u"来都来了，不如抢个沙发吧!"_s);
    }

    // A failure stops the spinner and says why; rows already shown stay.
    void aFailedLoadSaysWhy()
    {
        // A nonzero ret makes its msg the text of the error view.
        m_server->setJson(u"/api/weike_comment_list"_s, R"({"ret":1,"msg":"评论服务不可用"})");
        QDMicroCourseCommentViewController *list = openComments();
        QVERIFY(!list->refreshView()->isRefreshing());
        QCOMPARE(errorView(list)->msg(), u"评论服务不可用"_s);

        m_server->setJson(u"/api/weike_comment_list"_s, comments(2));
        QSignalSpy loaded(list, &QDMicroCourseCommentViewController::commentsLoaded);
        list->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // A failure after a good load keeps the two rows and leaves the error view hidden.
        m_server->setJson(u"/api/weike_comment_list"_s, R"({"ret":1,"msg":"评论服务不可用"})");
        list->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(list->tableView()->numberOfRows(0), 2);
        QVERIFY(!errorView(list)->isVisible());
        QVERIFY(!list->refreshView()->isRefreshing());
    }

    // Liking: a liked comment does nothing, not even the gate; a guest gets the gate; otherwise
    // one like of type 3 that raises the count.
    void likingAComment()
    {
        m_server->setJson(u"/api/weike_comment_list"_s, comments(2, {0}, 0));
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        QDMicroCourseCommentViewController *list = openComments();
        // Looks the cell up again on every call so it always gets the cell currently shown for
        // that row.
        auto up = [list](int row) {
            return qobject_cast<_QDMicroCourseCommentCell *>(
                list->tableView()->cellForRow({0, row}))
                ->upButton();
        };
        // Request count before the taps, to prove the guest taps send nothing.
        const int asked = m_server->count();
        m_signedIn = false;
        // Row 0 is already liked, so a tap asks no gate and opens no sheet.
        up(0)->click();
        QCOMPARE(m_gateAsked, 0);
        QVERIFY(!ActionSheet::current());
        // A guest tapping an unliked row is asked once and shown a sheet; cancelling it sends no
        // vote.
        up(1)->click();
        QCOMPARE(m_gateAsked, 1);
        QVERIFY(ActionSheet::current());
        ActionSheet::current()->pressButton(ActionSheet::current()->cancelButtonIndex());
        QCOMPARE(m_server->count(), asked);

        m_signedIn = true;
        QSignalSpy liked(list, &QDMicroCourseCommentViewController::likeFinished);
        // Signed in: one add_vote of type 3 for comment m1, and the count goes from 0 to 1.
        up(1)->click();
        QVERIFY(liked.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().form.value(u"type"_s), u"3"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"m1"_s);
        QCOMPARE(up(1)->text(), u"1赞"_s);
        QVERIFY(up(1)->isSelected());
    }

    // A row that showed a liked comment, reused for one that is not, shows it unliked.
    void reusedRowsShowTheirOwnComment()
    {
        // 15 comments, the first seven liked, so the first screen shows only liked rows.
        m_server->setJson(u"/api/weike_comment_list"_s, comments(15, {0, 1, 2, 3, 4, 5, 6}, 2));
        QDMicroCourseCommentViewController *list = openComments();
        TableView *table = list->tableView();
        // Cells created for the first screen; scrolling may add at most two more.
        const int made = table->createdCellCount();
        for (TableViewCell *cell : table->visibleCells())
            QVERIFY(qobject_cast<_QDMicroCourseCommentCell *>(cell)->upButton()->isSelected());
        table->scrollToRow({0, 14}, TableView::ScrollPosition::Bottom);
        QVERIFY(
            table->createdCellCount() <= made + 2); // the rows below reuse the liked rows' cells
        for (TableViewCell *cell : table->visibleCells()) {
            auto *row = qobject_cast<_QDMicroCourseCommentCell *>(cell);
            QVERIFY(!row->upButton()->isSelected());
            // Each visible row's text matches its own index, so a reused cell gets new content as
            // well as its like state.
            QCOMPARE(row->contentLabel()->text(),
                u"<i>评论%1</i>"_s.arg(table->indexPathForCell(row)->row));
        }
    }

    // The more button opens the report screen for the comment, type 3, and tells the page.
    void reportingAComment()
    {
        m_server->setJson(u"/api/weike_comment_list"_s, comments(3));
        QDMicroCourseCommentViewController *list = openComments();
        auto *row
            = qobject_cast<_QDMicroCourseCommentCell *>(list->tableView()->cellForRow({0, 2}));
        // Row 2 belongs to comment m2, which the report screen must receive with type 3.
        row->moreButton()->click();
        auto *report = qobject_cast<FakeReportScreen *>(m_phone->nav->topViewController());
        QVERIFY(report);
        QCOMPARE(report->contentType, 3u);
        QCOMPARE(report->contentId, u"m2"_s);
        // The list records that it pushed a screen.
        QVERIFY(list->pushStatus());
    }

    // Recommendations: their texts, "暂无内容" without any, the error text on a failure, and a
    // tap hands the page a micro-course built from the row, without a description.
    void recommendationsShowAndHandOn()
    {
        m_server->setJson(u"/api/recommend_weike_list"_s, microcoursetest::recommendations(2));
        RecommendationPick pick;
        auto *list = new QDMicroCourseRecommendViewController;
        list->setFID(u"w301"_s);
        list->setDelegate(&pick);
        // The spy is made before the Phone, whose showing of the list starts the load.
        QSignalSpy loaded(list, &QDMicroCourseRecommendViewController::recommendationsLoaded);
        m_phone = std::make_unique<Phone>(list);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w301"_s);
        QCOMPARE(m_analytics->calls.first(), u"begin:猜你喜欢列表"_s);
        auto *row
            = qobject_cast<_QDMicroCourseRecommendCell *>(list->tableView()->cellForRow({0, 1}));
        QVERIFY(row);
        QCOMPARE(row->tagLabel()->text(), u"标签：管理"_s);
        QCOMPARE(row->playTimeLabel()->text(), u"41次播放"_s);
        // A click inside row 1 hands on course r1 with its video URL and an empty description.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(pick.picked.size(), 1);
        QCOMPARE(pick.picked.first()->id, u"r1"_s);
        QCOMPARE(pick.picked.first()->video_url, u"http://v/r1.mp4"_s);
        QVERIFY(pick.picked.first()->desc.isEmpty());

        // Each pass pushes a fresh list without animation: an empty reply must show the no-content
        // text, and a failure must show the server's msg.
        for (const auto &[reply, text] :
            {std::pair {microcoursetest::recommendations(0), u"暂无内容"_s},
                std::pair {QByteArray(R"({"ret":2,"msg":"推荐暂不可用"})"), u"推荐暂不可用"_s}}) {
            m_server->setJson(u"/api/recommend_weike_list"_s, reply);
            auto *other = new QDMicroCourseRecommendViewController;
            QSignalSpy otherLoaded(
                other, &QDMicroCourseRecommendViewController::recommendationsLoaded);
            m_phone->nav->pushViewController(other, false);
            QVERIFY(otherLoaded.wait(TestWaits::kTryMs));
            QCOMPARE(errorView(other)->msg(), text);
            QVERIFY(!other->refreshView()->isRefreshing());
        }
    }

private:
    // Opens the comment list for course w301 and returns once its first load has finished.
    QDMicroCourseCommentViewController *openComments()
    {
        auto course = QSharedPointer<MicroCourseListModel>::create();
        course->id = u"w301"_s;
        auto *list = new QDMicroCourseCommentViewController;
        list->setCourse(course);
        QSignalSpy loaded(list, &QDMicroCourseCommentViewController::commentsLoaded);
        m_phone = std::make_unique<Phone>(list);
        // QVERIFY returns from the function it is in, so it sits in a void lambda; on timeout only
        // the lambda returns and the list is still handed back.
        [&] { QVERIFY(loaded.wait(TestWaits::kTryMs)); }();
        return list;
    }

    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Not owned; Services owns it.
    FakeAnalyticsClient *m_analytics = nullptr;
    bool m_signedIn = true;
    int m_gateAsked = 0;
};

// Builds a main function that runs every private slot as a test.
QTEST_MAIN(TestMicroCourseComments)
#include "tst_microcoursecomments.moc"
