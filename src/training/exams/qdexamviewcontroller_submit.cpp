// Handing the paper in: the learner's confirmation, time-up, the answers sent first, the paper,
// its retries and the result page.
#include "training/exams/qdexamviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "platform/core/clock.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "training/exams/examanswerbook.h"
#include "training/exams/examresult.h"
#include "training/exams/qdexamreportviewcontroller.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"提示"_s;
} // namespace

void QDExamViewController::submitPaper(bool byLearner, std::function<void()> submit)
{
    if (submit)
        m_submitCallbacks.append(std::move(submit));
    if (m_submission == Submission::Done) {
        finishSubmitCallback();
        return;
    }
    const bool noQuestions = !m_examItem || m_examItem->questions.isEmpty();
    if (byLearner && !m_timeUp && !noQuestions)
        askLearnerToSubmit();
    else
        timeIsUp();
}

void QDExamViewController::askLearnerToSubmit()
{
    if (m_submission != Submission::Idle)
        return; // a confirmation is open or the paper is on its way: a second tap does nothing
    const auto &questions = m_examItem->questions;
    const bool unanswered = std::any_of(questions.cbegin(), questions.cend(),
        [](const auto &q) { return q && q->my_answer.isEmpty(); });
    m_submission = Submission::Confirming;
    m_confirmAlert = AlertView::showAlert(kTitle,
        unanswered ? u"还有未答的题目，确认要提交试卷么？"_s : u"题目已答完毕,确认要提交试卷么？"_s,
        u"取消"_s, {u"交卷"_s}, this, [this](int button) {
            if (m_submission != Submission::Confirming)
                return; // time ran out meanwhile and the paper went
            if (button == 1)
                beginSubmission();
            else
                m_submission = Submission::Idle;
        });
}

void QDExamViewController::timeIsUp()
{
    m_timeUp = true;
    stopCountdown();
    if (m_submission == Submission::Confirming) {
        // The learner's own question is moot now.
        m_submission = Submission::Idle;
        if (m_confirmAlert)
            m_confirmAlert->pressButton(0);
    }
    showTimeUpAlert();
    switch (m_submission) {
    case Submission::Idle:
    case Submission::Waiting:
        beginSubmission();
        break;
    default:
        break; // already on its way; a failure now goes on to the retries
    }
}

void QDExamViewController::showTimeUpAlert()
{
    if (m_timeUpAlert)
        return;
    m_timeUpAlert = AlertView::showAlert(
        kTitle, u"考试时间已结束请你交卷!"_s, QString(), {u"交卷"_s}, this, [this](int) {
            retryHandIn(); // at once, without waiting for the next retry
        });
}

void QDExamViewController::beginSubmission()
{
    closeAlerts();
    m_submission = Submission::Flushing;
    m_flushError.clear();
    m_failedThisRound.clear();
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    flushAnswers();
}

void QDExamViewController::closeAlerts()
{
    // The attempt is being handed in: leaving or opening the sheet from an older alert would
    // act on a finished attempt. Their first buttons do nothing.
    for (const QPointer<AlertView> &alert : {m_leaveAlert, m_lastCardAlert})
        if (alert)
            alert->pressButton(0);
}

bool QDExamViewController::changedSinceLoaded(int cardIndex) const
{
    const QDExamQuestionCard *card = m_cards.value(cardIndex);
    if (!card || !card->question())
        return false;
    // Also a card changed back after an accepted change (the server holds the change) or after
    // a lost reply (it may).
    const auto question = card->question();
    return card->answer() != m_loadedAnswers.value(cardIndex)
        || m_book->accepted(question->id) != m_book->loaded(question->id)
        || m_book->isUnknown(question->id);
}

void QDExamViewController::flushAnswers()
{
    if (m_submission != Submission::Flushing)
        return;
    // Every answer the learner changed that the server does not hold yet goes first, and every
    // one whose state a lost reply left unknown, one upload per question at a time. A card never
    // touched keeps what the server holds, even when the card cannot show a stored answer as it
    // was.
    for (int i = 0; i < m_cards.size(); ++i) {
        if (!changedSinceLoaded(i))
            continue;
        const auto question = m_cards.at(i)->question();
        if (m_book->isUploading(question->id) || m_failedThisRound.contains(question->id))
            continue;
        const QString answer = m_cards.at(i)->answer();
        if (!m_book->needsUpload(question->id, answer))
            continue;
        const QString id = question->id;
        m_book->upload(question, answer, [this, id](const QString &errorText) {
            if (errorText.isNull())
                return;
            m_failedThisRound.insert(id);
            if (m_flushError.isNull())
                m_flushError = errorText;
        });
    }
    if (m_book->uploadsInFlight() > 0)
        return; // each reply comes back here
    answersFlushed();
}

