// Training, exam and order models: derived fields, the paper's question list, status texts,
// archive round trips and payloads of the wrong shape.
#include "api/model/training.h"
#include "modeltesthelpers.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"

#include <QJsonArray>
#include <QSettings>
#include <QTimeZone>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace modeltest;

// Qt Test fixture for the training, exam, paper and order models. The *_data slots feed rows to
// their matching test slots.
class TestTrainingModels final : public QObject
{
    Q_OBJECT
private slots:
    void planFill();
    void planInfoFill();
    void examPaper();
    void examPaperEqualOrdersStayInListOrder();
    void examPaperSkipsOddLists();
    void examPaperNumbersBeyondAnyInteger();
    void subjective();
    void examStatus_data();
    void examStatus();
    void orderStatus_data();
    void orderStatus();
    void hasPassed_data();
    void hasPassed();
    void olderServerOrder();
    void roundTrip();
    void malformed_data();
    void malformed();

private:
    TestDataDir m_data;
};

void TestTrainingModels::planFill()
{
    const auto plan = SXModel::fillObj<QDPlan>(fixture("training.json", u"QDPlan"_s));
    QVERIFY(plan);
    // Milliseconds ending in 999 give the whole second below.
    QCOMPARE(plan->start_at.toSecsSinceEpoch(), 1704067200);
    // The derived text keeps the server's value exactly as sent, milliseconds included, while
    // start_at holds the converted time.
    QCOMPARE(plan->start_at_str, u"1704067200999"_s);
    // A text is local time of the system zone (Asia/Shanghai in tests).
    QCOMPARE(plan->end_at,
        QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone::systemTimeZone()));
    // The text form stays as the server wrote it, alongside the parsed end_at.
    QCOMPARE(plan->end_at_str, u"2024-12-31 23:59:59"_s);
    QCOMPARE(plan->get_scores, 9.5);

    // Absent dates leave the derived texts null; a date without the time of day stays invalid.
    const auto bare = SXModel::fillObj<QDPlan>(QJsonObject {{u"end_at"_s, u"2024-12-31"_s}});
    QVERIFY(bare->start_at_str.isNull());
    QVERIFY(!bare->end_at.isValid());
    QCOMPARE(bare->end_at_str, u"2024-12-31"_s);
}

void TestTrainingModels::planInfoFill()
{
    const auto info = SXModel::fillObj<QDPlanInfo>(fixture("training.json", u"QDPlanInfo"_s));
    QVERIFY(info);
    QCOMPARE(info->account_balance, 120.75);
    QCOMPARE(info->courses.size(), 2); // the text between them is left out
    QCOMPARE(info->courses.at(1)->name, u"消防知识"_s);
    QVERIFY(!info->courses.at(1)->is_required);
    QCOMPARE(info->unselected.size(), 1);
    QCOMPARE(info->exams.size(), 1);
    // Nested exams go through their own fill: milliseconds, texts and derived fields.
    const auto &exam = info->exams.first();
    // Milliseconds are divided down to seconds: "1735660800000" gives 1735660800.
    QCOMPARE(exam->open_till.toSecsSinceEpoch(), 1735660800);
    QCOMPARE(exam->open_till_str, u"1735660800000"_s);
    QCOMPARE(
        exam->begin_at, QDateTime(QDate(2024, 6, 1), QTime(9, 0), QTimeZone::systemTimeZone()));
    QVERIFY(exam->hasUnlimitedRetests());
}

void TestTrainingModels::examPaper()
{
    const auto paper = SXModel::fillObj<QDExamItem>(fixture("training.json", u"QDExamItem"_s));
    QVERIFY(paper);
    QCOMPARE(paper->total_items, 5);
    QCOMPARE(paper->total_score, 14);
    // current_time is kept as a double in milliseconds and is not converted to a date.
    QCOMPARE(paper->current_time, 1717204200000.0);

    QStringList ids;
    for (const auto &q : paper->questions)
        ids << q->id;
    // Sorted by order across the single- and multiple-choice lists.
    QCOMPARE(ids, (QStringList {u"q2"_s, u"q4"_s, u"q1"_s, u"q5"_s, u"q3"_s}));
    for (const auto &q : paper->questions) {
        QCOMPARE(q->paper_id, u"paper-5"_s);
        // Each question takes its score from the summary entry for its list type.
        if (q->type == u"single")
            QCOMPARE(q->score, 2);
        else if (q->type == u"multi")
            QCOMPARE(q->score, 4); // from "multiple", never from "multi"
        else
            QFAIL(qPrintable(u"unexpected type "_s + q->type));
    }
    // After sorting, q1 is at index 2, so that is where its choices are checked.
    const auto &q1 = paper->questions.at(2);
    QVERIFY(q1->choices);
    QCOMPARE(q1->choices->list.size(), 2);
    QCOMPARE(q1->choices->list.first()->choice, u"预防为主"_s);
    QCOMPARE(paper->questions.first()->mark, 2);
}

