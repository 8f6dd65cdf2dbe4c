#pragma once

#include <QJsonValue>
#include <QString>

// The texts of the result page for the "result" of a "submit_paper" reply. Every value is read
// defensively: a missing or wrongly typed one counts as missing (0, or the empty text), and
// numbers far out of range are clamped instead of overflowing.
struct ExamResultText
{
    bool shown = false; // false for a "show_type" the page does not know: both texts stay empty
    QString titleStr;
    QString msg;

    // `hasSubjectiveQuestions`: the paper has a free-text question, so it is still being graded.
    static ExamResultText fromResult(const QJsonValue &result, bool hasSubjectiveQuestions);
    // The outcome sentence: passed, failed with attempts left, or failed with none left.
    static QString outcomeMessage(const QJsonValue &result);
    // A paper the server took while its reply was lost: handed in, score not known here.
    static ExamResultText handedInWithoutResult();
};
