/*
 * Builds the result page's title and message from a "submit_paper" result object. Every number is
 * read through integerOf, so missing, malformed or huge values settle on a bounded whole number.
 * fromResult picks the page layout by subjective questions and "show_type", and outcomeMessage
 * supplies the pass or fail sentence for both known layouts.
 */
#include "training/exams/examresult.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// A whole number from a reply value: numbers truncated toward zero, texts by their leading
// digits (as the server's older clients read them); anything else is 0.
qint64 integerOf(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        // One leading sign is kept, so "-3" reads as -3.
        if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
            ++end;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        bool ok = false;
        // Examples: "12abc" reads as 12, while "abc", "" and a lone "-" fail to parse and become
        // 0.
        number = text.left(end).toDouble(&ok);
        if (!ok)
            number = 0;
    }
    if (!std::isfinite(number))
        return 0;
    // Clamped to the qint32 range before truncating, so the qint64 cast and later arithmetic stay
    // in range.
    constexpr double kLimit = double(std::numeric_limits<qint32>::max());
    return qint64(std::trunc(std::clamp(number, -kLimit, kLimit)));
}
} // namespace

QString ExamResultText::outcomeMessage(const QJsonValue &result)
{
    const QJsonObject r = result.toObject();
    const qint64 score = integerOf(r.value(u"score"_s));
    const qint64 pass = integerOf(r.value(u"pass_score"_s));
    const qint64 remains = integerOf(r.value(u"retest_remains"_s));
    // When both fields are missing, both read 0, so the learner counts as passed.
    if (score >= pass)
        return u"恭喜您通过了本次考试."_s;
    // -1 attempts left means unlimited, as the exam list's count text also shows.
    if (remains == -1)
        return u"很遗憾,您没有通过本次考试.如果您对目前的成绩不满意可以继续参加考试."_s;
    // The attempts left as text win when the server sends them.
    const QJsonValue actual = r.value(u"actual_retest"_s);
    const qint64 n
        = actual.isString() && !actual.toString().isEmpty() ? integerOf(actual) : remains;
    if (n < 1)
        return u"很遗憾,您没有通过本次考试.您的考试次数已用完."_s;
    return u"很遗憾,您没有通过本次考试.如果您对目前的成绩不满意可以继续参加考试,您还有%1次考试机会."_s
        .arg(n);
}

ExamResultText ExamResultText::fromResult(const QJsonValue &result, bool hasSubjectiveQuestions)
{
    ExamResultText text;
    if (hasSubjectiveQuestions) {
        text.shown = true;
        text.titleStr = u"本次得分"_s;
        text.msg = u"试卷正在评分中,请耐心等待."_s;
        return text;
    }
    const QJsonObject r = result.toObject();
    const qint64 showType = integerOf(r.value(u"show_type"_s));
    // show_type 0 titles the page with the score, and 1 uses the server's sentence. Any other
    // value leaves shown false and both texts empty.
    if (showType == 0) {
        text.shown = true;
        text.titleStr = u"本次得%1分"_s.arg(integerOf(r.value(u"score"_s)));
        text.msg = outcomeMessage(result);
    } else if (showType == 1) {
        text.shown = true;
        const QJsonValue sentence = r.value(u"sentence"_s);
        text.titleStr = sentence.isString() ? sentence.toString() : QString();
        text.msg = outcomeMessage(result);
    }
    return text;
}

ExamResultText ExamResultText::handedInWithoutResult()
{
    ExamResultText text;
    text.shown = true;
    text.titleStr = u"试卷已提交"_s;
    text.msg = u"成绩请在考试列表中查看."_s;
    return text;
}
