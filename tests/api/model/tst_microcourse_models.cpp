// Micro-course and home models: fill, resource roots, likes, archive round trips and payloads of
// the wrong shape.
#include "api/hooks.h"
#include "api/model/home.h"
#include "api/model/microcourse.h"
#include "modeltesthelpers.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"

#include <QJsonArray>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace modeltest;

// Qt Test fixture for the micro-course and home models. Each private slot runs as one test, and
// each *_data slot supplies the rows for the slot of the same name without the suffix.
class TestMicroCourseModels final : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test. The public-course tests expect their URLs to start with the
    // servers/resource2 value, so both roots must be in the settings before the first fill.
    void initTestCase();
    void cleanup();
    void listFill();
    void summaryFill();
    void commentFill();
    void publicCourseJoinsSecondRoot();
    void publicCoursePathNeedingEncoding_data();
    void publicCoursePathNeedingEncoding();
    void joinedPathKeepsTheServer_data();
    void joinedPathKeepsTheServer();
    void homeEntries();
    void fromRecommendation();
    void likes();
    void roundTrip();
    void malformed_data();
    void malformed();

private:
    TestDataDir m_data;
};

void TestMicroCourseModels::initTestCase()
{
    auto settings = AppDirs::settings();
    settings->setValue(u"servers/resource"_s, u"http://res.example.cn"_s);
    settings->setValue(u"servers/resource2"_s, u"http://res2.example.cn/"_s);
}

// Runs after every test. likes() installs an isLike hook that holds a reference to a local set, so
// the hooks must be reset before that set is gone and the next test runs.
void TestMicroCourseModels::cleanup()
{
    ApiHooks::reset();
}

void TestMicroCourseModels::listFill()
{
    const auto course = SXModel::fillObj<MicroCourseListModel>(
        fixture("microcourse.json", u"MicroCourseListModel"_s));
    QVERIFY(course);
    QCOMPARE(course->plays, 42); // sent as the text "42"
    QVERIFY(course->has_voted); // sent as the number 1
    QCOMPARE(course->teacher, u"张老师"_s);
    QCOMPARE(course->video_url, u"http://video.example.cn/w/88.mp4"_s);

    // The plain text "x" in the array is not an object, so fillObjs leaves it out and only the
    // fixture's channel is counted.
    const auto channels = SXModel::fillObjs<MicroCourseChannel>(
        QJsonArray {fixture("microcourse.json", u"MicroCourseChannel"_s), u"x"_s});
    QCOMPARE(channels.size(), 1);
    QCOMPARE(channels.first()->plays, 1200);
}

void TestMicroCourseModels::summaryFill()
{
    const auto summary
        = SXModel::fillObj<MicroSummaryModel>(fixture("microcourse.json", u"MicroSummaryModel"_s));
    QVERIFY(summary);
    // No root for this class: the kit rule percent-encodes the space and the Chinese text.
    QVERIFY(summary->vedio_url.isValid());
    // The URL is compared in its fully encoded form, so the test checks the percent escapes
    // themselves rather than the decoded characters.
    QCOMPARE(summary->vedio_url.toString(QUrl::FullyEncoded),
        u"http://video.example.cn/w/%E7%81%AD%E7%81%AB%20%E5%99%A8.mp4"_s);
    QVERIFY(summary->has_voted);
}

void TestMicroCourseModels::commentFill()
{
    const auto comment = SXModel::fillObj<QDMIcroCourseCommentModel>(
        fixture("microcourse.json", u"QDMIcroCourseCommentModel"_s));
    QVERIFY(comment);
    QVERIFY(comment->author);
    QCOMPARE(comment->author->name, u"赵六"_s);
    QCOMPARE(comment->author->avatar_url, u"http://img.example.cn/a/6.png"_s); // a text: no root
    QCOMPARE(comment->FCreateTime, u"2024-06-01 10:00:00"_s);
    QVERIFY(!comment->has_voted);
}

void TestMicroCourseModels::publicCourseJoinsSecondRoot()
{
    const auto course
        = SXModel::fillObj<QDPublicCourse>(fixture("microcourse.json", u"QDPublicCourse"_s));
    QVERIFY(course);
    // The second root from initTestCase is put before the server's paths of the big, middle and
    // video fields.
    QCOMPARE(course->FBigUrl, QUrl(u"http://res2.example.cn/upload/pc1_big.jpg"_s));
    QCOMPARE(course->FMiddleUrl, QUrl(u"http://res2.example.cn/upload/pc1_mid.jpg"_s));
    QCOMPARE(course->FVideoUrl, QUrl(u"http://res2.example.cn/video/pc1.mp4"_s));
    QCOMPARE(course->FName, u"公开课：职业健康"_s);
    QCOMPARE(course->FUpCount, 15);
}

