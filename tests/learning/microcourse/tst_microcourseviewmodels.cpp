/*
 * Tests the paging, failure, cancel and cache behaviour of the micro-course comment view model and
 * the public-course view model. Helpers build server replies, and runLoad turns a load that takes
 * a callback into a call that waits for it. Each test serves JSON on the test server, runs
 * loadData and then loadMore, and checks the result, the query or form sent, hasMore and the time
 * mark.
 */
#include "api/model/microcourse.h"
#include "learning/microcourse/qdmicrocoursecommentviewmodel.h"
#include "learning/microcourse/qdmicrocourseviewmodel.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A reply of `count` comments, numbered from `first`; each carries "FCreateTime" and
// "timestamp" as the test asks (an empty text leaves the key out).
QByteArray comments(int first, int count, const QString &createPrefix, const QString &tsPrefix)
{
    // For example, comments(100, 3, "c", "t") gives ids 100 to 102 with creation times c100 to
    // c102 and timestamps t100 to t102.
    QJsonArray list;
    for (int i = first; i < first + count; ++i) {
        QJsonObject c {{u"id"_s, QString::number(i)}, {u"content"_s, u"评论%1"_s.arg(i)}};
        // An empty prefix leaves the key out, so a test can build replies that have no time mark
        // at all.
        if (!createPrefix.isEmpty())
            c.insert(u"FCreateTime"_s, QString(createPrefix + QString::number(i)));
        if (!tsPrefix.isEmpty())
            c.insert(u"timestamp"_s, QString(tsPrefix + QString::number(i)));
        list.append(c);
    }
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, list}}).toJson();
}

// Rows sit under "row" with no ret; FAddTime is "t" plus the index, so 0 to 14 ends on t14, the
// expected mark.
QByteArray publicCourses(int first, int count)
{
    QJsonArray rows;
    for (int i = first; i < first + count; ++i)
        rows.append(QJsonObject {{u"FId"_s, QString::number(i)}, {u"FName"_s, u"公开课%1"_s.arg(i)},
            {u"FAddTime"_s, u"t%1"_s.arg(i)}});
    return QJsonDocument(QJsonObject {{u"row"_s, rows}}).toJson();
}

// Runs one load of the model and waits for its completion.
struct LoadResult
{
    ATCModelList objs;
    std::optional<SXError> error;
};
// The callback stores the list and error and sets done; the wait is in a lambda because QVERIFY
// needs a void function. On timeout, result stays empty, with no error.
template<class Load> LoadResult runLoad(Load load)
{
    LoadResult result;
    bool done = false;
    load([&](const ATCModelList &objs, const std::optional<SXError> &error) {
        result = {objs, error};
        done = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kHangMs); }();
    return result;
}

} // namespace

