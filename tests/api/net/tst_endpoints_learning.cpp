// The main server's learning endpoints: what each call sends, what each reply gives, and the
// completion called exactly once.
#include "endpointtable.h"

#include "api/model/course.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "platform/core/appdirs.h"
#include "support/waits.h"

#include <QSet>
#include <QSettings>

using namespace Qt::StringLiterals;
using namespace endpoints;

namespace {

using Courses = QList<QSharedPointer<QDCourse>>;
using Recommends = QList<QSharedPointer<QDIndexRecommendItem>>;
using Channels = QList<QSharedPointer<MicroCourseChannel>>;
using MicroCourses = QList<QSharedPointer<MicroCourseListModel>>;
using Comments = QList<QSharedPointer<QDMIcroCourseCommentModel>>;
using Recommendations = QList<QSharedPointer<QDMicroCourseRecommentModel>>;

// A shared failure reply with no list field, used where the expected result is an empty list with
// this msg as the error text.
const QByteArray kFailed = R"({"ret":1,"msg":"服务器忙"})";

// Rebuilt on each call; endpoints_data() and endpoints() rely on the same row order every time.
std::vector<Row> rows()
{
    std::vector<Row> r;
    // An empty field map means the request must carry no query fields at all, not even login_name;
    // the bare "x" is skipped, and items with different type values both map.
    r.push_back({"recommends",
        [](QObject *c, Done d) {
            return QDMapiNet::recommendsListComplete(c, report<Recommends>(d));
        },
        "GET", u"/api/recommends"_s, {},
        R"({"ret":0,"list":[{"id":"w1","type":1},"x",{"id":"t2","type":2}]})", u"2: w1,t2"_s,
        QString()});
    // A failed ret drops the list even though the reply contains one.
    r.push_back({"recommends failed",
        [](QObject *c, Done d) {
            return QDMapiNet::recommendsListComplete(c, report<Recommends>(d));
        },
        "GET", u"/api/recommends"_s, {}, R"({"ret":1,"msg":"服务器忙","list":[{"id":"w1"}]})",
        u"0: "_s, u"服务器忙"_s});
    // This call sends the internal account's name train01, not amy; the course id with a space and
    // & must arrive as one decoded field value, so it is encoded rather than pasted into the
    // query.
    r.push_back({"course_info sends the internal name",
        [](QObject *c, Done d) {
            return QDMapiNet::courseInfo(u"c 1&x"_s, c, report<QSharedPointer<QDCourseInfo>>(d));
        },
        "GET", u"/api/course_info"_s,
        {{u"course_id"_s, u"c 1&x"_s}, {u"login_name"_s, u"train01"_s}},
        R"({"ret":0,"course":{"id":"c1","chapters":[{"id":"ch1"}]}})", u"model c1"_s, QString()});
    // Failure here is signalled by an "error" key with its text under "message", and the result is
    // null even though a course object came back.
    r.push_back({"course_info failed",
        [](QObject *c, Done d) {
            return QDMapiNet::courseInfo(u"c1"_s, c, report<QSharedPointer<QDCourseInfo>>(d));
        },
        "GET", u"/api/course_info"_s, {{u"course_id"_s, u"c1"_s}, {u"login_name"_s, u"train01"_s}},
        R"({"error":2,"message":"课程不存在","course":{"id":"c1"}})", u"null"_s, u"课程不存在"_s});
    // show_count is fixed at 20 by the call, which takes no count argument.
    r.push_back({"study_history asks for 20",
        [](QObject *c, Done d) { return QDMapiNet::studyHistoryComplete(c, report<Courses>(d)); },
        "GET", u"/api/study_history"_s,
        {{u"login_name"_s, u"train01"_s}, {u"show_count"_s, u"20"_s}},
        R"({"ret":0,"course_list":[{"id":"c1"},{"id":"c2"}]})", u"2: c1,c2"_s, QString()});
    r.push_back({"weike_channels",
        [](QObject *c, Done d) {
            return QDMapiNet::getMicroCourseChannels(c, report<Channels>(d));
        },
        "GET", u"/api/weike_channels"_s, {}, R"({"ret":0,"channels":[{"id":"ch5","name":"安全"}]})",
        u"1: ch5"_s, QString()});
    // A null stamp goes as before_ts ""; the micro-course endpoints send the user's name amy, not
    // the internal one.
    r.push_back({"weike_list with empty time stamp",
        [](QObject *c, Done d) {
            return QDMapiNet::getMicroCourseList(u"ch5"_s, QString(), c, report<MicroCourses>(d));
        },
        "GET", u"/api/weike_list"_s,
        {{u"channel_id"_s, u"ch5"_s}, {u"login_name"_s, u"amy"_s}, {u"before_ts"_s, u""_s}},
        R"({"ret":0,"list":[{"id":"w1"},{"id":"w2"}]})", u"2: w1,w2"_s, QString()});
    // A null channel goes as "", and the failed reply carries no list, giving "0: ".
    r.push_back({"weike_list without channel",
        [](QObject *c, Done d) {
            return QDMapiNet::getMicroCourseList(
                QString(), u"1717200001"_s, c, report<MicroCourses>(d));
        },
        "GET", u"/api/weike_list"_s,
        {{u"channel_id"_s, u""_s}, {u"login_name"_s, u"amy"_s}, {u"before_ts"_s, u"1717200001"_s}},
        kFailed, u"0: "_s, u"服务器忙"_s});
    r.push_back({"weike_info summary",
        [](QObject *c, Done d) {
            return QDMapiNet::getMicroCourseDetail(
                u"w1"_s, c, report<QSharedPointer<MicroSummaryModel>>(d));
        },
        "GET", u"/api/weike_info"_s, {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0,"weike":{"id":"w1","plays":"12"}})", u"model w1"_s, QString()});
    // On failure the summary call gives null, while course() below maps the same reply to a model;
    // the two calls answer one endpoint differently.
    r.push_back({"weike_info summary failed gives nothing",
        [](QObject *c, Done d) {
            return QDMapiNet::getMicroCourseDetail(
                u"w1"_s, c, report<QSharedPointer<MicroSummaryModel>>(d));
        },
        "GET", u"/api/weike_info"_s, {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":1,"msg":"已下架","weike":{"id":"w1"}})", u"null"_s, u"已下架"_s});
    r.push_back({"weike_info entry failed still maps",
        [](QObject *c, Done d) {
            return QDMapiNet::course(u"w1"_s, c, report<QSharedPointer<MicroCourseListModel>>(d));
        },
        "GET", u"/api/weike_info"_s, {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":1,"msg":"已下架","weike":{"id":"w1"}})", u"model w1"_s, u"已下架"_s});
    // A weike value that is an array gives a null model with a null error text, so the caller sees
    // neither a model nor an error.
    r.push_back({"weike_info entry not an object",
        [](QObject *c, Done d) {
            return QDMapiNet::course(u"w1"_s, c, report<QSharedPointer<MicroCourseListModel>>(d));
        },
        "GET", u"/api/weike_info"_s, {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0,"weike":["w1"]})", u"null"_s, QString()});
    // The page size argument 15 goes as the text "15"; field order doesn't matter because the maps
    // compare by key.
    r.push_back({"weike_comment_list sends the page size",
        [](QObject *c, Done d) {
            return QDMapiNet::commentListByCourseId(u"w1"_s, QString(), 15, c, report<Comments>(d));
        },
        "GET", u"/api/weike_comment_list"_s,
        {{u"course_id"_s, u"w1"_s}, {u"before_ts"_s, u""_s}, {u"page_size"_s, u"15"_s},
            {u"login_name"_s, u"amy"_s}},
        R"({"ret":0,"list":[{"id":"cm1","author":{"name":"赵六"}}]})", u"1: cm1"_s, QString()});
    // A reply without a list counts as success with an empty list and no error text.
    r.push_back({"weike_comment_list without list",
        [](QObject *c, Done d) {
            return QDMapiNet::commentListByCourseId(u"w1"_s, u"99"_s, 15, c, report<Comments>(d));
        },
        "GET", u"/api/weike_comment_list"_s,
        {{u"course_id"_s, u"w1"_s}, {u"before_ts"_s, u"99"_s}, {u"page_size"_s, u"15"_s},
            {u"login_name"_s, u"amy"_s}},
        R"({"ret":0})", u"0: "_s, QString()});
    // A failure reaches the completion too, so the list never stays loading.
    r.push_back({"weike_comment_list failure reaches the completion",
        [](QObject *c, Done d) {
            return QDMapiNet::commentListByCourseId(u"w1"_s, QString(), 15, c, report<Comments>(d));
        },
        "GET", u"/api/weike_comment_list"_s,
        {{u"course_id"_s, u"w1"_s}, {u"before_ts"_s, u""_s}, {u"page_size"_s, u"15"_s},
            {u"login_name"_s, u"amy"_s}},
        R"({"ret":1,"msg":"服务器忙","list":[{"id":"cm1"}]})", u"0: "_s, u"服务器忙"_s});
    // Content comes first in the arguments, the course id second.
    r.push_back({"comment_weike",
        [](QObject *c, Done d) {
            return QDMapiNet::postComment(u"讲得好"_s, u"w1"_s, c, report<bool>(d));
        },
        "POST", u"/api/comment_weike"_s,
        {{u"course_id"_s, u"w1"_s}, {u"content"_s, u"讲得好"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    // A null content is sent as "" rather than left out; ret 3 gives false with its msg.
    r.push_back({"comment_weike without content",
        [](QObject *c, Done d) {
            return QDMapiNet::postComment(QString(), u"w1"_s, c, report<bool>(d));
        },
        "POST", u"/api/comment_weike"_s,
        {{u"course_id"_s, u"w1"_s}, {u"content"_s, u""_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":3,"msg":"内容不能为空"})", u"false"_s, u"内容不能为空"_s});
    r.push_back({"recommend_weike_list",
        [](QObject *c, Done d) {
            return QDMapiNet::recommendCourseId(u"w1"_s, c, report<Recommendations>(d));
        },
        "GET", u"/api/recommend_weike_list"_s,
        {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0,"list":[{"id":"w2"},{"id":"w3"}]})", u"2: w2,w3"_s, QString()});
    // A reply with neither ret nor msg is treated as a failure: an empty list and the fallback
    // error text.
    r.push_back({"recommend_weike_list failure reaches the completion",
        [](QObject *c, Done d) {
            return QDMapiNet::recommendCourseId(u"w1"_s, c, report<Recommendations>(d));
        },
        "GET", u"/api/recommend_weike_list"_s,
        {{u"course_id"_s, u"w1"_s}, {u"login_name"_s, u"amy"_s}}, R"({"status":"busy"})", u"0: "_s,
        u"未知错误"_s});
    // like(4, "7") sends type 4 and id 7.
    r.push_back({"add_vote",
        [](QObject *c, Done d) { return QDMapiNet::like(4, u"7"_s, c, report<bool>(d)); }, "POST",
        u"/api/add_vote"_s, {{u"id"_s, u"7"_s}, {u"type"_s, u"4"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"save_weike_progress",
        [](QObject *c, Done d) {
            // This completion takes the raw reply, a flag and the text, with no operation pointer,
            // so the row builds the summary by hand: the flag, a space, then the reply as compact
            // JSON.
            return QDMapiNet::upWeiKeProgress(
                u"w1"_s, u"30"_s, c, [d](const QJsonValue &reply, bool ok, const QString &text) {
                    d(summary(ok) + u' ' + summary(reply), text);
                });
        },
        "POST", u"/api/save_weike_progress"_s,
        {{u"login_name"_s, u"amy"_s}, {u"course_id"_s, u"w1"_s}, {u"location"_s, u"30"_s}},
        R"({"ret":0})", u"true {\"ret\":0}"_s, QString()});
    return r;
}

} // namespace

// Runs the learning endpoint table plus checks on login names, likes and an unreachable server.
class TstEndpointsLearning final : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a fresh server and data folder with amy and train01 signed in;
    // cleanup() restores hooks, cache and clock.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void endpoints_data() { addRows(rows()); }
    void endpoints() { m_fixture.runTableRow(rows(), this); }

    // Without accounts: course information and history send "" as the internal name, the
    // micro-course endpoints "" as the user's name.
    void nobodySignedInSendsEmptyLoginName()
    {
        // With both accounts gone, course information and history send "" where train01 went, and
        // the micro-course rows send "" where amy went.
        ApiHooks::reset();
        const auto all = rows();
        for (const Row &row : all) {
            // Rows whose expected fields hold no login_name, such as recommends and
            // weike_channels, are skipped.
            if (!row.sent.contains(u"login_name"_s))
                continue;
            expectEmptyLoginName(*m_fixture.server, row, this);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A like is recorded before the completion runs (so isLike already answers yes there);
    // a refused like records nothing.
    void likeIsRecordedBeforeTheCompletion_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("accepted") << QByteArray(R"({"ret":0})") << true;
        QTest::newRow("refused") << QByteArray(R"({"ret":1,"msg":"已赞过"})") << false;
        // The "oops" body is served with status 500, so the transport-failure path must also leave
        // the like unrecorded.
        QTest::newRow("http error") << QByteArray("oops") << false;
    }
    void likeIsRecordedBeforeTheCompletion()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, recorded);
        QSet<QString> likes;
        ApiHooks::current().like = [&likes](qint64 type, const QString &id) {
            likes.insert(QString::number(type) + u'@' + id);
        };
        ApiHooks::current().isLike = [&likes](qint64 type, const QString &id) {
            return likes.contains(QString::number(type) + u'@' + id);
        };
        // Only bodies that start like JSON are answered with status 200.
        m_fixture.server->setJson(u"/api/add_vote"_s, reply, reply.startsWith('{') ? 200 : 500);
        int calls = 0;
        bool likedInside = false;
        // flag starts at the opposite of the expected value, so the comparison proves the
        // completion set it.
        bool flag = !recorded;
        QDMapiNet::like(4, u"7"_s, this, [&](SXNetOperation *, const bool &ok, const QString &) {
            ++calls;
            flag = ok;
            // A new model with id 7 is built inside the completion; the test expects its isLike to
            // answer yes there only when the like was recorded.
            MicroSummaryModel liked;
            liked.id = u"7"_s;
            likedInside = liked.isLike();
        });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(flag, recorded);
        QCOMPARE(likedInside, recorded);
        // Exactly one entry, "4@7", after an accepted like; none otherwise.
        QCOMPARE(likes.size(), recorded ? 1 : 0);
    }

    // A request that never reaches a server still answers once, with the transport's text.
    void unreachableServerAnswersOnce()
    {
        // Overrides the address setUp stored; nothing listens on port 1 of loopback, so the test
        // relies on the call reading this setting when it is made.
        AppDirs::settings()->setValue(u"servers/main"_s, u"http://127.0.0.1:1/api/"_s);
        int calls = 0;
        QString text;
        // Starting at -1 shows the completion really ran with an empty list, not that the value
        // was never set.
        int size = -1;
        QDMapiNet::commentListByCourseId(u"w1"_s, QString(), 15, this,
            [&](SXNetOperation *, const Comments &list, const QString &t) {
                ++calls;
                size = int(list.size());
                text = t;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(size, 0);
        QVERIFY(!text.isEmpty());
        // One more event pass must not bring a second answer after the first.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TstEndpointsLearning)
#include "tst_endpoints_learning.moc"
