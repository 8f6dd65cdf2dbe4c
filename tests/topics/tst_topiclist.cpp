/*
 * Exercises the topic board list: the first page and its disk snapshot, load-more cursors, a
 * refresh cancelling a load-more, incremental row insertion, likes, replies and sharing. Each test
 * serves canned topic_list pages built by page(), opens the board through openList, and reads back
 * the table, the model and the server's request log. init installs a FakeShareClient through
 * Services and a login source backed by m_signedIn. cleanup closes any action sheet, then tears
 * down the phone, both hooks, the shared disk cache, the server and the data directory, in that
 * order.
 */
#include "kit/list/sxtableview.h"
#include "kit/list/sxtableviewdatasource.h"
#include "platform/core/appdirs.h"
#include "platform/core/notificationcenter.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/animations.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/reply/xreplyview.h"
#include "shell/share/shareviewmenu.h"
#include "shell/widgets/qdbutton.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "support/webtesting.h"
#include "topics/list/qdtopicfootercell.h"
#include "topics/list/qdtopicviewcontroler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A page of topics "<prefix>0".."<prefix>n-1", time stamps counting down from `firstStamp`.
QByteArray page(const QString &prefix, int n, int firstStamp = 100, const QJsonArray &pictures = {})
{
    // Topic i gets id prefix+i, timestamp firstStamp - i, i comments, 10 + i reads and no votes.
    // For example, page("a", 3) has stamps 100, 99 and 98, so the cursor after it is "98".
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        list.append(QJsonObject {{u"id"_s, QString(prefix + QString::number(i))},
            {u"title"_s, QString(u"话题 "_s + prefix + QString::number(i))},
            {u"content"_s, u"内容"_s}, {u"timestamp"_s, QString::number(firstStamp - i)},
            {u"comments"_s, i}, {u"votes"_s, 0}, {u"reads"_s, 10 + i},
            {u"image_urls"_s, pictures}});
    }
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, list}}).toJson();
}

// Id "42" must appear as the channel_id query, and the name becomes the board's title.
QSharedPointer<QDCommonChannel> channel42()
{
    auto channel = QSharedPointer<QDCommonChannel>::create();
    channel->id = u"42"_s;
    channel->name = u"安全生产"_s;
    return channel;
}

// The board, counting the row heights the table asks it for.
class CountingBoard final : public QDTopicViewControler
{
public:
    int heightsAsked = 0;
    // Counts each row-height request, so a test can see how many rows the table measured.
    qreal heightForRow(TableView *table, const IndexPath &path) override
    {
        ++heightsAsked;
        return QDTopicViewControler::heightForRow(table, path);
    }
};

} // namespace

