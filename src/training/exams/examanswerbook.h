#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QDExamQuestion;

// What the server holds of each answer of a paper, and the answers on their way to it. A
// question's my_answer follows the server: it takes an answer when "answer_question" accepts
// it and goes back to the last accepted one when an upload fails, so the sheet and the
// submission's questions tell the truth. The card keeps the learner's choice either way.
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

    QString accepted(const QString &questionId) const { return m_accepted.value(questionId); }
    // The answer the paper held when it was loaded.
    QString loaded(const QString &questionId) const { return m_loaded.value(questionId); }
    bool differsFromAccepted(const QString &questionId, const QString &answer) const
    {
        return m_accepted.value(questionId) != answer;
    }
    bool isUploading(const QString &questionId) const { return m_inFlight.value(questionId) > 0; }
    int uploadsInFlight() const { return m_total; }

    // Sends `answer` for `question`; `done` runs once with the reply, before uploadFinished.
    void upload(const QSharedPointer<QDExamQuestion> &question, const QString &answer, Done done);

signals:
    // An upload's reply was handled (accepted or not).
    void uploadFinished(const QString &questionId, bool ok);

private:
    QHash<QString, QString> m_accepted;
    QHash<QString, QString> m_loaded;
    QHash<QString, int> m_inFlight;
    int m_total = 0;
};
