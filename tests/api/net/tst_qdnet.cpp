/*
 * Drives the QDNet endpoint calls against a local test server in the older-server setup and checks
 * what each call sends and what it reports. Each row from rows() gives the call to make, the
 * expected HTTP method, path and fields, the canned JSON reply, the expected summary and the
 * expected error text. The fixture serves the reply and compares the results. init() sets up the
 * fixture and caches a token before every test, so each test can check that no Qd-Token header
 * goes out. The remaining tests cover when the mark hook fires relative to completion, a picture
 * upload's multipart body, and requests made with nobody signed in.
 */
#include "endpointtable.h"

#include "api/model/board.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "api/net/qdnet.h"
#include "kit/categories/diskcache_helper.h"
#include "support/waits.h"

#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace endpoints;

namespace {

using Recommends = QList<QSharedPointer<QDIndexRecommendItem>>;
using Courses = QList<QSharedPointer<QDPublicCourse>>;
using Topics = QList<QSharedPointer<QDTopic>>;
using Topic = QSharedPointer<QDTopic>;

// Builds the endpoint table. Both endpoints_data() and endpoints() call it, so it has to give the
// same rows in the same order every time.
std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({"findTopContentList",
        [](QObject *c, Done d) { return QDNet::indexRecommendsComplete(c, report<Recommends>(d)); },
        "GET", u"/api/findTopContentList"_s, {{u"FPlatType"_s, u"0"_s}},
        R"({"rows":[{"id":"r1","type":1}]})", u"1: r1"_s, QString()});
    // The reply carries ret 1 and a msg, yet the expected error stays null and r1 is still read.
    // This endpoint's report ignores the failure code.
    r.push_back({"findTopContentList never reports an error",
        [](QObject *c, Done d) { return QDNet::indexRecommendsComplete(c, report<Recommends>(d)); },
        "GET", u"/api/findTopContentList"_s, {{u"FPlatType"_s, u"0"_s}},
        R"({"ret":1,"msg":"x","rows":[{"id":"r1"}]})", u"1: r1"_s, QString()});
    // The reply has both row and rows, but only p1 and p2 from row are expected, so rows is
    // ignored. A null point argument is still sent as a point field with an empty value.
    r.push_back({"public_course",
        [](QObject *c, Done d) {
            return QDNet::publicCourse(u"c1"_s, QString(), 15, c, report<Courses>(d));
        },
        "POST", u"/api/public_course"_s,
        {{u"FChannelId"_s, u"c1"_s}, {u"size"_s, u"15"_s}, {u"point"_s, u""_s}},
        R"({"row":[{"FId":"p1"},{"FId":"p2"}],"rows":[{"FId":"no"}]})", u"2: p1,p2"_s, QString()});
    // On ret 1 the list in row is still handed over, and the reply's msg becomes the error text.
    r.push_back({"public_course failed keeps list",
        [](QObject *c, Done d) {
            return QDNet::publicCourse(
                u"c1"_s, u"2024-01-01 10:00:00"_s, 15, c, report<Courses>(d));
        },
        "POST", u"/api/public_course"_s,
        {{u"FChannelId"_s, u"c1"_s}, {u"size"_s, u"15"_s}, {u"point"_s, u"2024-01-01 10:00:00"_s}},
        R"({"ret":1,"msg":"忙","row":[{"FId":"p1"}]})", u"1: p1"_s, u"忙"_s});
    // A null reply time is sent as an empty FReplyTime rather than being left out.
    r.push_back({"find_topic_list_by_reply_time",
        [](QObject *c, Done d) { return QDNet::topics(u"c2"_s, QString(), c, report<Topics>(d)); },
        "GET", u"/api/find_topic_list_by_reply_time"_s,
        {{u"FChannelId"_s, u"c2"_s}, {u"FReplyTime"_s, u""_s}}, R"({"rows":[{"id":"t1"}]})",
        u"1: t1"_s, QString()});
    // login_name amy comes from the signed-in user set up by the fixture, not from the call's
    // arguments, which pass only t1.
    r.push_back({"topic_info",
        [](QObject *c, Done d) { return QDNet::topic(u"t1"_s, c, report<Topic>(d)); }, "GET",
        u"/api/topic_info"_s, {{u"topic_id"_s, u"t1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"topic":{"id":"t1","title":"题"}})", u"model t1"_s, QString()});
    // A failure code does not stop the topic in the reply from being mapped; the msg is passed
    // along as the error text.
    r.push_back({"topic_info failed still reads",
        [](QObject *c, Done d) { return QDNet::topic(u"t1"_s, c, report<Topic>(d)); }, "GET",
        u"/api/topic_info"_s, {{u"topic_id"_s, u"t1"_s}, {u"login_name"_s, u"amy"_s}},
        R"({"ret":4,"msg":"已删除","topic":{"id":"t1"}})", u"model t1"_s, u"已删除"_s});
    // markTopic adds the user's name and id to the form, and ret 0 reports true.
    r.push_back({"user_attend_topic",
        [](QObject *c, Done d) { return QDNet::markTopic(u"t1"_s, c, report<bool>(d)); }, "POST",
        u"/api/user_attend_topic"_s,
        {{u"FTopicId"_s, u"t1"_s}, {u"FUserName"_s, u"amy"_s}, {u"FUserId"_s, u"u1"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    // FTitle is sent empty. A reply of ret 1 with no msg reports false together with the generic
    // fallback message.
    r.push_back({"pub_bbs_topic",
        [](QObject *c, Done d) {
            return QDNet::pubTopic(u"内容"_s, u"uuid-1"_s, u"m1"_s, u"模块"_s, c, report<bool>(d));
        },
        "POST", u"/api/pub_bbs_topic"_s,
        {{u"FId"_s, u"uuid-1"_s}, {u"FUserName"_s, u"amy"_s}, {u"FUserId"_s, u"u1"_s},
            {u"FModuleId"_s, u"m1"_s}, {u"FModule"_s, u"模块"_s}, {u"FTitle"_s, u""_s},
            {u"FContent"_s, u"内容"_s}},
        R"({"ret":1})", u"false"_s, u"未知错误"_s});
    return r;
}

} // namespace

class TstQDNet final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: the fixture is pointed at the older server setup first, and only then
    // is a token cached under the upDate key.
    void init()
    {
        m_fixture.setUp(u"servers/old"_s);
        // A cached token must never reach the older server.
        DiskCacheHelper::setJson(
            QJsonObject {{u"token"_s, QJsonObject {{u"id"_s, u"tk"_s}}}}, u"upDate"_s);
    }
    void cleanup() { m_fixture.tearDown(); }

    void endpoints_data() { addRows(rows()); }
    void endpoints()
    {
        // The row's checks run first. The header check below is skipped after a failure, so a
        // failed row does not pile a second, misleading failure on top.
        m_fixture.runTableRow(rows(), this);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_fixture.server->last().hasHeader("Qd-Token"));
    }

    void markIsRecordedBeforeCompletionOnSuccessOnly_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("marks");
        QTest::newRow("success") << QByteArray(R"({"ret":0})") << 1;
        QTest::newRow("failure") << QByteArray(R"({"ret":1})") << 0;
    }
    // Installs a mark hook that records type@id, then captures how many marks exist at the moment
    // the completion runs. On success exactly one mark, 0@t1, must already be recorded by then; on
    // failure there must be none.
    void markIsRecordedBeforeCompletionOnSuccessOnly()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, marks);
        QStringList recorded;
        ApiHooks::current().mark = [&recorded](qint64 type, const QString &id) {
            recorded << QString::number(type) + u'@' + id;
        };
        m_fixture.server->setJson(u"/api/user_attend_topic"_s, reply);
        int calls = 0;
        qsizetype seenAtCompletion = -1;
        QDNet::markTopic(u"t1"_s, this, [&](SXNetOperation *, bool, const QString &) {
            ++calls;
            seenAtCompletion = recorded.size();
        });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(recorded.size(), marks);
        QCOMPARE(seenAtCompletion, marks);
        if (marks)
            QCOMPARE(recorded.constFirst(), u"0@t1"_s);
    }