// Questions that share an order keep the order of the types and of each list, however many.
void TestTrainingModels::examPaperEqualOrdersStayInListOrder()
{
    // The paper has an id but no summary, so only the ordering of the questions is under test.
    QJsonObject json {{u"id"_s, u"p"_s}};
    // There is one bucket per order value, 0, 1 and 2. The expected result is the buckets joined
    // in order.
    QStringList expected[3];
    // The single list comes before the judge list. With 60 questions each, ordered i % 3, every
    // bucket gets 40 ids: bucket 0 is single0, single3, …, single57, then judge0, …, judge57.
    for (const QString &type : {u"single"_s, u"judge"_s}) {
        QJsonArray list;
        for (int i = 0; i < 60; ++i) {
            const QString id = type + QString::number(i);
            list.append(QJsonObject {{u"id"_s, id}, {u"order"_s, i % 3}});
            expected[i % 3] << id;
        }
        json.insert(type + u"_list"_s, list);
    }
    const auto paper = SXModel::fillObj<QDExamItem>(json);
    QStringList ids;
    for (const auto &q : paper->questions)
        ids << q->id;
    // Matching these buckets shows that equal orders keep first the order of the types and then
    // the position within each list.
    QCOMPARE(ids, expected[0] + expected[1] + expected[2]);
}

void TestTrainingModels::examPaperSkipsOddLists()
{
    // Only a "multi" summary: multiple-choice questions score 0. Empty, object and unknown
    // lists give nothing; non-object questions are left out.
    const QJsonObject json {
        {u"id"_s, u"p"_s},
        {u"summary"_s, QJsonObject {{u"multi"_s, QJsonObject {{u"score"_s, 5}}}}},
        {u"multi_list"_s, QJsonArray {QJsonObject {{u"id"_s, u"m"_s}}, 3, QJsonValue::Null}},
        {u"fill_list"_s, QJsonArray {}},
        {u"judge_list"_s, QJsonObject {{u"id"_s, u"j"_s}}},
        {u"essay_list"_s, QJsonArray {QJsonObject {{u"id"_s, u"e"_s}}}},
    };
    const auto paper = SXModel::fillObj<QDExamItem>(json);
    // Only "m" survives. The 3 and the null in multi_list are not objects, the judge list is an
    // object rather than an array, fill_list is empty, and essay_list is not a list the paper
    // reads.
    QCOMPARE(paper->questions.size(), 1);
    QCOMPARE(paper->questions.first()->score, 0);
    // The summary has no "total" entry, so the item count stays 0.
    QCOMPARE(paper->total_items, 0);
    // No subjective question survives, because the essay list was not read.
    QVERIFY(!paper->hasSubjectiveQuestions());

    const auto none = SXModel::fillObj<QDExamItem>(QJsonObject {{u"id"_s, u"p"_s}});
    QVERIFY(none->questions.isEmpty());
}

void TestTrainingModels::examPaperNumbersBeyondAnyInteger()
{
    // A reply's number too large for an integer reads as the nearest integer, never wraps.
    const QJsonObject json {
        {u"summary"_s,
            QJsonObject {{u"total"_s, QJsonObject {{u"items"_s, 1e300}, {u"score"_s, -1e300}}},
                {u"single"_s, QJsonObject {{u"score"_s, 9.3e18}}}}},
        {u"single_list"_s, QJsonArray {QJsonObject {{u"id"_s, u"a"_s}}}}};
    const auto paper = SXModel::fillObj<QDExamItem>(json);
    // 1e300 clamps to the qint64 maximum and -1e300 to the minimum. 9.3e18 is just above the
    // maximum of about 9.22e18, so it also gives the maximum.
    QCOMPARE(paper->total_items, std::numeric_limits<qint64>::max());
    QCOMPARE(paper->total_score, std::numeric_limits<qint64>::min());
    QCOMPARE(paper->questions.at(0)->score, std::numeric_limits<qint64>::max());
}

