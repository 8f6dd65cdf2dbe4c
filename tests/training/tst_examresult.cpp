// The result page's texts from the "result" of "submit_paper", and the countdown's arithmetic.
#include "training/exams/examcountdown.h"
#include "training/exams/examresult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kPassed = u"恭喜您通过了本次考试."_s;
const QString kRetryAnyTime
    = u"很遗憾,您没有通过本次考试.如果您对目前的成绩不满意可以继续参加考试."_s;
const QString kUsedUp = u"很遗憾,您没有通过本次考试.您的考试次数已用完."_s;
QString kLeft(int n)
{
    // %1 is filled with the number of attempts left, so kLeft(2) ends in "您还有2次考试机会."
    return u"很遗憾,您没有通过本次考试.如果您对目前的成绩不满意可以继续参加考试,您还有%1次考试机会."_s
        .arg(n);
}

QJsonValue json(const char *text)
{
    // Anything that does not parse to a JSON object gives a null QJsonValue, which fromResult
    // treats as a missing result.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
}
} // namespace

class TestExamResult : public QObject
{
    Q_OBJECT
private slots:
    void mapping_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<bool>("subjective");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("msg");
        // Passing is score >= pass_score, so 60 against 60 passes even with no retests left.
        QTest::newRow("score equal to the pass mark passes")
            << json(R"({"score":60,"pass_score":60,"retest_remains":0})") << false << true
            << u"本次得60分"_s << kPassed;
        QTest::newRow("unlimited attempts never count")
            << json(R"({"score":10,"pass_score":60,"retest_remains":-1,"actual_retest":"0"})")
            << false << true << u"本次得10分"_s << kRetryAnyTime;
        // A text actual_retest of "0" overrides retest_remains 2 and gives the used-up message. An
        // empty text or a numeric actual_retest falls back to retest_remains.
        QTest::newRow("actual_retest text wins")
            << json(R"({"score":10,"pass_score":60,"retest_remains":2,"actual_retest":"0"})")
            << false << true << u"本次得10分"_s << kUsedUp;
        QTest::newRow("empty actual_retest: retest_remains")
            << json(R"({"score":10,"pass_score":60,"retest_remains":2,"actual_retest":""})")
            << false << true << u"本次得10分"_s << kLeft(2);
        QTest::newRow("actual_retest as a number is not text")
            << json(R"({"score":10,"pass_score":60,"retest_remains":2,"actual_retest":0})") << false
            << true << u"本次得10分"_s << kLeft(2);
        QTest::newRow("numbers given as texts")
            << json(R"({"score":"59","pass_score":"60","retest_remains":"3"})") << false << true
            << u"本次得59分"_s << kLeft(3);
        // With a subjective question, the grading message and a bare title replace the score, even
        // for 100 against 60.
        QTest::newRow("a free-text question: being graded")
            << json(R"({"score":100,"pass_score":60})") << true << true << u"本次得分"_s
            << u"试卷正在评分中,请耐心等待."_s;
        QTest::newRow("show_type 1: the sentence")
            << json(R"({"score":10,"pass_score":60,"retest_remains":1,"show_type":1,)"
                    R"("sentence":"<b>继续努力</b>"})")
            << false << true << u"<b>继续努力</b>"_s << kLeft(1);
        // With show_type 1, a string sentence becomes the title as it stands, markup included. A
        // non-string sentence gives an empty title, while the message still follows the score.
        QTest::newRow("show_type 1 without a sentence")
            << json(R"({"score":80,"pass_score":60,"show_type":1,"sentence":7})") << false << true
            << QString() << kPassed;
        QTest::newRow("show_type 2: an empty page")
            << json(R"({"score":80,"pass_score":60,"show_type":2})") << false << false << QString()
            << QString();
        // A null result reads every number as 0. A score of 0 against a pass mark of 0 then
        // passes.
        QTest::newRow("no result: the missing case")
            << QJsonValue() << false << true << u"本次得0分"_s << kPassed;
        // 1e300 clamps to the int maximum and -1e300 to a low pass mark, so the exam passes. A
        // non-numeric show_type is ignored.
        QTest::newRow("absurd numbers are clamped")
            << json(R"({"score":1e300,"pass_score":-1e300,"show_type":"abc"})") << false << true
            << u"本次得2147483647分"_s << kPassed;
        QTest::newRow("wrongly typed values are missing")
            << json(R"({"score":[1],"pass_score":{"a":1},"retest_remains":true})") << false << true
            << u"本次得0分"_s << kPassed;
    }
    void mapping()
    {
        QFETCH(QJsonValue, result);
        QFETCH(bool, subjective);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, msg);
        const ExamResultText text = ExamResultText::fromResult(result, subjective);
        QCOMPARE(text.shown, shown);
        QCOMPARE(text.titleStr, title);
        QCOMPARE(text.msg, msg);
    }

    void initialSecondsLeft_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<double>("beginAt");
        QTest::addColumn<double>("currentTime");
        QTest::addColumn<qint64>("seconds");
        // The seconds left are minutes * 60 minus the elapsed milliseconds / 1000, truncated at
        // the end. For example, 1800 − 600.999 = 1199.001 gives 1199, not 1200.
        QTest::newRow("a new attempt") << qint64(30) << 1e12 << 1e12 << qint64(1800);
        QTest::newRow("a continued attempt, truncated")
            << qint64(30) << 1e12 << 1e12 + 600'999 << qint64(1199);
        // One minute with 90 000 ms already gone gives 60 − 90 = −30, so the result may be
        // negative.
        QTest::newRow("over already") << qint64(1) << 0.0 << 90'000.0 << qint64(-30);
        // NaN and infinite times count as 0, leaving only 2 × 60 = 120.
        QTest::newRow("not a number counts as 0") << qint64(2) << qQNaN() << qInf() << qint64(120);
        // Huge minute counts and huge time gaps are capped at ±kLimitSeconds instead of
        // overflowing qint64.
        QTest::newRow("absurd minutes are bounded")
            << std::numeric_limits<qint64>::max() << 0.0 << 0.0 << ExamCountdown::kLimitSeconds;
        QTest::newRow("absurd times are bounded")
            << qint64(30) << 0.0 << 1e300 << -ExamCountdown::kLimitSeconds;
    }
    void initialSecondsLeft()
    {
        QFETCH(qint64, minutes);
        QFETCH(double, beginAt);
        QFETCH(double, currentTime);
        QFETCH(qint64, seconds);
        QCOMPARE(ExamCountdown::initialSecondsLeft(minutes, beginAt, currentTime), seconds);
    }

    void countdownText()
    {
        // Minutes are never folded into hours, so 7200 s shows as "120:00". Both fields are padded
        // to two digits, so 65 s shows as "01:05".
        QCOMPARE(ExamCountdown::text(7200), u"120:00"_s);
        QCOMPARE(ExamCountdown::text(0), u"00:00"_s);
        QCOMPARE(ExamCountdown::text(65), u"01:05"_s);
    }
};

QTEST_GUILESS_MAIN(TestExamResult)
#include "tst_examresult.moc"