// A path with a space or Chinese characters still gives a valid URL, percent-encoded in UTF-8;
// an escape already in the path is kept.
void TestMicroCourseModels::publicCoursePathNeedingEncoding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("space") << u"/upload/a b.jpg"_s << u"http://res2.example.cn/upload/a%20b.jpg"_s;
    QTest::newRow("chinese") << u"/upload/公开课.jpg"_s
                             << u"http://res2.example.cn/upload/%E5%85%AC%E5%BC%80%E8%AF%BE.jpg"_s;
    // A path that already holds "%20" keeps it as is. It is not escaped a second time.
    QTest::newRow("escape kept") << u"/upload/a%20b.jpg"_s
                                 << u"http://res2.example.cn/upload/a%20b.jpg"_s;
}

void TestMicroCourseModels::publicCoursePathNeedingEncoding()
{
    QFETCH(QString, path);
    QFETCH(QString, encoded);
    // FSmallUrl is the only key, so only that field is joined on the second root here.
    const auto course = SXModel::fillObj<QDPublicCourse>(QJsonObject {{u"FSmallUrl"_s, path}});
    QVERIFY(course->FSmallUrl.isValid());
    QCOMPARE(course->FSmallUrl.toString(QUrl::FullyEncoded), encoded);
}

// The server's path may not move the address to another server: a join whose scheme, host,
// port or user information differ from the root's gives no URL.
void TestMicroCourseModels::joinedPathKeepsTheServer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: no URL
    QTest::newRow("path") << u"/upload/x.jpg"_s << u"http://res2.example.cn/upload/x.jpg"_s;
    QTest::newRow("@ inside the path")
        << u"/upload/a@b.jpg"_s << u"http://res2.example.cn/upload/a@b.jpg"_s;
    // The row names tell what joining the text straight after the root's host would do. "@..."
    // would make the host user information, a leading "." or plain letters would lengthen the host
    // name, and ":8080" would add a port. Each such row expects an empty string.
    QTest::newRow("host turned user information") << u"@evil.example/x.jpg"_s << QString();
    QTest::newRow("longer host name") << u".evil.example/x.jpg"_s << QString();
    QTest::newRow("host run on") << u"evil/x.jpg"_s << QString();
    QTest::newRow("other port") << u":8080/x.jpg"_s << QString();
}

void TestMicroCourseModels::joinedPathKeepsTheServer()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const auto course = SXModel::fillObj<QDPublicCourse>(QJsonObject {{u"FBigUrl"_s, path}});
    QVERIFY(course);
    // An empty URL prints as an empty string, so the rejected rows compare equal to their null
    // expected text.
    QCOMPARE(course->FBigUrl.toString(QUrl::FullyEncoded), expected);
}

void TestMicroCourseModels::homeEntries()
{
    // The second root reaches no field of a recommendation: its picture stays the server's text.
    const auto item = SXModel::fillObj<QDIndexRecommendItem>(
        fixture("microcourse.json", u"QDIndexRecommendItem"_s));
    QCOMPARE(item->image_url, u"/banner/1.jpg"_s);
    // The field is a qint64, so the enum value is cast to that type for QCOMPARE to accept both
    // sides.
    QCOMPARE(item->type, qint64(QDIndexRecommendItem::MicroCourse));

    const auto tile
        = SXModel::fillObj<QDCommonChannel>(fixture("microcourse.json", u"QDCommonChannel"_s));
    QCOMPARE(tile->storyboardID, u"QDTrainViewController"_s);
    const auto read = SXModel::fillObj<QDReadModel>(fixture("microcourse.json", u"QDReadModel"_s));
    QCOMPARE(read->valid_till, 1735660800);
}

void TestMicroCourseModels::fromRecommendation()
{
    const auto recommendation = SXModel::fillObj<QDMicroCourseRecommentModel>(
        fixture("microcourse.json", u"QDMicroCourseRecommentModel"_s));
    // Only the fields checked below are carried over from the recommendation. The detail fields
    // stay null until they are filled later.
    const auto course = MicroCourseListModel::fromRecommendation(*recommendation);
    QCOMPARE(course->id, u"w89"_s);
    QCOMPARE(course->name, u"火场逃生"_s);
    QCOMPARE(course->plays, 10);
    QCOMPARE(course->timestamp, u"1717200002"_s);
    // The detail comes when the micro-course screen loads it.
    QVERIFY(course->desc.isNull() && course->teacher.isNull() && course->duration.isNull());
    QVERIFY(!course->has_voted);
}