void QDExamViewController::answersFlushed()
{
    if (!m_flushError.isNull()) {
        if (!m_timeUp) {
            // The learner's submission stops: an answer did not reach the server.
            m_submission = Submission::Idle;
            ProgressHUD::showErrorWithStatus(m_flushError);
            finishSubmitCallback();
            return;
        }
        // Time is up: the failed answers go again in the next round; after a few rounds the
        // paper goes without them rather than never.
        if (++m_failedAnswerRounds < kAnswerRounds) {
            submissionFailed(m_flushError);
            return;
        }
    }
    if (m_checkBeforeSending && m_examInfo)
        checkPaperState();
    else
        sendPaper();
}

void QDExamViewController::checkPaperState()
{
    m_submission = Submission::Checking;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    QDMapiNet::checkExamStatus(m_examInfo->id, this,
        [this](SXNetOperation *, const QJsonValue &action, const QJsonValue &recordId,
            const QString &errorText) {
            if (m_submission != Submission::Checking)
                return; // the learner left meanwhile
            if (!errorText.isNull()) {
                emit paperStateChecked(false, false);
                submissionFailed(errorText);
                finishSubmitCallback();
                return;
            }
            // Only an unfinished attempt at this paper may be handed in again.
            const QString record = recordId.isDouble()
                ? QString::number(qint64(recordId.toDouble()))
                : recordId.toString();
            const QString state = action.toString();
            const bool open = (state == u"continue"_s || state == u"expired"_s)
                && (record.isEmpty() || record == m_examItem->id);
            emit paperStateChecked(true, open);
            if (open) {
                sendPaper();
                return;
            }
            // The lost reply's hand-in went through: its score is not known here.
            finishSubmission(QJsonValue(), false);
            finishSubmitCallback();
        });
}

void QDExamViewController::sendPaper()
{
    m_submission = Submission::Sending;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    QDMapiNet::examSubmitPaper(m_examItem->id, this,
        [this](SXNetOperation *, const QJsonValue &result, const QString &errorText) {
            if (m_submission != Submission::Sending)
                return; // the learner left meanwhile
            const bool ok = errorText.isNull();
            emit paperSubmitted(ok);
            if (ok) {
                finishSubmission(result, true);
            } else {
                // The server may have taken the paper and lost only the reply.
                m_checkBeforeSending = true;
                submissionFailed(errorText);
            }
            finishSubmitCallback();
        });
}

void QDExamViewController::finishSubmission(const QJsonValue &result, bool resultKnown)
{
    m_submission = Submission::Done;
    ProgressHUD::dismiss();
    stopCountdown();
    showResult(result, resultKnown);
}

void QDExamViewController::submissionFailed(const QString &errorText)
{
    ProgressHUD::showErrorWithStatus(errorText);
    if (!m_timeUp) {
        m_submission = Submission::Idle; // the learner may hand in again
        return;
    }
    // Time is up: the paper must go. Again in a few seconds, or at once from the time-up alert
    // while it is still open. No new alert: between rounds the error shows in the indicator,
    // which leaves the back button to the learner.
    m_submission = Submission::Waiting;
    const quint64 serial = ++m_retrySerial;
    Clock::singleShot(kRetryDelay, this, [this, serial] {
        if (serial == m_retrySerial)
            retryHandIn();
    });
}

void QDExamViewController::retryHandIn()
{
    if (m_submission != Submission::Waiting)
        return;
    if (m_leaveAlert) {
        // The learner is asked whether to leave: the round waits for the answer.
        m_retryDue = true;
        return;
    }
    m_retryDue = false;
    beginSubmission();
}

void QDExamViewController::finishSubmitCallback()
{
    const auto callbacks = std::exchange(m_submitCallbacks, {});
    for (const auto &callback : callbacks)
        callback();
}

void QDExamViewController::showResult(const QJsonValue &result, bool resultKnown)
{
    const ExamResultText text = resultKnown
        ? ExamResultText::fromResult(result, m_examItem->hasSubjectiveQuestions())
        : ExamResultText::handedInWithoutResult();
    auto *page = new QDExamReportViewController;
    if (text.shown) {
        page->setTitleStr(text.titleStr);
        page->setMsg(text.msg);
    }
    QPointer<QDExamViewController> self(this);
    page->setOnTapExit([self] {
        if (self)
            self->exitExam();
    });
    NavigationController *nav = navigationController();
    if (!nav) {
        delete page;
        return;
    }
    nav->pushViewController(page, true);
    emit resultShown(page);
}

void QDExamViewController::exitExam()
{
    stopCountdown();
    // Back to the screen that opened the exam: the result page, the sheet and this screen go.
    popToOpener();
}
