#include "training/exams/examanswerbook.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"

#include <QNetworkReply>

#include <utility>

namespace {

// Whether a failed upload leaves the server's answer unknown. Only the server's own JSON answer
// is a refusal, and not one of a server error (5xx), which may come after the answer was
// stored. A request that could not be built never left.
bool outcomeUnknown(const SXNetOperation *operation)
{
    if (!operation)
        return false;
    const int status = operation->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return !SXNet::responseObject(operation).isObject() || status >= 500;
}

} // namespace

ExamAnswerBook::ExamAnswerBook(QObject *parent)
    : QObject(parent)
{ }

void ExamAnswerBook::reset(const Questions &questions)
{
    m_accepted.clear();
    m_lost.clear();
    for (const auto &question : questions)
        if (question)
            m_accepted.insert(question->id, question->my_answer);
    m_loaded = m_accepted;
}

void ExamAnswerBook::upload(
    const QSharedPointer<QDExamQuestion> &question, const QString &answer, Done done)
{
    const QString id = question->id;
    if (const auto it = m_uploads.find(id); it != m_uploads.end()) {
        // Sent together, the two could reach the server in either order: this one waits.
        it->question = question;
        it->waiting = answer;
        it->done = std::move(done);
        return;
    }
    m_uploads.insert(id, Upload {question, std::nullopt, std::move(done)});
    send(id, answer);
}

void ExamAnswerBook::send(const QString &questionId, const QString &answer)
{
    const Upload &upload = m_uploads.value(questionId);
    QDMapiNet::examAnswer(upload.question->paper_id, questionId, answer, this,
        [this, questionId, answer](SXNetOperation *operation, bool, const QString &errorText) {
            replied(
                questionId, answer, !errorText.isNull() && outcomeUnknown(operation), errorText);
        });
}

void ExamAnswerBook::replied(
    const QString &questionId, const QString &answer, bool outcomeUnknown, const QString &errorText)
{
    const auto it = m_uploads.find(questionId);
    if (it == m_uploads.end())
        return;
    if (errorText.isNull()) {
        m_accepted.insert(questionId, answer);
        m_lost.remove(questionId);
    } else if (outcomeUnknown) {
        m_lost.insert(questionId, answer);
    } // else refused: the server holds what it held
    QString error = errorText;
    if (it->waiting) {
        const QString next = *std::exchange(it->waiting, std::nullopt);
        if (needsUpload(questionId, next)) {
            send(questionId, next);
            return;
        }
        error = QString(); // the choice went back to what the server holds: nothing to send
    }
    const Upload settled = m_uploads.take(questionId);
    settled.question->my_answer = heldAnswer(questionId);
    if (settled.done)
        settled.done(error);
    emit uploadFinished(questionId, error.isNull());
}
