/*
 * Tests the micro-course channel grid and the per-channel list against a local test server. It
 * covers tile layout, plain-text names, the touch tint, opening the list and detail screens, error
 * and empty views, reloading when the list reappears or is pulled, and liking with its login gate.
 * Each test gets a fresh data directory and a test server whose base URL is stored as the main
 * server setting. It also gets fake analytics and a login check that reads m_signedIn. The detail
 * screen name is registered to FakeMicroCourseDetail, so tapping a row pushes that class. Cleanup
 * first cancels any open action sheets, then tears down the phone before the registry, services,
 * clock and server.
 */
#include "kit/list/sxtableview.h"
#include "learning/microcourse/microcoursecell.h"
#include "learning/microcourse/microcoursechannelscollectionviewcell.h"
#include "learning/microcourse/qdmicrocoursechannelsviewcontroller.h"
#include "learning/microcourse/qdmicrocourseviewcontroller.h"
#include "microcoursetestsupport.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/refreshcontrol.h"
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

// Registered under the detail screen's name. Its course property, settable by name through the
// property system, lets the test see which course a tapped row handed over.
class FakeMicroCourseDetail final : public QDViewController
{
    Q_OBJECT
    Q_PROPERTY(QSharedPointer<MicroCourseListModel> course MEMBER course)
public:
    QSharedPointer<MicroCourseListModel> course;
};