void TestTrainingModels::subjective()
{
    const QJsonObject json {
        {u"single_list"_s, QJsonArray {QJsonObject {{u"id"_s, u"a"_s}}}},
        {u"qa_list"_s, QJsonArray {QJsonObject {{u"id"_s, u"b"_s}}}},
    };
    const auto paper = SXModel::fillObj<QDExamItem>(json);
    // One qa_list question is enough to mark the whole paper as subjective.
    QVERIFY(paper->hasSubjectiveQuestions());
    // Neither question has an order, so the single-choice list stays first and the qa question is
    // second.
    QVERIFY(!paper->questions.at(0)->isSubjectiveQuestion());
    QVERIFY(paper->questions.at(1)->isSubjectiveQuestion());
}

void TestTrainingModels::examStatus_data()
{
    QTest::addColumn<quint64>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // The same grey is used for status 0 and for 6, which is outside the known statuses.
    const QColor grey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    QTest::newRow("0") << quint64(0) << u"未开始"_s << grey;
    QTest::newRow("1") << quint64(1) << u"已结束"_s << QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    QTest::newRow("2") << quint64(2) << u"待考"_s << QColor::fromRgbF(0.98f, 0.47f, 0.27f);
    QTest::newRow("3") << quint64(3) << u"合格"_s << QColor::fromRgbF(0.31f, 0.72f, 1.0f);
    QTest::newRow("4") << quint64(4) << u"未通过"_s << QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    QTest::newRow("5") << quint64(5) << u"补考"_s << QColor::fromRgbF(1.0f, 0, 0);
    QTest::newRow("6") << quint64(6) << u"未知"_s << grey;
}

void TestTrainingModels::examStatus()
{
    QFETCH(quint64, status);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    // Apart from status, the exam is default-constructed, so the text and colour depend on status
    // alone.
    QDExamInfo exam;
    exam.status = status;
    QCOMPARE(exam.statusDescription(), text);
    QCOMPARE(exam.statusColor(), colour);
}

void TestTrainingModels::orderStatus_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << u"新建"_s;
    QTest::newRow("1") << qint64(1) << u"提交"_s;
    // For this model, status 2 and the unknown 9 both give a null string, with no text shown.
    QTest::newRow("2 shows nothing") << qint64(2) << QString();
    QTest::newRow("3") << qint64(3) << u"服务未开通"_s;
    QTest::newRow("5") << qint64(5) << u"支付成功"_s;
    QTest::newRow("8") << qint64(8) << u"退款成功"_s;
    QTest::newRow("9") << qint64(9) << QString();
}

void TestTrainingModels::orderStatus()
{
    QFETCH(qint64, status);
    QFETCH(QString, text);
    planOrderModel order;
    order.status = status;
    QCOMPARE(order.statusDescription(), text);
}

void TestTrainingModels::hasPassed_data()
{
    QTest::addColumn<qint64>("way");
    QTest::addColumn<double>("scores");
    QTest::addColumn<double>("hours");
    QTest::addColumn<bool>("passed");
    // Way 1 compares get_scores with assess_value 10: 9.5 fails, while exactly 10.0 passes, so
    // reaching the value is enough.
    QTest::newRow("credits short") << qint64(1) << 9.5 << 20.0 << false;
    QTest::newRow("credits reached") << qint64(1) << 10.0 << 0.0 << true;
    // Way 2 compares get_hours only. 50 credits do not help 9.0 hours, and 10.5 hours pass.
    QTest::newRow("hours count, credits ignored") << qint64(2) << 50.0 << 9.0 << false;
    QTest::newRow("hours reached") << qint64(2) << 0.0 << 10.5 << true;
}

void TestTrainingModels::hasPassed()
{
    QFETCH(qint64, way);
    QFETCH(double, scores);
    QFETCH(double, hours);
    QFETCH(bool, passed);
    QDPlan plan;
    plan.assess_way = way;
    plan.assess_value = 10;
    plan.get_scores = scores;
    plan.get_hours = hours;
    QCOMPARE(plan.hasPassed(), passed);
}