    void pictureUpload()
    {
        m_fixture.server->setJson(u"/api/upload_file_pic"_s, R"({"ret":0})");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        int calls = 0;
        bool ok = false;
        // The int 3 becomes the FIndex form field, and the picture travels as the file part named
        // p.
        QDNet::pubTopicImage(picture, u"uuid-1"_s, 3, u"m1"_s, u"模块"_s, u"内容"_s, this,
            [&](SXNetOperation *, bool flag, const QString &) {
                ++calls;
                ok = flag;
            });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QVERIFY(ok);
        const auto &req = m_fixture.server->last();
        QCOMPARE(req.form,
            (QMap<QString, QString> {{u"FId"_s, u"uuid-1"_s}, {u"FUserName"_s, u"amy"_s},
                {u"FUserId"_s, u"u1"_s}, {u"FIndex"_s, u"3"_s}, {u"FModuleId"_s, u"m1"_s},
                {u"FModule"_s, u"模块"_s}, {u"FTitle"_s, u""_s}, {u"FContent"_s, u"内容"_s}}));
        const TestServer::Part *file = req.file(u"p"_s);
        QVERIFY(file);
        // The name is IMG, then 14 digits, then .jpg. Because it is generated per upload, the test
        // matches a pattern rather than a fixed name.
        QVERIFY2(QRegularExpression(u"^IMG\\d{14}\\.jpg$"_s).match(file->fileName).hasMatch(),
            qPrintable(file->fileName));
        QCOMPARE(file->contentType, "application/octet-stream; charset=UTF-8");
        // The leading marker bytes, together with the .jpg name, show that the picture was encoded
        // rather than sent as raw pixels.
        QVERIFY(file->data.startsWith("\xff\xd8"));
        QVERIFY(!req.hasHeader("Qd-Token"));
    }