class TestMicroCourseChannels final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        ScreenRegistry::registerScreen<FakeMicroCourseDetail>(
            u"QDMicroCourseDetailViewController"_s);
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
        // The lambda reads m_signedIn at each call, so a test can switch between guest and learner
        // partway through.
        LoginAlert::setIsLoginSource([this] { return m_signedIn; });
    }
    void cleanup()
    {
        // Cancelling dismisses the current sheet. The loop repeats until none is left, so no sheet
        // carries over into the next test.
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        m_phone.reset();
        LoginAlert::setIsLoginSource({});
        ScreenRegistry::clear();
        Services::reset();
        // Undoes the manual clock set in channelsOpenTheirList, so later tests run on real time.
        Clock::setReal();
        m_server.reset();
        m_data.reset();
    }

    // Two square tiles to a line with the channels' names; a touch tints the tile until 0.1 s
    // after it ends, and a tile opens its channel's list.
    void channelsOpenTheirList()
    {
        // With a manual clock, the 0.1 s tint delay passes only through Clock::advance.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'000));
        m_server->setJson(u"/api/weike_channels"_s,
            R"({"ret":0,"channels":[{"id":"c1","name":"安全生产"},{"id":"c2","name":"<b>管理</b>"},
                {"id":"c3","name":"服务"}]})");
        auto *channels = new QDMicroCourseChannelsViewController;
        Phone phone(channels);
        QSignalSpy loaded(channels, &QDMicroCourseChannelsViewController::channelsLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(m_analytics->calls.first(), u"begin:微课频道"_s);
        CollectionView *grid = channels->channelsCollectionView();
        QCOMPARE(grid->numberOfItems(0), 3);
        auto *second
            = qobject_cast<MicroCourseChannelsCollectionViewCell *>(grid->cellForItem({0, 1}));
        QVERIFY(second);
        // Tiles are square and half the viewport wide. With a 320-wide viewport, item 1 sits at
        // (160, 0, 160, 160) and item 2 wraps to y = 160.
        const qreal half = grid->viewport()->width() / 2.0;
        QCOMPARE(grid->rectForItem({0, 1}), QRectF(half, 0, half, half));
        QCOMPARE(grid->rectForItem({0, 2}).top(), half);
        QCOMPARE(second->channelTitleLabel()->text(), u"<b>管理</b>"_s);
        // The raw "<b>管理</b>" is kept and shown as plain text, so the markup is never rendered.
        QCOMPARE(second->channelTitleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(phone.window.grab().save(u"microcourse-channels.png"_s));

        const QPoint centre = grid->viewportPoint(grid->rectForItem({0, 1}).center()).toPoint();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre);
        second = qobject_cast<MicroCourseChannelsCollectionViewCell *>(grid->cellForItem({0, 1}));
        // While pressed, the tile is tinted 0x99eeeeee.
        QCOMPARE(second->backgroundColor(), QColor::fromRgba(0x99eeeeee));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre);
        auto *list = qobject_cast<QDMicroCourseViewController *>(phone.nav->topViewController());
        QVERIFY(list);
        QCOMPARE(list->course_id(), u"c2"_s);
        QCOMPARE(list->ChannleName(), u"<b>管理</b>"_s);
        // Releasing opens the list, but the tint stays until 100 ms have passed on the manual
        // clock, then turns white.
        QCOMPARE(second->backgroundColor(), QColor::fromRgba(0x99eeeeee));
        Clock::advance(std::chrono::milliseconds(100));
        QCOMPARE(second->backgroundColor(), QColor(Qt::white));
    }

    // A failed request says why instead of leaving an empty page without a word.
    void aFailedChannelRequestSaysWhy()
    {
        // A reply with a non-zero ret must show its msg in the error view.
        m_server->setJson(u"/api/weike_channels"_s, R"({"ret":1,"msg":"服务器维护中"})");
        auto *channels = new QDMicroCourseChannelsViewController;
        Phone phone(channels);
        QSignalSpy loaded(channels, &QDMicroCourseChannelsViewController::channelsLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(errorView(channels) && errorView(channels)->isVisible());
        QCOMPARE(errorView(channels)->msg(), u"服务器维护中"_s);
    }

    // Three micro-courses make three rows of two thirds of the width and the closing row; the
    // list asks again each time it comes on screen and at every pull, and a row opens its page.
    void theChannelListReloadsAndOpensAPage()
    {
        m_server->setJson(u"/api/weike_list"_s, microCourses(3));
        QDMicroCourseViewController *list = openList();
        // The first load sends the channel id from setCourse_id and an empty before_ts.
        QCOMPARE(m_server->last().query.value(u"channel_id"_s), u"c1"_s);
        QCOMPARE(m_server->last().query.value(u"before_ts"_s), QString());
        QCOMPARE(m_analytics->calls.first(), u"begin:安全生产微课列表"_s);
        TableView *table = list->tableView();
        // Three courses plus the closing row give four rows. A course row is two thirds of the
        // viewport width high, and the closing row is 40 high.
        QCOMPARE(table->numberOfRows(0), 4);
        QCOMPARE(table->rectForRow({0, 0}).height(), table->viewport()->width() * 2.0 / 3.0);
        QCOMPARE(table->rectForRow({0, 3}).height(), 40.0);
        auto *row = qobject_cast<_MicroCourseCell *>(table->cellForRow({0, 1}));
        QVERIFY(row);
        QCOMPARE(row->nameLabel()->text(), u"<b>微课1</b>"_s);
        QCOMPARE(row->nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(row->courseNameLabel()->text(), u"安全"_s);
        QCOMPARE(row->payCountLabel()->text(), u"播放13次"_s);
        QCOMPARE(row->likeButton()->text(), u"3"_s);
        QVERIFY(m_phone->window.grab().save(u"microcourse-list.png"_s));

        QSignalSpy loaded(list, &QDMicroCourseViewController::listLoaded);
        // Emitting refreshStarted stands for a pull. After the reload the refresh control must
        // stop spinning.
        emit list->refreshView()->refreshStarted();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!list->refreshView()->isRefreshing());

        // Row 1 holds course w1, so the detail screen must receive that course.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 40));
        auto *detail = qobject_cast<FakeMicroCourseDetail *>(m_phone->nav->topViewController());
        QVERIFY(detail);
        QVERIFY(detail->course);
        QCOMPARE(detail->course->id, u"w1"_s);
        const int asked = m_server->count();
        // Popping the detail makes the list appear again, which must send exactly one more
        // request.
        m_phone->nav->popViewController(false);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->count(), asked + 1);
    }

    // No micro-courses: the placeholder "暂无内容". A failure says why and keeps the rows shown.
    void emptyAndFailedLists()
    {
        m_server->setJson(u"/api/weike_list"_s, microCourses(0));
        QDMicroCourseViewController *list = openList();
        // Zero courses leave the table with no sections and show the "暂无内容" placeholder.
        QCOMPARE(list->tableView()->numberOfSections(), 0);
        QCOMPARE(errorView(list)->msg(), u"暂无内容"_s);
        QVERIFY(errorView(list)->isVisible());

        m_server->setJson(u"/api/weike_list"_s, microCourses(2));
        QSignalSpy loaded(list, &QDMicroCourseViewController::listLoaded);
        list->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!errorView(list)->isVisible());

        // The failed reload reports false through listLoaded. It keeps the two earlier courses
        // plus the closing row (3 rows) and leaves the error view hidden.
        m_server->setJson(u"/api/weike_list"_s, R"({"ret":1,"msg":"网络不给力"})");
        list->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(loaded.last().first().toBool(), false);
        QCOMPARE(list->tableView()->numberOfRows(0), 3);
        QVERIFY(!errorView(list)->isVisible());

        // A new list that never loaded rows shows the server's failure msg instead, because the
        // server still answers with the failure.
        auto *emptyList = new QDMicroCourseViewController;
        emptyList->setCourse_id(u"c9"_s);
        QSignalSpy failed(emptyList, &QDMicroCourseViewController::listLoaded);
        m_phone->nav->pushViewController(emptyList, false);
        QVERIFY(failed.wait(TestWaits::kTryMs));
        QCOMPARE(errorView(emptyList)->msg(), u"网络不给力"_s);
    }

    // The like button: the login gate for a guest, nothing for a liked micro-course, otherwise
    // one like of type 4 that raises the count.
    void likingAMicroCourse()
    {
        m_server->setJson(u"/api/weike_list"_s, microCourses(2, true));
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        QDMicroCourseViewController *list = openList();
        TableView *table = list->tableView();
        // Fetches the cell again on each call rather than holding a cell pointer.
        auto likeButton = [table](int row) {
            return qobject_cast<_MicroCourseCell *>(table->cellForRow({0, row}))->likeButton();
        };
        const int asked = m_server->count();
        // As a guest, tapping like shows the login action sheet, which is cancelled. Signed in,
        // tapping the already liked row 0 sends no request.
        m_signedIn = false;
        likeButton(1)->click();
        QVERIFY(ActionSheet::current());
        ActionSheet::current()->pressButton(ActionSheet::current()->cancelButtonIndex());
        m_signedIn = true;
        likeButton(0)->click();
        QCOMPARE(m_server->count(), asked);

        QSignalSpy liked(list, &QDMicroCourseViewController::likeFinished);
        likeButton(1)->click();
        QVERIFY(liked.wait(TestWaits::kTryMs));
        // The like goes out with type 4 and the course id. The count rises from 3 to 4 and the
        // button shows as selected.
        QCOMPARE(m_server->last().form.value(u"type"_s), u"4"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"w1"_s);
        QCOMPARE(likeButton(1)->text(), u"4"_s);
        QVERIFY(likeButton(1)->isSelected());
    }

private:
    QDMicroCourseViewController *openList()
    {
        auto *list = new QDMicroCourseViewController;
        list->setCourse_id(u"c1"_s);
        list->setChannleName(u"安全生产"_s);
        QSignalSpy loaded(list, &QDMicroCourseViewController::listLoaded);
        m_phone = std::make_unique<Phone>(list);
        // QVERIFY returns from the function it appears in. Since openList returns a value, the
        // check runs inside a lambda that returns void.
        [&] { QVERIFY(loaded.wait(TestWaits::kTryMs)); }();
        return list;
    }

    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    FakeAnalyticsClient *m_analytics = nullptr;
    bool m_signedIn = true;
};

QTEST_MAIN(TestMicroCourseChannels)
#include "tst_microcoursechannels.moc"
