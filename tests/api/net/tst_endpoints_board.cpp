// The main server's board endpoints: what each call sends, what each reply gives, and the
// completion called exactly once.
#include "endpointtable.h"

#include "api/model/board.h"
#include "api/net/qdmapinet.h"
#include "platform/core/clock.h"
#include "support/waits.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace endpoints;

namespace {

using Topics = QList<QSharedPointer<QDTopic>>;
using Posts = QList<QSharedPointer<QDPost>>;
using Marks = QList<QSharedPointer<QDMark>>;

// Builds the board table afresh on each call; the order of the push_back calls fixes each row's
// index.
std::vector<Row> rows()
{
    std::vector<Row> r;
    // The reply mixes a bare 7 with two objects; the expected "2: t1,t2" means entries that aren't
    // objects are skipped, and a nested author object doesn't stop a topic from mapping.
    r.push_back({"topic_list",
        [](QObject *c, Done d) {
            return QDMapiNet::getTopic_list(u"ch1"_s, QString(), c, report<Topics>(d));
        },
        "GET", u"/api/topic_list"_s,
        {{u"channel_id"_s, u"ch1"_s}, {u"login_name"_s, u"amy"_s}, {u"before_ts"_s, u""_s}},
        R"({"ret":0,"list":[{"id":"t1","author":{"name":"李"}},7,{"id":"t2"}]})", u"2: t1,t2"_s,
        QString()});
    // With a non-zero ret the list in the reply is dropped, so the completion gets an empty list
    // plus the msg text; the cursor "100" goes through unchanged as before_ts.
    r.push_back({"topic_list failed",
        [](QObject *c, Done d) {
            return QDMapiNet::getTopic_list(u"ch1"_s, u"100"_s, c, report<Topics>(d));
        },
        "GET", u"/api/topic_list"_s,
        {{u"channel_id"_s, u"ch1"_s}, {u"login_name"_s, u"amy"_s}, {u"before_ts"_s, u"100"_s}},
        R"({"ret":1,"msg":"频道已关闭","list":[{"id":"t1"}]})", u"0: "_s, u"频道已关闭"_s});
    r.push_back({"topic_info",
        [](QObject *c, Done d) {
            return QDMapiNet::getDetailTopic(u"t1"_s, c, report<QSharedPointer<QDTopic>>(d));
        },
        "GET", u"/api/topic_info"_s, {{u"topic_id"_s, u"t1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0,"topic":{"id":"t1","html":"<p>x</p>"}})", u"model t1"_s, QString()});
    // Unlike the topic list, the detail call still maps the topic when ret is non-zero, so the
    // completion sees both a model and the error text; a null topic id goes out as "".
    r.push_back({"topic_info failed still maps",
        [](QObject *c, Done d) {
            return QDMapiNet::getDetailTopic(QString(), c, report<QSharedPointer<QDTopic>>(d));
        },
        "GET", u"/api/topic_info"_s, {{u"topic_id"_s, u""_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":4,"msg":"已删除","topic":{"id":"t1"}})", u"model t1"_s, u"已删除"_s});
    r.push_back({"comment_topic",
        [](QObject *c, Done d) {
            return QDMapiNet::commentTopic(u"t1"_s, u"同意"_s, c, report<bool>(d));
        },
        "POST", u"/api/comment_topic"_s,
        {{u"topic_id"_s, u"t1"_s}, {u"content"_s, u"同意"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"follow_topic",
        [](QObject *c, Done d) { return QDMapiNet::follow_topic(u"t1"_s, c, report<bool>(d)); },
        "POST", u"/api/follow_topic"_s, {{u"topic_id"_s, u"t1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    // A non-zero ret with no msg still yields false together with a fallback error text, not a
    // null one.
    r.push_back({"unfollow_topic refused",
        [](QObject *c, Done d) { return QDMapiNet::unfollow_topic(u"t1"_s, c, report<bool>(d)); },
        "POST", u"/api/unfollow_topic"_s, {{u"topic_id"_s, u"t1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":1})", u"false"_s, u"未知错误"_s});
    r.push_back({"add_topic never sends a title",
        [](QObject *c, Done d) {
            // The title argument is passed but the expected form has title "", and the uuid
            // argument goes as id.
            return QDMapiNet::pubTopic(
                u"内容"_s, u"uuid-1"_s, u"ch1"_s, u"标题"_s, c, report<bool>(d));
        },
        "POST", u"/api/add_topic"_s,
        {{u"login_name"_s, u"amy"_s}, {u"id"_s, u"uuid-1"_s}, {u"title"_s, u""_s},
            {u"content"_s, u"内容"_s}, {u"channel_id"_s, u"ch1"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"content_report",
        [](QObject *c, Done d) {
            // The arguments map by position to content_type, object_id and content; the number 2
            // reaches the server as the text "2".
            return QDMapiNet::report(2, u"t1"_s, u"广告"_s, c, report<bool>(d));
        },
        "POST", u"/api/content_report"_s,
        {{u"login_name"_s, u"amy"_s}, {u"content"_s, u"广告"_s}, {u"object_id"_s, u"t1"_s},
            {u"content_type"_s, u"2"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"my_topic first page",
        [](QObject *c, Done d) {
            // A null cursor asks for the first page: rl_flag 1 and before_ts "".
            return QDMapiNet::myTopicsStart(QString(), c, report<Topics>(d));
        },
        "GET", u"/api/my_topic"_s,
        {{u"login_name"_s, u"amy"_s}, {u"rl_flag"_s, u"1"_s}, {u"before_ts"_s, u""_s}},
        R"({"ret":0,"list":[{"id":"t1"}]})", u"1: t1"_s, QString()});
    // Passing "100" switches rl_flag to 0, and as with topic_info the list still maps when ret is
    // 1.
    r.push_back({"my_topic failed still maps",
        [](QObject *c, Done d) { return QDMapiNet::myTopicsStart(u"100"_s, c, report<Topics>(d)); },
        "GET", u"/api/my_topic"_s,
        {{u"login_name"_s, u"amy"_s}, {u"rl_flag"_s, u"0"_s}, {u"before_ts"_s, u"100"_s}},
        R"({"ret":1,"msg":"稍后再试","list":[{"id":"t1"}]})", u"1: t1"_s, u"稍后再试"_s});
    r.push_back({"my_comments",
        [](QObject *c, Done d) {
            // Here rl_flag follows the second argument (1) rather than the cursor, and the error
            // text comes from a "message" key when msg is absent; both posts still map despite ret
            // 2.
            return QDMapiNet::myPostsStart(u"100"_s, 1, c, report<Posts>(d));
        },
        "GET", u"/api/my_comments"_s,
        {{u"login_name"_s, u"amy"_s}, {u"rl_flag"_s, u"1"_s}, {u"before_ts"_s, u"100"_s}},
        R"({"ret":2,"message":"忙","list":[{"id":"t1"},{"id":"t2"}]})", u"2: t1,t2"_s, u"忙"_s});
    // page_size is fixed at 25 by the call itself, which takes no size argument.
    r.push_back({"my_follow asks for 25",
        [](QObject *c, Done d) { return QDMapiNet::myMarksStart(QString(), c, report<Marks>(d)); },
        "GET", u"/api/my_follow"_s,
        {{u"login_name"_s, u"amy"_s}, {u"before_ts"_s, u""_s}, {u"page_size"_s, u"25"_s}},
        R"({"ret":0,"list":[{"id":"t1","type":0}]})", u"1: t1"_s, QString()});
    return r;
}

} // namespace

// Runs the board endpoint table and the board-specific checks, each test function against its own
// server and data folder.
class TstEndpointsBoard final : public QObject
{
    Q_OBJECT

private slots:
    // setUp() before each test function signs amy and train01 in and points servers/main at a new
    // server; cleanup() puts hooks, cache and clock back so no state reaches the next function.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    // rows() is rebuilt for the data table and again for each run, so a row's index matches only
    // because every build pushes the same rows in the same order.
    void endpoints_data() { addRows(rows()); }
    void endpoints() { m_fixture.runTableRow(rows(), this); }

    // Every board request carries the user's login name, "" when nobody is signed in.
    void nobodySignedInSendsEmptyLoginName()
    {
        // Clearing the hooks removes both accounts. The loop stops at the first failing row
        // because QTest macros inside expectEmptyLoginName return only from that helper, and later
        // rows would stack more failures on top.
        ApiHooks::reset();
        for (const Row &row : rows()) {
            expectEmptyLoginName(*m_fixture.server, row, this);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The own-topics query is part of the path: its texts are percent-encoded, so a login name
    // or a time stamp can never add or change query keys; a space of the time stamp goes as "+".
    void myTopicPathIsEncoded_data()
    {
        // A null login means nobody is signed in; a null stamp means no cursor, which the code
        // treats differently from an empty one.
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QByteArray>("rawPath");
        QTest::newRow("first page")
            << u"amy"_s << QString()
            << QByteArray("/api/my_topic?login_name=amy&rl_flag=1&before_ts=");
        // The stamp's space goes as "+" and its colon as %3A, while rl_flag drops to 0 because a
        // cursor is present.
        QTest::newRow("stamp with a space")
            << u"amy"_s << u"2024-06-01 10:00"_s
            << QByteArray("/api/my_topic?login_name=amy&rl_flag=0&before_ts=2024-06-01+10%3A00");
        // The name's & and = are escaped so they can't start a new key, its space goes as %20
        // rather than "+", and the non-ASCII character goes as its UTF-8 bytes.
        QTest::newRow("name with reserved characters")
            << u"a&rl_flag=9 张"_s << u"1"_s
            << QByteArray(
                   "/api/my_topic?login_name=a%26rl_flag%3D9%20%E5%BC%A0&rl_flag=0&before_ts=1");
        QTest::newRow("nobody signed in")
            << QString() << QString()
            << QByteArray("/api/my_topic?login_name=&rl_flag=1&before_ts=");
        // Only a missing cursor asks for the first page; an empty one is a cursor.
        QTest::newRow("empty stamp")
            << u"amy"_s << QStringLiteral("")
            << QByteArray("/api/my_topic?login_name=amy&rl_flag=0&before_ts=");
    }
    void myTopicPathIsEncoded()
    {
        QFETCH(QString, login);
        QFETCH(QString, stamp);
        QFETCH(QByteArray, rawPath);
        // A null login clears the hooks so login_name goes as ""; otherwise only the normal user
        // is replaced, with no id, since only its name reaches this request.
        if (login.isNull()) {
            ApiHooks::reset();
        } else {
            ApiHooks::current().normalUser = [login] {
                auto user = QSharedPointer<XUser>::create();
                user->login_name = login;
                return user;
            };
        }
        m_fixture.server->setJson(u"/api/my_topic"_s, R"({"ret":0,"list":[]})");
        int calls = 0;
        QDMapiNet::myTopicsStart(
            stamp, this, [&calls](SXNetOperation *, const Topics &, const QString &) { ++calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(m_fixture.server->count(), 1);
        // rawPath pins the exact bytes and key order; the two comparisons below check that the
        // server's decoding gives back the inputs, with null mapped to "".
        QCOMPARE(m_fixture.server->last().rawPath, rawPath);
        QCOMPARE(
            m_fixture.server->last().query.value(u"login_name"_s), login.isNull() ? u""_s : login);
        QCOMPARE(
            m_fixture.server->last().query.value(u"before_ts"_s), stamp.isNull() ? u""_s : stamp);
    }

    // A successful follow or unfollow changes this device's marks before the completion runs;
    // a failure changes nothing.
    void marksFollowTheServer()
    {
        // The three mark hooks share one set, so marks added by follow_topic and removed by
        // unfollow_topic are what the topic's isFollow is expected to report.
        QSet<QString> marks;
        ApiHooks::current().mark = [&marks](qint64, const QString &id) { marks.insert(id); };
        ApiHooks::current().unMark = [&marks](qint64, const QString &id) { marks.remove(id); };
        ApiHooks::current().isMark
            = [&marks](qint64, const QString &id) { return marks.contains(id); };
        QDTopic topic;
        topic.id = u"t1"_s;

        // Answers with the given reply, makes one follow or unfollow call for t1, and returns what
        // isFollow said inside the completion.
        auto run = [&](bool follow, const QByteArray &reply) {
            m_fixture.server->setJson(
                follow ? u"/api/follow_topic"_s : u"/api/unfollow_topic"_s, reply);
            int calls = 0;
            bool followedInside = false;
            auto done = [&](SXNetOperation *, const bool &, const QString &) {
                ++calls;
                followedInside = topic.isFollow();
            };
            if (follow)
                QDMapiNet::follow_topic(u"t1"_s, this, done);
            else
                QDMapiNet::unfollow_topic(u"t1"_s, this, done);
            // QTRY_COMPARE returns from its enclosing function on failure; wrapping it in a void
            // lambda lets it sit in this bool-returning lambda, so after a timeout run still
            // returns with the failure recorded.
            [&] { QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs); }();
            return followedInside;
        };
        // Order matters because the set carries over: a refused follow leaves t1 unmarked, an
        // accepted one marks it, a refused unfollow keeps the mark, and an accepted one removes
        // it.
        QVERIFY(!run(true, R"({"ret":1})"));
        QVERIFY(run(true, R"({"ret":0})"));
        QVERIFY(run(false, R"({"ret":1})"));
        QVERIFY(!run(false, R"({"ret":0})"));
    }

    // One picture of a new topic: the fields, then a JPEG file part named by the local time.
    void topicPictureGoesAsJpegPart()
    {
        // A fixed clock makes the file name predictable: 2024-06-01 09:05:07 gives
        // IMG20240601090507.jpg.
        Clock::setManual(QDateTime(QDate(2024, 6, 1), QTime(9, 5, 7)));
        m_fixture.server->setJson(u"/api/upload_pic"_s, R"({"ret":0})");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        int calls = 0;
        bool ok = false;
        // Of the arguments, only the uuid (as topic_id) and 2 (as index) appear in the form beside
        // login_name; the remaining three texts are not among the expected fields.
        QDMapiNet::pubTopicImage(picture, u"uuid-1"_s, 2, u"m1"_s, u"模块"_s, u"内容"_s, this,
            [&](SXNetOperation *, const bool &flag, const QString &) {
                ++calls;
                ok = flag;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QVERIFY(ok);
        const auto &req = m_fixture.server->last();
        QCOMPARE(req.path, u"/api/upload_pic"_s);
        QCOMPARE(req.form,
            (QMap<QString, QString> {
                {u"login_name"_s, u"amy"_s}, {u"topic_id"_s, u"uuid-1"_s}, {u"index"_s, u"2"_s}}));
        const TestServer::Part *file = req.file(u"file"_s);
        QVERIFY(file);
        QCOMPARE(file->fileName, u"IMG20240601090507.jpg"_s);
        // The part is typed as generic octet-stream with a charset, not as an image; its leading
        // 0xFF 0xD8 is the JPEG start-of-image marker, showing the picture was encoded as JPEG.
        QCOMPARE(file->contentType, "application/octet-stream; charset=UTF-8");
        QVERIFY(file->data.startsWith("\xff\xd8"));
    }

private:
    EndpointFixture m_fixture;
};

// Generates main() with a non-GUI QCoreApplication, whose event loop drives the waits.
QTEST_GUILESS_MAIN(TstEndpointsBoard)
#include "tst_endpoints_board.moc"