    void nobodySignedInSendsEmptyNames()
    {
        // Clearing the hooks leaves no signed-in user, so every identity field must be sent with
        // an empty value rather than dropped.
        ApiHooks::reset();
        m_fixture.server->setJson(u"/api/topic_info"_s, R"({"topic":{"id":"t1"}})");
        // An empty object reply still completes the call, so the two callbacks together bring
        // calls to 2.
        m_fixture.server->setJson(u"/api/user_attend_topic"_s, R"({})");
        int calls = 0;
        QDNet::topic(
            u"t1"_s, this, [&calls](SXNetOperation *, const Topic &, const QString &) { ++calls; });
        QDNet::markTopic(
            u"t1"_s, this, [&calls](SXNetOperation *, bool, const QString &) { ++calls; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 2, TestWaits::kTryMs);
        for (const auto &req : m_fixture.server->requests()) {
            // GET fields are read from the query and POST fields from the form. A key absent from
            // a request is tolerated here; the checks further down require it to be present.
            const auto &fields = req.method == "GET" ? req.query : req.form;
            for (const QString &key : {u"login_name"_s, u"FUserName"_s, u"FUserId"_s}) {
                if (fields.contains(key))
                    QCOMPARE(fields.value(key), u""_s);
            }
        }
        // The GET and the POST leave on different connections: each is found by its path.
        const auto topic = m_fixture.server->requestsTo(u"/api/topic_info"_s);
        const auto mark = m_fixture.server->requestsTo(u"/api/user_attend_topic"_s);
        QCOMPARE(topic.size(), 1);
        QCOMPARE(mark.size(), 1);
        QCOMPARE(topic.first().method, "GET");
        QVERIFY(topic.first().query.contains(u"login_name"_s));
        QCOMPARE(topic.first().query.value(u"login_name"_s), u""_s);
        QCOMPARE(mark.first().method, "POST");
        QVERIFY(mark.first().form.contains(u"FUserName"_s));
    }

private:
    // Owns the test server and its setup; init() and cleanup() bracket every test with it.
    EndpointFixture m_fixture;
};

QTEST_MAIN(TstQDNet)
#include "tst_qdnet.moc"
