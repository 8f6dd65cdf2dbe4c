#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class QDExamQuestion;

// What the server holds of each answer of a paper, and the answers on their way to it. A
// question's my_answer follows the server: it takes an answer when "answer_question" accepts
// it and goes back to the last accepted one when the server refuses one, so the sheet and the
// submission's questions tell the truth. The card keeps the learner's choice either way.
//
// A reply that never came whole (the connection closed or broke off, the request timed out, the
// server failed) leaves the question unknown: the server may have stored the answer. It stays so
// until an answer of it is accepted; meanwhile my_answer shows the answer whose reply was lost,
// and every answer of the question goes, whatever it equals.
//
// One upload per question is on its way at a time, so the server takes a question's answers in
// the order they were chosen and each reply tells what the server holds. A choice made while an
// upload is on its way waits and goes when that reply is in; a newer choice replaces a waiting
// one, and only the newest choice's caller hears back.
class ExamAnswerBook final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamAnswerBook)
public:
    using Questions = QList<QSharedPointer<QDExamQuestion>>;
    // Null error text on success.
    using Done = std::function<void(const QString &errorText)>;

    explicit ExamAnswerBook(QObject *parent = nullptr);

    // Starts over from the paper as loaded: its stored answers are what the server holds.
    void reset(const Questions &questions);

    // The answer the server last accepted (or held at load). While the question is unknown the
    // server may hold a later one.
    QString accepted(const QString &questionId) const { return m_accepted.value(questionId); }
    // A reply was lost since the last accepted answer: what the server holds is not known.
    bool isUnknown(const QString &questionId) const { return m_lost.contains(questionId); }
    // What my_answer shows: the accepted answer, or while unknown the newest answer whose reply
    // was lost (the server most likely took it).
    QString heldAnswer(const QString &questionId) const
    {
        return m_lost.value(questionId, m_accepted.value(questionId));
    }
    // The answer the paper held when it was loaded.
    QString loaded(const QString &questionId) const { return m_loaded.value(questionId); }
    // The server may not hold `answer`: it holds another, or what it holds is unknown.
    bool needsUpload(const QString &questionId, const QString &answer) const
    {
        return isUnknown(questionId) || m_accepted.value(questionId) != answer;
    }
    // An answer of the question is on its way or waits for one that is.
    bool isUploading(const QString &questionId) const { return m_uploads.contains(questionId); }
    // Questions with an answer on its way.
    int uploadsInFlight() const { return int(m_uploads.size()); }

    // Sends `answer` for `question`: at once, or after the reply to the upload of the question
    // on its way. `done` runs once with the reply to the newest answer of the question, before
    // uploadFinished; it is dropped when a newer answer replaces this one.
    void upload(const QSharedPointer<QDExamQuestion> &question, const QString &answer, Done done);

signals:
    // The question's newest answer has its reply (accepted or not); nothing more is on its way.
    void uploadFinished(const QString &questionId, bool ok);

private:
    struct Upload
    {
        QSharedPointer<QDExamQuestion> question;
        std::optional<QString> waiting; // chosen while an upload was on its way
        Done done; // the newest caller's
    };
    void send(const QString &questionId, const QString &answer);
    void replied(const QString &questionId, const QString &answer, bool outcomeUnknown,
        const QString &errorText);

    QHash<QString, QString> m_accepted;
    QHash<QString, QString> m_lost; // unknown questions: the newest answer whose reply was lost
    QHash<QString, QString> m_loaded;
    QHash<QString, Upload> m_uploads;
};