// The older server's order: logo on the resource root, time in ms or text, "已取消" for 2.
void TestTrainingModels::olderServerOrder()
{
    // This file has no initTestCase, so the resource root is set here before the logo URL is
    // joined on it.
    AppDirs::settings()->setValue(u"servers/resource"_s, u"http://res.example.cn"_s);
    const auto order = SXModel::fillObj<QDOrder>(QJsonObject {
        {u"FOrderId"_s, u"o1"_s},
        {u"FGoodslogoUrl"_s, u"/logo/课 1.png"_s},
        {u"FOrderTime"_s, 1717203600000.0},
        {u"FOrderStatus"_s, 2},
    });
    // The root has no trailing slash and the path starts with one. The space and the Chinese
    // character in the path are percent-encoded.
    QCOMPARE(order->FGoodslogoUrl.toString(QUrl::FullyEncoded),
        u"http://res.example.cn/logo/%E8%AF%BE%201.png"_s);
    // A number in milliseconds becomes seconds: 1717203600000 gives 1717203600. The raw value is
    // also kept as text.
    QCOMPARE(order->FOrderTime.toSecsSinceEpoch(), 1717203600);
    QCOMPARE(order->FOrderTimeStr, u"1717203600000"_s);
    // QDOrder has its own text for status 2, unlike planOrderModel, which shows nothing for 2.
    QCOMPARE(order->statusDescription(), u"已取消"_s);
    // Changing the status field is reflected at once, so the description is worked out from status
    // on each call.
    order->FOrderStatus = 5;
    QCOMPARE(order->statusDescription(), u"支付成功"_s);
    QCOMPARE(difference(order.data(), modeltest::roundTrip(order).data()), QString());
}

void TestTrainingModels::roundTrip()
{
    const auto plan = SXModel::fillObj<QDPlan>(fixture("training.json", u"QDPlan"_s));
    QCOMPARE(difference(plan.data(), modeltest::roundTrip(plan).data()), QString());

    const auto info = SXModel::fillObj<QDPlanInfo>(fixture("training.json", u"QDPlanInfo"_s));
    QCOMPARE(difference(info.data(), modeltest::roundTrip(info).data()), QString());

    const auto exam = SXModel::fillObj<QDExamInfo>(fixture("training.json", u"QDExamInfo"_s));
    QCOMPARE(difference(exam.data(), modeltest::roundTrip(exam).data()), QString());

    const auto paper = SXModel::fillObj<QDExamItem>(fixture("training.json", u"QDExamItem"_s));
    const auto paperBack = modeltest::roundTrip(paper);
    QVERIFY(paperBack);
    // All five sorted questions must come back from the archive, not only the paper's own fields.
    QCOMPARE(paperBack->questions.size(), 5);
    QCOMPARE(difference(paper.data(), paperBack.data()), QString());

    const auto order
        = SXModel::fillObj<planOrderModel>(fixture("training.json", u"planOrderModel"_s));
    QCOMPARE(order->items.size(), 2);
    QVERIFY(order->items.first()->image_url.isValid()); // space and Chinese percent-encoded
    // Quotes and ampersands in the payment text must pass through fill and archive unchanged.
    QCOMPARE(order->ali_payinfo, u"partner=\"2088\"&sign=\"abc\""_s);
    QCOMPARE(difference(order.data(), modeltest::roundTrip(order).data()), QString());
}

void TestTrainingModels::malformed_data()
{
    QTest::addColumn<QJsonValue>("payload");
    // These are the same shared malformed rows used by the other model tests.
    for (const auto &[name, value] : malformedPayloads())
        QTest::newRow(name) << value;
}

void TestTrainingModels::malformed()
{
    QFETCH(QJsonValue, payload);
    // None of these payloads may produce a top-level plan, plan info, paper or order, and the list
    // fill gives nothing.
    QVERIFY(!SXModel::fillObj<QDPlan>(payload));
    QVERIFY(!SXModel::fillObj<QDPlanInfo>(payload));
    QVERIFY(!SXModel::fillObj<QDExamItem>(payload));
    QVERIFY(!SXModel::fillObj<planOrderModel>(payload));
    QVERIFY(SXModel::fillObjs<QDPlan>(payload).isEmpty());

    // The same shapes one level down leave the fields empty.
    const QJsonObject nested {{u"exams"_s, payload}, {u"courses"_s, payload},
        {u"summary"_s, payload}, {u"single_list"_s, payload}, {u"items"_s, payload}};
    const auto info = SXModel::fillObj<QDPlanInfo>(nested);
    QVERIFY(info->exams.isEmpty() && info->courses.isEmpty());
    const auto paper = SXModel::fillObj<QDExamItem>(nested);
    QVERIFY(paper->questions.isEmpty());
    // The summary is not an object, so no total is read and the score stays 0.
    QCOMPARE(paper->total_score, 0);
}

// QTEST_GUILESS_MAIN supplies main without a GUI application. The settings written by
// olderServerOrder go through AppDirs just as in the other tests.
QTEST_GUILESS_MAIN(TestTrainingModels)
#include "tst_training_models.moc"
