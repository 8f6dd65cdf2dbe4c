#pragma once

#include "shell/screens/qdviewcontroller.h"
#include "training/exams/cards/qdexamquestioncard.h"
#include "training/exams/examcountdown.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QTimer>

#include <functional>

class AlertView;
class ExamAnswerBook;
class PagingScrollView;
class QDExamBottomBarView;
class QDExamInfo;
class QDExamItem;
class QDExamReportViewController;
class QDExamSheetViewController;
class QLabel;

// One timed attempt at an exam paper: a card per question on the pages of a horizontal pager,
// the counter "current/total" at the right of the bar, and a bottom bar with the answer sheet,
// the countdown and "交卷". Every confirmed answer and every mark goes to the server at once.
//
// The paper is never handed in with an answer lost: before it goes ("submit_paper"), every card
// the learner changed whose answer differs from what the server last accepted is sent, and so is
// every card whose last reply was lost (the server may hold an older choice), and the
// submission waits for every upload on its way. A failed upload stops the learner's own
// submission with its error; when time is up the round is tried again every few seconds (at once
// from the alert's "交卷"), the failed answers first, and after a few rounds the paper goes
// without them. Between those rounds the learner may still leave: an open leave alert holds the
// next round back, and "确定" there ends the retries. A failed "submit_paper" may have been handled
// by the server with its reply lost: before the paper goes again the exam's status ("exam_status")
// tells whether it is still open; a paper already handed in is done. Only one submission runs at a
// time and one result page appears; open alerts close when the hand-in starts.
//
// The countdown is a deadline on the Clock, read at every tick.
class QDExamViewController final : public QDViewController, public QDExamQuestionCardDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamViewController)
public:
    // How long a failed time-up submission waits before it is sent again.
    static constexpr std::chrono::seconds kRetryDelay {3};
    // Time-up rounds whose answer uploads failed before the paper goes without those answers.
    static constexpr int kAnswerRounds = 3;

    explicit QDExamViewController(QWidget *parent = nullptr);
    ~QDExamViewController() override;

    const QSharedPointer<QDExamItem> &examItem() const { return m_examItem; }
    void setExamItem(const QSharedPointer<QDExamItem> &paper) { m_examItem = paper; }
    const QSharedPointer<QDExamInfo> &examInfo() const { return m_examInfo; }
    void setExamInfo(const QSharedPointer<QDExamInfo> &exam) { m_examInfo = exam; }

    // Every card, built now where it was not yet (a card is built when its page comes near).
    QList<QDExamQuestionCard *> cards();
    PagingScrollView *contentView() const { return m_contentView; }
    QDExamBottomBarView *bottomBarView() const { return m_bottomBarView; }
    QLabel *rightNavLabel() const { return m_rightNavLabel; }
    // The answer sheet, once it was first opened.
    QDExamSheetViewController *vcSheet() const;
    ExamAnswerBook *answerBook() const { return m_book; }

    qint64 timeLeft() const { return m_timeLeft; }
    bool isCountingDown() const { return m_timer.isActive(); }
    // The card index of the question at `questionIndex` in the paper; -1 when it has no card.
    int cardIndexForQuestion(qsizetype questionIndex) const;
    int currentIndex() const;

    // Hands the paper in: `byLearner` from "交卷" (after the learner confirms), else because time
    // is up (at once). `submit`, when given, runs once the reply has been handled.
    void submitPaper(bool byLearner, std::function<void()> submit = {});
    void setCurrentIndex(int index);
    void setCurrentTitleWithIndex(int index);

    // One tick of the countdown: reads the time left from the deadline; at zero, time is up.
    void onTimeGo();
    void updateLeftTime();

    void onBack();
    void onTapSheet();
    void onTapSubmitText();

    // QDExamQuestionCardDelegate
    void questionCardDidTapNext(QDExamQuestionCard *card) override;
    void questionCard(QDExamQuestionCard *card, bool didTapMark) override;

signals:
    // A confirmed answer came back from the server (ok or not).
    void answerConfirmed(const QString &questionId, bool ok);
    // A mark request came back.
    void markAnswered(const QString &questionId, bool ok);
    // "submit_paper" came back.
    void paperSubmitted(bool ok);
    // "exam_status" came back after a failed hand-in: `open` when the paper still waits.
    void paperStateChecked(bool ok, bool open);
    // The result page was pushed.
    void resultShown(QDExamReportViewController *page);

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Submission {
        Idle, // nothing running
        Confirming, // the learner's confirmation is open
        Flushing, // sending the answers that differ, or waiting for those on their way
        Checking, // after a failed hand-in: asking whether the paper is still open
        Sending, // "submit_paper" on its way
        Waiting, // a failed time-up submission waits for its retry
        Done, // the result page is up
    };

    void buildCards();
    QDExamQuestionCard *cardAt(int index);
    void ensureCardsAround(int index);
    void layoutPages();
    void stopCountdown();
    void onPageChanged(int page);

    // Submission steps (qdexamviewcontroller_submit.cpp).
    void askLearnerToSubmit();
    void timeIsUp();
    void showTimeUpAlert();
    void beginSubmission();
    void flushAnswers();
    void answersFlushed();
    void checkPaperState();
    void sendPaper();
    void submissionFailed(const QString &errorText);
    void retryHandIn();
    void finishSubmission(const QJsonValue &result, bool resultKnown);
    void showResult(const QJsonValue &result, bool resultKnown);
    void closeAlerts();
    bool changedSinceLoaded(int cardIndex) const;
    void exitExam();
    void popToOpener();
    void finishSubmitCallback();

    QSharedPointer<QDExamItem> m_examItem;
    QSharedPointer<QDExamInfo> m_examInfo;
    QList<QSharedPointer<QDExamQuestion>> m_pageQuestions; // the questions that have a page
    QList<QDExamQuestionCard *> m_cards; // by page; null until built
    QList<QString> m_loadedAnswers; // by page: what the card showed when it was built
    QHash<QString, int> m_cardIndexById; // question id -> card index
    PagingScrollView *m_contentView = nullptr;
    QDExamBottomBarView *m_bottomBarView = nullptr;
    QLabel *m_rightNavLabel = nullptr;
    QPointer<QDExamSheetViewController> m_vcSheet;
    ExamAnswerBook *m_book;

    ExamCountdown m_countdown;
    qint64 m_timeLeft = 0;
    QTimer m_timer;

    // Marks: the latest request per question, and the mark the server last acknowledged.
    QHash<QString, quint64> m_lastMark;
    QHash<QString, int> m_serverMark;
    quint64 m_markSequence = 0;

    Submission m_submission = Submission::Idle;
    bool m_timeUp = false; // the paper must go, whatever fails on the way
    QString m_flushError; // the first failed upload of the learner's submission
    QSet<QString> m_failedThisRound; // not sent again in the same submission
    int m_failedAnswerRounds = 0; // time-up rounds stopped by a failed answer
    bool m_checkBeforeSending = false; // a hand-in failed: the server may have taken it
    quint64 m_retrySerial = 0; // only the newest scheduled retry starts a round
    bool m_retryDue = false; // a retry waits for the learner's answer to the leave alert
    QPointer<AlertView> m_confirmAlert;
    QPointer<AlertView> m_timeUpAlert;
    QPointer<AlertView> m_leaveAlert;
    QPointer<AlertView> m_lastCardAlert;
    QList<std::function<void()>> m_submitCallbacks;
};
