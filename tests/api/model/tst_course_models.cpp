// Course models: fill from a full reply, archive round trip, and payloads of the wrong shape.
#include "api/model/course.h"
#include "modeltesthelpers.h"
#include "support/testdatadir.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace modeltest;

class TestCourseModels final : public QObject
{
    Q_OBJECT
private slots:
    void courseFill();
    void courseInfoFill();
    void progressRecordFromDictionary();
    void roundTrip();
    void malformed_data();
    void malformed();
    void chaptersOfWrongShape();

private:
    TestDataDir m_data;
};

void TestCourseModels::courseFill()
{
    const auto course = SXModel::fillObj<QDCourse>(fixture("course.json", u"QDCourse"_s));
    QVERIFY(course);
    QCOMPARE(course->id, u"c1024"_s);
    QCOMPARE(course->class_hours, 12);
    QCOMPARE(course->study_progress, 35); // sent as the text "35"
    QCOMPARE(course->class_fee, 49.5);
    QVERIFY(course->is_required);
    QVERIFY(course->has_weike); // sent as the number 1
    QCOMPARE(course->image_url_s, QUrl(u"http://img.example.cn/course/c1024_s.jpg"_s));
}

void TestCourseModels::courseInfoFill()
{
    const auto info = SXModel::fillObj<QDCourseInfo>(fixture("course.json", u"QDCourseInfo"_s));
    QVERIFY(info);
    QCOMPARE(info->duration, 180);
    QVERIFY(info->teacher);
    QCOMPARE(info->teacher->name, u"王建国"_s);
    QCOMPARE(info->teacher->image_url, QUrl(u"http://img.example.cn/teacher/wang.png"_s));

    // An absolute address with a space and Chinese characters is percent-encoded (no prefix).
    QVERIFY(info->image_url.isValid());
    QCOMPARE(info->image_url.toString(QUrl::FullyEncoded),
        u"http://img.example.cn/course/%E5%AE%89%E5%85%A8%20%E5%9F%BA%E7%A1%80.jpg"_s);

    // The 5 and the null between the chapters are left out; the server's order stays.
    QCOMPARE(info->chapters.size(), 2);
    const auto &first = info->chapters.at(0);
    QCOMPARE(first->id, u"ch1"_s);
    QCOMPARE(first->sequence, 1);
    QCOMPARE(first->slides.size(), 2);
    QCOMPARE(first->studyProgressObject().value("location"_L1).toInt(), 320);
    QCOMPARE(first->studyProgressObject().value("status"_L1).toString(), u"incomplete"_s);
    QVERIFY(first->localStatus.isNull()); // never sent by the server

    // A null progress is kept as null; the second chapter's "2" sequence is read as a number.
    const auto &second = info->chapters.at(1);
    QCOMPARE(second->sequence, 2);
    QVERIFY(second->study_progress.isNull());
    QVERIFY(second->studyProgressObject().isEmpty());

    // Without the key nothing is kept.
    const auto bare = SXModel::fillObj<QDChapter>(QJsonObject {{u"id"_s, u"x"_s}});
    QVERIFY(bare->study_progress.isUndefined());
}

void TestCourseModels::progressRecordFromDictionary()
{
    const auto record = QDStudyProgressModel::QDStudyProgressWithDict(QJsonObject {
        {u"lesson_location"_s, u"320"_s}, {u"course_id"_s, u"c1"_s}, {u"lesson_status"_s, 5}});
    QCOMPARE(record.lesson_location, u"320"_s);
    QCOMPARE(record.course_id, u"c1"_s);
    QVERIFY(record.chapter_id.isNull());
    QVERIFY(record.lesson_status.isNull()); // not a text
    QVERIFY(record.entity_id.isNull());
}

void TestCourseModels::roundTrip()
{
    const auto course = SXModel::fillObj<QDCourse>(fixture("course.json", u"QDCourse"_s));
    const auto courseBack = modeltest::roundTrip(course);
    QVERIFY(courseBack);
    QCOMPARE(difference(course.data(), courseBack.data()), QString());

    auto info = SXModel::fillObj<QDCourseInfo>(fixture("course.json", u"QDCourseInfo"_s));
    info->chapters.first()->localStatus = u"completed"_s; // recorded by the player
    const auto infoBack = modeltest::roundTrip(info);
    QVERIFY(infoBack);
    QCOMPARE(difference(info.data(), infoBack.data()), QString());
    QCOMPARE(infoBack->chapters.first()->localStatus, u"completed"_s);
    QCOMPARE(infoBack->chapters.first()->study_progress, info->chapters.first()->study_progress);

    // The download list archives chapters on their own.
    const auto chapter = info->chapters.first();
    const auto chapterBack = modeltest::roundTrip(chapter);
    QCOMPARE(difference(chapter.data(), chapterBack.data()), QString());
}

void TestCourseModels::malformed_data()
{
    QTest::addColumn<QJsonValue>("payload");
    for (const auto &[name, value] : malformedPayloads())
        QTest::newRow(name) << value;
}

void TestCourseModels::malformed()
{
    QFETCH(QJsonValue, payload);
    QVERIFY(!SXModel::fillObj<QDCourse>(payload));
    QVERIFY(!SXModel::fillObj<QDCourseInfo>(payload));
    QVERIFY(!SXModel::fillObj<QDChapter>(payload));
    QVERIFY(SXModel::fillObjs<QDCourse>(payload).isEmpty());
}

// Every field of the wrong type: the model is made, and each field keeps its empty value.
void TestCourseModels::chaptersOfWrongShape()
{
    const QJsonObject json {
        {u"id"_s, QJsonArray {1}},
        {u"duration"_s, u"abc"_s},
        {u"image_url"_s, 7},
        {u"teacher"_s, u"王建国"_s},
        {u"chapters"_s, QJsonObject {{u"id"_s, u"ch1"_s}}},
        {u"desc"_s, QJsonValue::Null},
    };
    const auto info = SXModel::fillObj<QDCourseInfo>(json);
    QVERIFY(info);
    QVERIFY(info->id.isNull());
    QCOMPARE(info->duration, 0);
    QVERIFY(info->image_url.isEmpty());
    QVERIFY(!info->teacher);
    QVERIFY(info->chapters.isEmpty());
    QVERIFY(info->desc.isNull());
}

QTEST_GUILESS_MAIN(TestCourseModels)
#include "tst_course_models.moc"
