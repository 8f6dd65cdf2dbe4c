#include "training/exams/examanswerbook.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"

ExamAnswerBook::ExamAnswerBook(QObject *parent)
    : QObject(parent)
{ }

void ExamAnswerBook::reset(const Questions &questions)
{
    m_accepted.clear();
    for (const auto &question : questions)
        if (question)
            m_accepted.insert(question->id, question->my_answer);
    m_loaded = m_accepted;
}

void ExamAnswerBook::upload(
    const QSharedPointer<QDExamQuestion> &question, const QString &answer, Done done)
{
    const QString id = question->id;
    ++m_inFlight[id];
    ++m_total;
    QDMapiNet::examAnswer(question->paper_id, id, answer, this,
        [this, question, id, answer, done = std::move(done)](
            SXNetOperation *, bool, const QString &errorText) {
            --m_inFlight[id];
            --m_total;
            const bool ok = errorText.isNull();
            if (ok)
                m_accepted.insert(id, answer);
            // The question shows what the server holds once nothing more is on its way.
            if (ok || m_inFlight.value(id) == 0)
                question->my_answer = m_accepted.value(id);
            if (done)
                done(errorText);
            emit uploadFinished(id, ok);
        });
}