void TestMicroCourseModels::likes()
{
    QSet<QString> likes;
    // The hook answers from the set by a key of the form type, '@', id. The lambda captures the
    // set by reference, so later changes to it are seen without installing the hook again.
    ApiHooks::current().isLike = [&likes](qint64 type, const QString &id) {
        // For example, type 4 and id "7" give the key "4@7".
        return likes.contains(QString::number(type) + u'@' + id);
    };
    MicroCourseListModel listed;
    listed.id = u"7"_s;
    MicroSummaryModel summary;
    summary.id = u"7"_s;
    QDPublicCourse publicCourse;
    publicCourse.FId = u"7"_s;
    QDMIcroCourseCommentModel comment;
    comment.id = u"7"_s;

    // "4@7" makes all three course models report a like, so each of them asks the hook with type 4
    // and its id ("7", taken from FId for the public course). The comment asks with another type,
    // so it gets no match.
    likes.insert(u"4@7"_s); // a micro-course like
    QVERIFY(listed.isLike() && summary.isLike() && publicCourse.isLike());
    QVERIFY(!comment.isLike());
    // Assigning the set replaces its contents. Only "3@7" remains, which matches the comment
    // alone.
    likes = {u"3@7"_s}; // a comment like
    QVERIFY(!listed.isLike() && !summary.isLike() && !publicCourse.isLike());
    QVERIFY(comment.isLike());
}

void TestMicroCourseModels::roundTrip()
{
    // The generic lambda takes each model's shared pointer by value. A failing QVERIFY or QCOMPARE
    // inside it returns from the lambda only, so the checks that follow still run.
    auto check = [](auto model) {
        QVERIFY(model);
        const auto back = modeltest::roundTrip(model);
        QVERIFY(back);
        // An empty text from difference is taken to mean that the restored copy matches the
        // original in every compared field.
        QCOMPARE(difference(model.data(), back.data()), QString());
    };
    check(
        SXModel::fillObj<MicroCourseChannel>(fixture("microcourse.json", u"MicroCourseChannel"_s)));
    check(SXModel::fillObj<MicroCourseListModel>(
        fixture("microcourse.json", u"MicroCourseListModel"_s)));
    check(SXModel::fillObj<MicroSummaryModel>(fixture("microcourse.json", u"MicroSummaryModel"_s)));
    check(SXModel::fillObj<QDMicroCourseRecommentModel>(
        fixture("microcourse.json", u"QDMicroCourseRecommentModel"_s)));
    check(SXModel::fillObj<QDMIcroCourseCommentModel>(
        fixture("microcourse.json", u"QDMIcroCourseCommentModel"_s)));
    check(SXModel::fillObj<QDPublicCourse>(fixture("microcourse.json", u"QDPublicCourse"_s)));
    check(SXModel::fillObj<QDIndexRecommendItem>(
        fixture("microcourse.json", u"QDIndexRecommendItem"_s)));
    check(SXModel::fillObj<QDCommonChannel>(fixture("microcourse.json", u"QDCommonChannel"_s)));
    check(SXModel::fillObj<QDReadModel>(fixture("microcourse.json", u"QDReadModel"_s)));
}

void TestMicroCourseModels::malformed_data()
{
    QTest::addColumn<QJsonValue>("payload");
    // Every shared malformed payload becomes its own row, named by the helper, so a failure
    // reports which shape broke.
    for (const auto &[name, value] : malformedPayloads())
        QTest::newRow(name) << value;
}

void TestMicroCourseModels::malformed()
{
    QFETCH(QJsonValue, payload);
    // None of these payloads may produce a top-level model, and the list fill must return an empty
    // list.
    QVERIFY(!SXModel::fillObj<MicroCourseListModel>(payload));
    QVERIFY(!SXModel::fillObj<MicroSummaryModel>(payload));
    QVERIFY(!SXModel::fillObj<QDMIcroCourseCommentModel>(payload));
    QVERIFY(!SXModel::fillObj<QDPublicCourse>(payload));
    QVERIFY(!SXModel::fillObj<QDIndexRecommendItem>(payload));
    QVERIFY(SXModel::fillObjs<MicroCourseChannel>(payload).isEmpty());

    // The same payloads one level down do not stop the comment from being made. Only its author is
    // checked, and it must stay null.
    const auto comment = SXModel::fillObj<QDMIcroCourseCommentModel>(
        QJsonObject {{u"author"_s, payload}, {u"has_voted"_s, payload}});
    QVERIFY(comment && !comment->author);
    const auto course = SXModel::fillObj<QDPublicCourse>(QJsonObject {{u"FBigUrl"_s, payload}});
    // A string payload could be joined on the root as a path, so only the other shapes are
    // required to leave the URL empty.
    if (!payload.isString())
        QVERIFY(course->FBigUrl.isEmpty());
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication and runs every private slot in
// declaration order.
QTEST_GUILESS_MAIN(TestMicroCourseModels)
#include "tst_microcourse_models.moc"
