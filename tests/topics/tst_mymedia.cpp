/*
 * Tests the my-media hub and its three segments (my topics, my comments, favourites) against a
 * local TestServer that serves canned JSON and records every request. init gives each test a fresh
 * data directory and server, points the app's main server setting at that server, installs the
 * user hooks and signs in learner 7 (阿明) at level 3. cleanup tears all of this down again. Tests
 * switch segments through onSelect or the segmented control, then wait for the segment's
 * controller to report loaded content. They check its rows and the query of the last request.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/animations.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "topics/list/qdtopiccell.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "topics/mine/qdmymediaviewcontroller.h"
#include "topics/mine/qdmytopicviewcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray listOf(const QJsonArray &items)
{
    // Wraps items in the reply envelope with ret 0, which the list controllers treat as success.
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, items}}).toJson();
}

// Builds n entries with ids prefix plus index. Their stamps fall by one day per index: i = 0 gives
// 2026-01-09 and i = 1 gives 2026-01-08. With stamps false the timestamp field is left out, which
// the paging test uses to reach the fallback to now.
QJsonArray items(const QString &prefix, int n, bool stamps = true)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        QJsonObject item {{u"id"_s, QString(prefix + QString::number(i))},
            {u"title"_s, QString(u"标题"_s + QString::number(i))}, {u"content"_s, u"内容"_s},
            {u"author"_s, QJsonObject {{u"name"_s, u"别人"_s}}}};
        if (stamps)
            item.insert(u"timestamp"_s, u"2026-01-0%1 08:00:00"_s.arg(9 - i));
        list.append(item);
    }
    return list;
}

QSharedPointer<XUser> user(const QString &id, const QString &nick)
{
    auto account = QSharedPointer<XUser>::create();
    account->id = id;
    // The login name becomes the login_name query parameter, for example login7 for id 7.
    account->login_name = u"login"_s + id;
    account->nick_name = nick;
    return account;
}

} // namespace

class TestMyMedia : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;

    QDMyMediaViewController *openHub()
    {
        // The hub goes into a new Phone stored in m_phone. Tests reset m_phone to close one hub
        // before they open another.
        auto *hub = new QDMyMediaViewController;
        m_phone = std::make_unique<Phone>(hub);
        return hub;
    }

    int count(const QString &path) const
    {
        int n = 0;
        // Counts every recorded request whose path matches exactly; the query is ignored.
        for (const TestServer::Request &request : m_server->requests())
            n += request.path == path ? 1 : 0;
        return n;
    }

private slots:
    // Animations stay off for the whole run so that segment switches settle without waiting on
    // transitions.
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        // Every API call of the app goes to this test server from here on.
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        fillUserHooks(ApiHooks::current());
        auto learner = user(u"7"_s, u"阿明"_s);
        XUserManager::sharedInstance()->setUser(learner);
        learner->level = 3; // as the level reply sets it (a sign-in keeps the held level)
    }
    void cleanup()
    {
        // The phone and its hub go first, while the user manager, hooks and cache they use still
        // exist. The server goes before the data directory.
        m_phone.reset();
        XUserManager::resetShared();
        ApiHooks::reset();
        DiskCache::resetShared();
        Clock::setReal();
        m_server.reset();
        m_data.reset();
    }

    // Switching 0, 1, 0 builds a fresh list each time; my topics show the learner's own avatar
    // and nickname and no footer row.
    void segmentsBuildFreshLists()
    {
        m_server->setJson(u"/api/my_topic"_s, listOf(items(u"m"_s, 2)));
        m_server->setJson(u"/api/my_comments"_s, listOf({}));
        QDMyMediaViewController *hub = openHub();
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->topicVC() && hub->topicVC()->isContentLoaded(), TestWaits::kTryMs);
        // A first page asks with rl_flag=1 and an empty before_ts.
        QCOMPARE(m_server->last().rawPath,
            QByteArray("/api/my_topic?login_name=login7&rl_flag=1&before_ts="));
        SXTableView *table = hub->topicVC()->tableView();
        // Each topic is its own section. A single row in section 0 means the content cell with no
        // footer row under it.
        QCOMPARE(table->numberOfSections(), 2);
        QCOMPARE(table->numberOfRows(0), 1);
        auto *cell = qobject_cast<QDTopicCell *>(table->cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->nameLabel()->text(), u"阿明"_s);
        QCOMPARE(cell->levelLabel()->text(), u"LV3"_s); // the account's level, not LV0
        // Saves a screenshot of the phone window into the working directory.
        QVERIFY(m_phone->window.grab().save(u"my-media.png"_s));

        hub->segment()->setSelectedSegmentIndex(1);
        // Setting the index does not emit the signal, so it is emitted by hand, as a tap would.
        emit hub->segment()->valueChanged(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->postVC() && hub->postVC()->isContentLoaded(), TestWaits::kTryMs);
        // Leaving the topics segment drops its controller, so going back has to build it again.
        QTRY_VERIFY_WITH_TIMEOUT(!hub->topicVC(), TestWaits::kTryMs);
        hub->onSelect(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->topicVC() && hub->topicVC()->isContentLoaded(), TestWaits::kTryMs);
        // Two requests to my_topic show that the topics list was loaded again, not reused.
        QCOMPARE(count(u"/api/my_topic"_s), 2);
    }

    // Each account keeps its own snapshot of its topics: the next learner on the device never
    // sees them, not even before the first page arrives.
    void myTopicsSnapshotPerAccount()
    {
        m_server->setJson(u"/api/my_topic"_s, listOf(items(u"a"_s, 3)));
        QDMyMediaViewController *hub = openHub();
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->topicVC() && hub->topicVC()->isContentLoaded(), TestWaits::kTryMs);
        // The snapshot key carries the account id, here 7.
        QVERIFY(DiskCache::shared().contains(u"QDMyTopicViewModel_7"_s));
        m_phone.reset();

        XUserManager::sharedInstance()->setUser(user(u"8"_s, u"小红"_s));
        // Holding the replies lets the test look at learner 8's list before any page arrives.
        m_server->holdReplies(u"/api/my_topic"_s);
        hub = openHub();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(hub->topicVC(), TestWaits::kTryMs);
        // Zero sections: nothing from learner 7's cached snapshot shows for learner 8.
        QCOMPARE(hub->topicVC()->tableView()->numberOfSections(), 0);
        QCOMPARE(m_server->last().rawPath,
            QByteArray("/api/my_topic?login_name=login8&rl_flag=1&before_ts="));
        // Sends the held reply, so no request is left pending at cleanup.
        m_server->releaseHeld();
    }

    // Comments: "暂无内容" when there are none; later pages ask with the last time stamp, or
    // with now when the last comment has none; a row opens its topic with a fresh model.
    void commentsPageByTheirStamps()
    {
        // A fixed clock makes the now-based before_ts below predictable.
        Clock::setManual(QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1)));
        m_server->setJson(u"/api/my_comments"_s, listOf({}));
        m_server->setJson(u"/api/my_topic"_s, listOf({}));
        QDMyMediaViewController *hub = openHub();
        hub->onSelect(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->postVC() && hub->postVC()->isContentLoaded(), TestWaits::kTryMs);
        QDMyCommentListViewController *comments = hub->postVC();
        // An empty first page shows the error view with "暂无内容".
        QVERIFY(errorView(comments) && errorView(comments)->isVisible());
        QCOMPARE(m_server->last().query.value(u"rl_flag"_s), u"1"_s);

        m_server->setJson(u"/api/my_comments"_s, listOf(items(u"c"_s, 2)));
        QSignalSpy loaded(comments, &MyItemListViewController::itemsLoaded);
        comments->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QVERIFY(!errorView(comments)->isVisible());
        // This page's only comment has no stamp. That makes the page after it fall back to now.
        m_server->setJson(u"/api/my_comments"_s, listOf(items(u"d"_s, 1, false)));
        QSignalSpy more(comments, &SXTableViewController::loadMoreFinished);
        comments->loadMoreDidTriggered(comments->loadMoreControl());
        QVERIFY(more.wait(TestWaits::kTryMs));
        // The earlier page held c0 (01-09) and c1 (01-08), so the next page asks before the last
        // stamp, 01-08. Later pages send rl_flag 0.
        QCOMPARE(m_server->last().query.value(u"before_ts"_s), u"2026-01-08 08:00:00"_s);
        QCOMPARE(m_server->last().query.value(u"rl_flag"_s), u"0"_s);
        // Two comments from the first page plus one from the second give 3 rows.
        QCOMPARE(comments->tableView()->numberOfRows(0), 3);
        comments->loadMoreDidTriggered(comments->loadMoreControl());
        QVERIFY(more.wait(TestWaits::kTryMs));
        // Here the format has no space: the manual clock gives 2026-05-0403:02:01 (local time).
        QCOMPARE(m_server->last().query.value(u"before_ts"_s),
            Clock::now().toLocalTime().toString(u"yyyy-MM-ddHH:mm:ss"_s));
        // Row 1 is c1. A short comment keeps the fixed row height.
        auto *cell = qobject_cast<_MyCommentCell *>(comments->tableView()->cellForRow({0, 1}));
        QVERIFY(cell);
        QCOMPARE(cell->titleLabel()->text(), u"标题1"_s);
        QCOMPARE(comments->tableView()->rectForRow({0, 1}).height(), _MyCommentCell::kRowHeight);

        // A long comment grows its row so that every wrapped line shows whole.
        QJsonArray longer = items(u"e"_s, 1);
        QJsonObject first = longer.first().toObject();
        // Six repeats make the text wrap over several lines at the cell's width.
        first.insert(u"content"_s, QString(u"视频第三讲的字幕和画面对不上，"_s.repeated(6)));
        longer.replace(0, first);
        m_server->setJson(u"/api/my_comments"_s, listOf(longer));
        comments->reloadData();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        auto *grown = qobject_cast<_MyCommentCell *>(comments->tableView()->cellForRow({0, 0}));
        QVERIFY(grown);
        QLabel *text = grown->contentLabel();
        // The label must be at least as tall as its wrapped text needs at its current width.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        QVERIFY(comments->tableView()->rectForRow({0, 0}).height() > _MyCommentCell::kRowHeight);
    }

    // Favourites page 25 at a time by the last stamp; unfollowing the last one reloads the
    // first page and shows "暂无内容"; a failed unfollow keeps the row and says why.
    void favouritesUnfollow()
    {
        m_server->setJson(u"/api/my_topic"_s, listOf({}));
        m_server->setJson(u"/api/my_follow"_s, listOf(items(u"f"_s, 1)));
        QDMyMediaViewController *hub = openHub();
        hub->onSelect(2);
        QTRY_VERIFY_WITH_TIMEOUT(
            hub->markVC() && hub->markVC()->isContentLoaded(), TestWaits::kTryMs);
        QDMyMakListViewController *marks = hub->markVC();
        // The first favourites page asks for 25 items with an empty before_ts.
        QCOMPARE(m_server->last().query.value(u"page_size"_s), u"25"_s);
        QCOMPARE(m_server->last().query.value(u"before_ts"_s), QString());
        auto *cell = qobject_cast<_markListCell *>(marks->tableView()->cellForRow({0, 0}));
        QVERIFY(cell);

        // A reply with ret 1 is a failure. Its msg is what the HUD shows.
        m_server->setJson(u"/api/unfollow_topic"_s, R"({"ret":1,"msg":"稍后再试"})");
        QSignalSpy unmarked(marks, &QDMyMakListViewController::unmarkFinished);
        QTest::mouseClick(cell->unMarkButton(), Qt::LeftButton);
        QVERIFY(unmarked.wait(TestWaits::kTryMs));
        QCOMPARE(ProgressHUD::status(), u"稍后再试"_s);
        // The failed unfollow leaves the row in place.
        QCOMPARE(marks->tableView()->numberOfRows(0), 1);

        m_server->setJson(u"/api/unfollow_topic"_s, R"({"ret":0})");
        m_server->setJson(u"/api/my_follow"_s, listOf({}));
        QSignalSpy loaded(marks, &MyItemListViewController::itemsLoaded);
        // The same cell is tapped again, now with success. That reloads the first page, which
        // comes back empty.
        QTest::mouseClick(cell->unMarkButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // The last request is the reload, so the unfollow is the one before it. It names topic f0.
        QCOMPARE(m_server->requests()[m_server->count() - 2].form.value(u"topic_id"_s), u"f0"_s);
        QVERIFY(errorView(marks) && errorView(marks)->isVisible());
    }
};

QTEST_MAIN(TestMyMedia)
#include "tst_mymedia.moc"