class TestTopicList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    // Services owns the client after setShare. This raw pointer only reads the recorded shares,
    // and it is invalid after Services::reset.
    FakeShareClient *m_share = nullptr;
    // Read by the login source installed in init; a test sets it false to act as a guest.
    bool m_signedIn = true;

    QDTopicViewControler *openList()
    {
        auto *list = new QDTopicViewControler;
        list->setCommonChannel(channel42());
        // The spy exists before the Phone is built, so a topicsLoaded emitted during construction
        // is not missed. The wait happens only if none came yet, and its result is left for the
        // test to check.
        QSignalSpy loaded(list, &QDTopicViewControler::topicsLoaded);
        m_phone = std::make_unique<Phone>(list);
        if (loaded.isEmpty())
            loaded.wait(TestWaits::kTryMs);
        return list;
    }

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        m_share = new FakeShareClient;
        Services::setShare(std::unique_ptr<ShareClient>(m_share));
        m_signedIn = true;
        LoginAlert::setIsLoginSource([this] { return m_signedIn; });
    }
    void cleanup()
    {
        // Cancels sheets until none is current, so no sheet outlives the phone it was shown on.
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        m_phone.reset();
        // These are static hooks; clearing them keeps one test's fakes out of the next.
        LoginAlert::setIsLoginSource({});
        Services::reset();
        DiskCache::resetShared();
        m_server.reset();
        m_data.reset();
    }

    // The snapshot shows at once under "QDTopicViewModel_42", then the first page replaces it;
    // an empty first page removes the snapshot and shows "暂无话题"; a new topic reloads.
    void firstPageSnapshotAndEmptyBoard()
    {
        m_server->setJson(u"/api/topic_list"_s, page(u"a"_s, 3));
        QDTopicViewControler *list = openList();
        const TestServer::Request &sent = m_server->last();
        QCOMPARE(sent.query.value(u"channel_id"_s), u"42"_s);
        // The first page is asked without a before_ts cursor.
        QCOMPARE(sent.query.value(u"before_ts"_s), QString());
        QCOMPARE(list->title(), u"安全生产"_s);
        // Each topic is one section of two rows.
        QCOMPARE(list->tableView()->numberOfSections(), 3);
        QCOMPARE(list->tableView()->numberOfRows(0), 2);
        // The snapshot key is "QDTopicViewModel_" followed by the channel id.
        QVERIFY(DiskCache::shared().contains(u"QDTopicViewModel_42"_s));
        QVERIFY(m_phone->window.grab().save(u"topic-list.png"_s));

        // The next opening shows the snapshot before its first page arrives.
        m_phone.reset();
        // The reply is held, so the board can only be showing the snapshot.
        m_server->holdReplies(u"/api/topic_list"_s);
        auto *again = new QDTopicViewControler;
        again->setCommonChannel(channel42());
        m_phone = std::make_unique<Phone>(again);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kHangMs);
        QCOMPARE(again->tableView()->numberOfSections(), 3);
        // The cursor comes from the snapshot: its three topics end at stamp 98.
        QCOMPARE(again->topicViewModel()->offsetStr(), u"98"_s);

        m_server->setJson(u"/api/topic_list"_s, page(u"a"_s, 0));
        QSignalSpy loaded(again, &QDTopicViewControler::topicsLoaded);
        m_server->releaseHeld();
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // An empty first page empties the table, shows the error view and deletes the snapshot.
        QCOMPARE(again->tableView()->numberOfSections(), 0);
        QVERIFY(errorView(again) && errorView(again)->isVisible());
        QVERIFY(!DiskCache::shared().contains(u"QDTopicViewModel_42"_s));

        m_server->setJson(u"/api/topic_list"_s, page(u"n"_s, 1));
        // The notification makes the board reload; the one-topic page hides the error view again.
        NotificationCenter::defaultCenter()->post(u"kNewFeedDidPost"_s);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(again->tableView()->numberOfSections(), 1);
        QVERIFY(!errorView(again)->isVisible());
    }

    // Load-more asks with the last topic's time stamp; an empty page changes nothing and the
    // next try asks the same; a refresh cancels a load-more on its way and its page wins.
    void cursorsAndRefreshCancellingLoadMore()
    {
        m_server->setJson(u"/api/topic_list"_s, page(u"a"_s, 5));
        QDTopicViewControler *list = openList();
        QDTopicViewModel *model = list->topicViewModel();

        m_server->setJson(u"/api/topic_list"_s, page(u"b"_s, 2, 90));
        QSignalSpy more(list, &SXTableViewController::loadMoreFinished);
        list->loadMoreDidTriggered(list->loadMoreControl());
        QVERIFY(more.wait(TestWaits::kTryMs));
        // Cursor 96 is the last of the five stamps 100 to 96.
        QCOMPARE(m_server->last().query.value(u"before_ts"_s), u"96"_s);
        QCOMPARE(model->objs().size(), 7);
        // Page b adds stamps 90 and 89, giving 7 topics and cursor "89".
        QCOMPARE(model->offsetStr(), u"89"_s);

        m_server->setJson(u"/api/topic_list"_s, page(u"c"_s, 0));
        // Two empty pages in a row leave both the cursor and the count unchanged.
        for (int i = 0; i < 2; ++i) {
            list->loadMoreDidTriggered(list->loadMoreControl());
            QVERIFY(more.wait(TestWaits::kTryMs));
            QCOMPARE(m_server->last().query.value(u"before_ts"_s), u"89"_s);
            QCOMPARE(model->objs().size(), 7);
        }

        m_server->holdReplies(u"/api/topic_list"_s);
        m_server->setJson(u"/api/topic_list"_s, page(u"late"_s, 3, 80));
        // The footer's own start asks once; its end from the last page may still be queued.
        QTRY_VERIFY_WITH_TIMEOUT(!list->loadMoreControl()->isLoading(), TestWaits::kHangMs);
        // Starting the footer itself triggers one load-more, whose reply is held.
        list->loadMoreControl()->setLoading(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kHangMs);
        QVERIFY(model->isLoadRunning());
        QSignalSpy refreshed(list, &SXTableViewController::refreshFinished);
        const int asked = m_server->count();
        // Starts the refresh the same way the control would: begin, then the started signal.
        list->refreshView()->beginRefreshing();
        emit list->refreshView()->refreshStarted();
        // The refresh is the new request without before_ts.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_server->count() > asked && m_server->last().query.value(u"before_ts"_s).isEmpty(),
            TestWaits::kHangMs);
        // The refresh stopped the footer's load-more.
        QVERIFY(!list->loadMoreControl()->isLoading());
        m_server->setJson(u"/api/topic_list"_s, page(u"fresh"_s, 2, 200));
        m_server->releaseHeld();
        QVERIFY(refreshed.wait(TestWaits::kTryMs));
        // The 50 ms wait lets any late reply land before the model is checked.
        QTest::qWait(50);
        // Only the fresh page's two topics remain, fresh0 first, with cursor 199 from stamps 200
        // and 199, so nothing from the cancelled load-more was appended.
        QCOMPARE(model->objs().size(), 2);
        QCOMPARE(qSharedPointerObjectCast<QDTopic>(model->objs().first())->id, u"fresh0"_s);
        QCOMPARE(model->offsetStr(), u"199"_s);
    }

    // A page of load-more costs its own rows: the table asks only for the new rows' heights and
    // keeps the cells on screen, and the rows come in the server's order after the others.
    void loadMoreAddsOnlyThePagesRows()
    {
        // Thirty topics are more than fit on screen.
        m_server->setJson(u"/api/topic_list"_s, page(u"a"_s, 30));
        auto *list = new CountingBoard;
        list->setCommonChannel(channel42());
        QSignalSpy loaded(list, &QDTopicViewControler::topicsLoaded);
        m_phone = std::make_unique<Phone>(list);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        TableView *table = list->tableView();
        QCOMPARE(table->numberOfSections(), 30);
        const QList<TableViewCell *> onScreen = table->visibleCells();
        QVERIFY(!onScreen.isEmpty());

        // Twenty more topics with stamps 70 down to 51.
        m_server->setJson(u"/api/topic_list"_s, page(u"b"_s, 20, 70));
        list->heightsAsked = 0;
        const int made = table->createdCellCount();
        QSignalSpy more(list, &SXTableViewController::loadMoreFinished);
        list->loadMoreDidTriggered(list->loadMoreControl());
        QVERIFY(more.wait(TestWaits::kTryMs));
        QCOMPARE(more.first().first().toBool(), true);
        // Two rows for each of the 20 new topics gives 40 height requests; the 60 existing rows
        // were not measured again.
        QCOMPARE(list->heightsAsked, 2 * 20);
        // The same cells stay on screen, and none are newly created.
        QCOMPARE(table->visibleCells(), onScreen);
        QCOMPARE(table->createdCellCount(), made);
        QCOMPARE(table->numberOfSections(), 50);
        QCOMPARE(list->dataSource()->sectionCount(), 50);
        // Gives the topic id at a path through the data source, or an empty string when there is
        // no object or it is not a topic.
        const auto topicOf = [&](int section, int row) {
            const SXCellObj *obj = list->dataSource()->objectAtIndexPath({section, row});
            const auto topic = obj ? qSharedPointerObjectCast<QDTopic>(obj->content) : nullptr;
            return topic ? topic->id : QString();
        };
        QCOMPARE(topicOf(29, 1), u"a29"_s);
        QCOMPARE(topicOf(30, 0), u"b0"_s);
        QCOMPARE(topicOf(49, 1), u"b19"_s);
        // Where a full reload would put them.
        const QRectF last = table->rectForRow({49, 1});
        table->reloadData();
        QCOMPARE(table->rectForRow({49, 1}), last);
    }

    // A like and a reply raise the count of the first listed topic with that id, on the object
    // the rows show; a failed reply keeps the overlay open with its text and says why.
    void likeAndReplyRaiseSharedCounts()
    {
        QByteArray twins = page(u"t"_s, 2);
        // Replacing the quoted id makes both topics carry id "t0" while staying separate objects;
        // the titles are untouched because no quote comes directly before "t1" in them.
        twins.replace("\"t1\"", "\"t0\"");
        m_server->setJson(u"/api/topic_list"_s, twins);
        QDTopicViewControler *list = openList();
        const auto first = qSharedPointerObjectCast<QDTopic>(list->topicViewModel()->objs()[0]);
        const auto second = qSharedPointerObjectCast<QDTopic>(list->topicViewModel()->objs()[1]);

        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        // Row 1 of section 1 is the footer of the second topic.
        auto *footer = qobject_cast<QDTopicFooterCell *>(list->tableView()->cellForRow({1, 1}));
        QVERIFY(footer);
        QSignalSpy liked(list, &QDTopicViewControler::likeFinished);
        QTest::mouseClick(footer->upButton(), Qt::LeftButton);
        QVERIFY(liked.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().form.value(u"id"_s), u"t0"_s);
        QCOMPARE(m_server->last().form.value(u"type"_s), u"0"_s);
        // The vote count rises on the first listed topic with that id, while has_voted is set on
        // the tapped row's object.
        QCOMPARE(first->votes, 1);
        QCOMPARE(second->votes, 0);
        QVERIFY(second->has_voted); // the tapped row's own topic
        // Fetched again because the row may have been rebuilt after the like.
        footer = qobject_cast<QDTopicFooterCell *>(list->tableView()->cellForRow({1, 1}));
        QVERIFY(footer->upButton()->isSelected());

        m_server->setJson(u"/api/comment_topic"_s, R"({"ret":1,"msg":"内容含有敏感词"})");
        footer = qobject_cast<QDTopicFooterCell *>(list->tableView()->cellForRow({0, 1}));
        QTest::mouseClick(footer->replyButton(), Qt::LeftButton);
        XReplyView *overlay = list->replayView();
        QVERIFY(overlay->isVisible());
        // Whitespace-only text is still sent.
        overlay->inputSpanView()->inputView()->setText(u"  "_s);
        QSignalSpy replied(list, &QDTopicViewControler::replyFinished);
        QTest::mouseClick(overlay->inputSpanView()->sendButton(), Qt::LeftButton);
        QVERIFY(replied.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().form.value(u"content"_s), u"  "_s); // only empty is ignored
        QCOMPARE(m_server->last().form.value(u"topic_id"_s), u"t0"_s);
        // A failed reply shows the server's msg and keeps the overlay, its text and the count.
        QCOMPARE(ProgressHUD::status(), u"内容含有敏感词"_s);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->inputSpanView()->inputView()->text(), u"  "_s);
        QCOMPARE(first->comments, 0);

        m_server->setJson(u"/api/comment_topic"_s, R"({"ret":0})");
        QTest::mouseClick(overlay->inputSpanView()->sendButton(), Qt::LeftButton);
        QVERIFY(replied.wait(TestWaits::kTryMs));
        QCOMPARE(first->comments, 1);
        // The second topic's 1 is its own count from the page (comments = i), not a raise.
        QCOMPARE(second->comments, 1); // its own count from the page
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), TestWaits::kHangMs);
        footer = qobject_cast<QDTopicFooterCell *>(list->tableView()->cellForRow({0, 1}));
        QCOMPARE(footer->replyButton()->text(), u"1"_s);

        // A guest gets the login offer and nothing is sent.
        m_signedIn = false;
        const int sentBefore = m_server->count();
        // As a guest the like sends nothing.
        QTest::mouseClick(footer->upButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), sentBefore);
    }

    // The picture comes before the panel opens; each target gets the texts of its kind; a topic
    // without a title sends the link alone (with a line break) to Weibo and its text by e-mail.
    void sharingATopicWithoutTitle()
    {
        // The picture is served by the test server and must be fetched before the share panel
        // opens.
        const QJsonArray pictures {QString(m_server->origin() + u"/pic/1.png"_s)};
        QByteArray json = page(u"s"_s, 1, 100, pictures);
        // Removing the generated title leaves this topic with an empty title.
        json.replace("话题 s0", "");
        m_server->setJson(u"/api/topic_list"_s, json);
        const QByteArray png = WebTesting::pngOf({4, 4}, Qt::blue);
        m_server->setReply(u"/pic/1.png"_s, {200, "image/png", png});
        // The share link is this site plus "/api/tabBbsTopic_share/" and the topic id.
        AppDirs::settings()->setValue(u"servers/site"_s, u"http://share.example"_s);
        QDTopicViewControler *list = openList();
        auto *footer = qobject_cast<QDTopicFooterCell *>(list->tableView()->cellForRow({0, 1}));
        QSignalSpy shown(list, &QDTopicViewControler::shareMenuShown);
        QTest::mouseClick(footer->shareButton(), Qt::LeftButton);
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QVERIFY(list->shareMenu());
        QVERIFY(m_phone->window.grab().save(u"topic-share.png"_s));

        const QString link = u"http://share.example/api/tabBbsTopic_share/s0"_s;
        const QList<QDButton *> targets = list->shareMenu()->btnArray();
        QCOMPARE(targets.size(), 6);
        for (int i = 0; i < targets.size(); ++i) {
            // Each target closes the panel, so it is reopened before the next target is pressed.
            if (!list->shareMenu()) {
                QTest::mouseClick(footer->shareButton(), Qt::LeftButton);
                QVERIFY(shown.wait(TestWaits::kTryMs));
            }
            QTest::mouseClick(list->shareMenu()->btnArray().at(i), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!list->shareMenu(), TestWaits::kHangMs);
        }
        QCOMPARE(m_share->shares.size(), 6);
        const auto &s = m_share->shares;
        QCOMPARE(s[0].platform, u"sina"_s);
        // The first target gets the link with a trailing line break and the downloaded picture.
        QCOMPARE(s[0].content.text, link + u"\n"_s);
        QCOMPARE(s[0].content.image, png);
        QCOMPARE(s[1].platform, u"wxsession"_s);
        // The second target gets no text, just the link as a web-page message.
        QCOMPARE(s[1].content.text, QString());
        QCOMPARE(s[1].content.weChatUrl, QUrl(link));
        QCOMPARE(s[1].content.weChatMessageType, ShareContent::kWeChatWebPage);
        QCOMPARE(s[2].platform, u"wxtimeline"_s);
        QCOMPARE(s[3].platform, u"qq"_s);
        QCOMPARE(s[3].content.qqUrl, QUrl(link));
        QCOMPARE(s[4].platform, u"qzone"_s);
        QCOMPARE(s[5].platform, u"email"_s);
        // The last target gets the topic's content as its text and an empty title.
        QCOMPARE(s[5].content.text, u"内容"_s);
        QCOMPARE(s[5].content.emailTitle, QString());
    }
};

QTEST_MAIN(TestTopicList)
#include "tst_topiclist.moc"