class TestMicroCourseViewModels final : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // Both server keys point at the test server, so a model using either base URL reaches it.
        AppDirs::settings()->setValue(u"servers/old"_s, m_server->baseUrl());
    }
    void cleanup()
    {
        m_server.reset();
        m_data.reset();
    }

    // A full first page (15) lets the list load more, 14 end it; the next page goes out before
    // the mark of the last comment and is appended.
    void commentsPageByTheirTimeMark_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<QString>("createPrefix");
        QTest::addColumn<QString>("tsPrefix");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("mark");
        // A full page of 15 leaves more to load, and the mark comes from the last comment, 14,
        // giving c14; 14 comments end the list with mark c13.
        QTest::newRow("full page") << 15 << u"c"_s << u"t"_s << true << u"c14"_s;
        QTest::newRow("short page") << 14 << u"c"_s << u"t"_s << false << u"c13"_s;
        // Replies without "FCreateTime" page by "timestamp" instead of asking for page one again.
        QTest::newRow("no creation time") << 15 << QString() << u"t"_s << true << u"t14"_s;
        // With neither key, there is no mark, so loading more is off even though the page is full.
        QTest::newRow("no mark at all") << 15 << QString() << QString() << false << QString();
    }
    void commentsPageByTheirTimeMark()
    {
        QFETCH(int, firstPage);
        QFETCH(QString, createPrefix);
        QFETCH(QString, tsPrefix);
        QFETCH(bool, hasMore);
        QFETCH(QString, mark);
        m_server->setJson(
            u"/api/weike_comment_list"_s, comments(0, firstPage, createPrefix, tsPrefix));
        QDMicroCourseCommentViewModel model;
        model.setCourseId(u"w301"_s);
        const LoadResult first = runLoad([&](auto done) { model.loadData(done); });
        QVERIFY(!first.error);
        QCOMPARE(first.objs.size(), firstPage);
        QCOMPARE(m_server->last().query.value(u"course_id"_s), u"w301"_s);
        // A first page sends an empty before_ts and asks for 15 comments.
        QCOMPARE(m_server->last().query.value(u"before_ts"_s), QString());
        QCOMPARE(m_server->last().query.value(u"page_size"_s), u"15"_s);
        QCOMPARE(model.hasMore(), hasMore);
        QCOMPARE(model.mark(), mark);

        // Three comments, 100 to 102, make a short page: the list ends and they are appended after
        // the first page.
        m_server->setJson(u"/api/weike_comment_list"_s, comments(100, 3, createPrefix, tsPrefix));
        // Request count before loadMore, so the no-mark case can show that nothing was sent.
        const int before = m_server->count();
        const LoadResult more = runLoad([&](auto done) { model.loadMore(done); });
        QVERIFY(!more.error);
        if (mark.isEmpty()) {
            // No mark: nothing is asked (it would repeat page one) and nothing is added.
            QCOMPARE(m_server->count(), before);
            QCOMPARE(more.objs.size(), firstPage);
        } else {
            QCOMPARE(m_server->last().query.value(u"before_ts"_s), mark);
            QCOMPARE(more.objs.size(), firstPage + 3);
            QVERIFY(!model.hasMore());
        }
    }

    // A failed page hands its error on and keeps the comments already shown.
    void aFailedPageKeepsTheComments()
    {
        m_server->setJson(u"/api/weike_comment_list"_s, comments(0, 15, u"c"_s, u"t"_s));
        QDMicroCourseCommentViewModel model;
        runLoad([&](auto done) { model.loadData(done); });
        m_server->setJson(u"/api/weike_comment_list"_s, R"({"ret":1,"msg":"服务繁忙"})");
        // A failed loadMore and a failed loadData both pass on the msg while keeping all 15
        // comments and the mark c14.
        for (bool more : {true, false}) {
            const LoadResult failed
                = runLoad([&](auto done) { more ? model.loadMore(done) : model.loadData(done); });
            QVERIFY(failed.error);
            QCOMPARE(failed.error->message, u"服务繁忙"_s);
            QCOMPARE(model.objs().size(), 15);
            QCOMPARE(model.mark(), u"c14"_s);
        }
    }

    // Cancelling drops the running page's answer; a new load supersedes the old one.
    void cancellingDropsTheAnswer()
    {
        m_server->setJson(u"/api/weike_comment_list"_s, comments(0, 2, u"c"_s, u"t"_s));
        QDMicroCourseCommentViewModel model;
        bool called = false;
        model.loadData(
            [&](const ATCModelList &, const std::optional<SXError> &) { called = true; });
        QVERIFY(model.isRequestRunning());
        // After cancelling, the first callback must never fire; the 50 ms wait gives a late reply
        // time to arrive.
        model.cancelCurrentLoad();
        QVERIFY(!model.isRequestRunning());
        const LoadResult next = runLoad([&](auto done) { model.loadData(done); });
        QCOMPARE(next.objs.size(), 2);
        QTest::qWait(50);
        QVERIFY(!called);
    }

    // The comment post reports the server's verdict and its text.
    void postingAComment()
    {
        // One context object serves both posts.
        QObject context;
        // ret 0 is accepted with an empty text; ret 3 is refused with the server's msg.
        for (const auto &[reply, ok] : {std::pair {QByteArray(R"({"ret":0})"), true},
                 std::pair {QByteArray(R"({"ret":3,"msg":"内容违规"})"), false}}) {
            m_server->setJson(u"/api/comment_weike"_s, reply);
            std::optional<std::pair<bool, QString>> answer;
            QDMicroCourseCommentViewModel::postComment(
                u"好课"_s, u"w301"_s, &context, [&](bool accepted, const QString &text) {
                    answer = {accepted, text};
                });
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), TestWaits::kHangMs);
            QCOMPARE(answer->first, ok);
            QCOMPARE(answer->second, ok ? QString() : u"内容违规"_s);
            QCOMPARE(m_server->last().form.value(u"course_id"_s), u"w301"_s);
        }
    }

    // The public courses of a channel page by the last course's "FAddTime", and the first page
    // survives in the snapshot with its mark.
    void publicCoursesPageAndRestore()
    {
        m_server->setJson(u"/api/public_course"_s, publicCourses(0, 15));
        QDMicroCourseViewModel model(u"ch1"_s);
        const LoadResult first = runLoad([&](auto done) { model.loadData(done); });
        QVERIFY(!first.error);
        // The channel goes in the form as FChannelId, with an empty point and a size of 15.
        QCOMPARE(m_server->last().form.value(u"FChannelId"_s), u"ch1"_s);
        QCOMPARE(m_server->last().form.value(u"point"_s), QString());
        QCOMPARE(m_server->last().form.value(u"size"_s), u"15"_s);
        QVERIFY(model.hasMore());
        QCOMPARE(model.mark(), u"t14"_s);

        m_server->setJson(u"/api/public_course"_s, publicCourses(15, 4));
        const LoadResult more = runLoad([&](auto done) { model.loadMore(done); });
        QCOMPARE(m_server->last().form.value(u"point"_s), u"t14"_s);
        // 15 plus 4 is 19 courses, and a page of 4 ends the list.
        QCOMPARE(more.objs.size(), 19);
        QVERIFY(!model.hasMore());

        // A new model for the same channel gets the cached first 15 courses at once, since loaded
        // is checked without a wait, and the mark t14.
        QDMicroCourseViewModel restored(u"ch1"_s);
        bool loaded = false;
        restored.loadCache([&](const ATCModelList &objs) {
            QCOMPARE(objs.size(), 15);
            loaded = true;
        });
        QVERIFY(loaded);
        QCOMPARE(restored.mark(), u"t14"_s);
        // Another channel's cache is separate and starts empty.
        QDMicroCourseViewModel otherChannel(u"ch2"_s);
        otherChannel.loadCache({});
        QVERIFY(otherChannel.objs().isEmpty());
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
};

QTEST_MAIN(TestMicroCourseViewModels)
#include "tst_microcourseviewmodels.moc"
