#include "training/exams/qdexamviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/progresshud.h"
#include "shell/widgets/xbutton.h"
#include "training/exams/examanswerbook.h"
#include "training/exams/qdexambottombarview.h"
#include "training/exams/qdexamsheetviewcontroller.h"
#include "training/showchildren.h"
#include "training/trainingstyle.h"

#include <QLabel>

#include <utility>

using namespace Qt::StringLiterals;

QDExamViewController::QDExamViewController(QWidget *parent)
    : QDViewController(parent)
    , m_book(new ExamAnswerBook(this))
{
    setTitle(u"考试"_s);
    m_timer.setInterval(std::chrono::seconds(1));
    connect(&m_timer, &QTimer::timeout, this, &QDExamViewController::onTimeGo);
    // Uploads that come back while the paper is being handed in let it go on.
    connect(m_book, &ExamAnswerBook::uploadFinished, this, [this] {
        if (m_submission == Submission::Flushing)
            flushAnswers();
    });
}

QDExamViewController::~QDExamViewController()
{
    ProgressHUD::dismiss();
    // The sheet is ours until it is pushed; a pushed one belongs to the stack.
    if (m_vcSheet && !m_vcSheet->navigationController())
        delete m_vcSheet;
}

void QDExamViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();

    m_rightNavLabel = new QLabel;
    m_rightNavLabel->resize(60, 40);
    m_rightNavLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rightNavLabel->setFont(Style::font(Style::kBarButtonFontSize));
    m_rightNavLabel->setStyleSheet(u"color: white;"_s);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_rightNavLabel));
    setCurrentTitleWithIndex(0);

    m_contentView = new PagingScrollView(this);
    m_contentView->setAutoFillBackground(true);
    QPalette p = m_contentView->palette();
    p.setColor(QPalette::Window, Style::groupedBackgroundColor());
    m_contentView->setPalette(p);
    connect(
        m_contentView, &PagingScrollView::pageChanged, this, &QDExamViewController::onPageChanged);
    buildCards();

    m_bottomBarView = new QDExamBottomBarView(this);
    connect(m_bottomBarView->leftButton(), &QAbstractButton::clicked, this,
        &QDExamViewController::onTapSheet);
    connect(m_bottomBarView->rightButton(), &QAbstractButton::clicked, this,
        &QDExamViewController::onTapSubmitText);

    if (m_examItem) {
        m_timeLeft = ExamCountdown::initialSecondsLeft(
            m_examInfo ? m_examInfo->duration : 0, m_examItem->begin_at, m_examItem->current_time);
        m_countdown.start(m_timeLeft);
    }
    updateLeftTime();
    m_timer.start();

    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(
        XButton::backButton(u"培训任务"_s, this, [this] { onBack(); })));
    showMadeChildren(this);
    layoutPages(); // the screen may have its size already
}

void QDExamViewController::buildCards()
{
    if (!m_examItem)
        return;
    m_book->reset(m_examItem->questions);
    for (const auto &question : std::as_const(m_examItem->questions)) {
        if (!question)
            continue;
        m_serverMark.insert(question->id, question->mark);
        if (!QDExamQuestionCard::classForQuestionType(question->type))
            continue; // a type without a card has no page
        m_cardIndexById.insert(question->id, int(m_pageQuestions.size()));
        m_pageQuestions.append(question);
    }
    m_cards.fill(nullptr, m_pageQuestions.size());
    m_loadedAnswers.fill(QString(), m_pageQuestions.size());
    ensureCardsAround(0);
}

QDExamQuestionCard *QDExamViewController::cardAt(int index)
{
    if (index < 0 || index >= m_cards.size())
        return nullptr;
    if (!m_cards.at(index)) {
        QDExamQuestionCard *card = QDExamQuestionCard::cardWithQuestion(m_pageQuestions.at(index));
        card->setDelegate(this);
        m_contentView->setPage(index, card);
        card->show();
        m_cards[index] = card;
        m_loadedAnswers[index] = card->answer();
    }
    return m_cards.at(index);
}

void QDExamViewController::ensureCardsAround(int index)
{
    // A long paper would take long to build at once: a page is built when it or a neighbour
    // shows, so a swipe always finds the next card ready.
    for (int i = index - 1; i <= index + 1; ++i)
        cardAt(i);
}

QList<QDExamQuestionCard *> QDExamViewController::cards()
{
    for (int i = 0; i < m_cards.size(); ++i)
        cardAt(i);
    return m_cards;
}

void QDExamViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutPages();
}

void QDExamViewController::layoutPages()
{
    if (!m_contentView)
        return;
    const int w = width();
    const int h = height();
    const int bar = TrainingStyle::kExamBarHeight;
    m_contentView->setGeometry(0, 0, w, h - bar);
    m_contentView->setContentWidth(int(qMax<qsizetype>(1, m_cards.size())) * w);
    m_bottomBarView->setGeometry(0, h - bar, w, bar);
}

void QDExamViewController::viewWillDisappear(bool animated)
{
    QDViewController::viewWillDisappear(animated);
    const NavigationController *nav = navigationController();
    if (!nav || !nav->viewControllers().contains(this)) {
        // Leaving the exam: no more ticks, no more retries.
        stopCountdown();
        m_submission = Submission::Done;
    }
}

QDExamSheetViewController *QDExamViewController::vcSheet() const
{
    return m_vcSheet;
}

int QDExamViewController::cardIndexForQuestion(qsizetype questionIndex) const
{
    if (!m_examItem || questionIndex < 0 || questionIndex >= m_examItem->questions.size())
        return -1;
    const auto &question = m_examItem->questions.at(questionIndex);
    return question ? m_cardIndexById.value(question->id, -1) : -1;
}

int QDExamViewController::currentIndex() const
{
    return m_contentView ? m_contentView->currentPage() : 0;
}

void QDExamViewController::setCurrentIndex(int index)
{
    ensureCardsAround(index);
    m_contentView->scrollToPage(index, true);
    setCurrentTitleWithIndex(index);
}

void QDExamViewController::setCurrentTitleWithIndex(int index)
{
    m_rightNavLabel->setText(
        u"%1/%2"_s.arg(index + 1).arg(m_examItem ? m_examItem->total_items : 0));
}

void QDExamViewController::onPageChanged(int page)
{
    ensureCardsAround(page);
    setCurrentTitleWithIndex(page);
}

// --- Countdown ---

void QDExamViewController::onTimeGo()
{
    if (!m_examItem)
        return;
    m_timeLeft = m_countdown.secondsLeft();
    if (m_timeLeft <= 0)
        submitPaper(false);
    updateLeftTime();
}

void QDExamViewController::updateLeftTime()
{
    if (m_timeLeft < 0 || !m_bottomBarView)
        return;
    m_bottomBarView->midButton()->setText(ExamCountdown::text(m_timeLeft));
}

void QDExamViewController::stopCountdown()
{
    m_timer.stop();
}

// --- Cards ---

void QDExamViewController::questionCardDidTapNext(QDExamQuestionCard *card)
{
    const auto question = card ? card->question() : nullptr;
    if (!question)
        return;
    if (m_submission != Submission::Idle) {
        // The paper is on its way: the answer goes with it, if it still differs.
        question->my_answer = m_book->heldAnswer(question->id);
        return;
    }
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    const QString id = question->id;
    m_book->upload(question, question->my_answer, [this, id](const QString &errorText) {
        emit answerConfirmed(id, errorText.isNull());
        if (m_submission != Submission::Idle)
            return; // handing in: no page turns or alerts now
        if (!errorText.isNull()) {
            ProgressHUD::showErrorWithStatus(errorText);
            return; // the page stays; the learner can confirm again
        }
        ProgressHUD::dismiss();
        const int index = m_cardIndexById.value(id, -1);
        if (index >= 0 && index + 1 < m_cards.size()) {
            setCurrentIndex(index + 1);
            return;
        }
        m_lastCardAlert = AlertView::showAlert(u"提示"_s, u"当前已是最后一道题！！！"_s,
            u"继续答题"_s, {u"去往答题卡"_s}, this, [this](int button) {
                if (button == 1)
                    onTapSheet();
            });
    });
}

void QDExamViewController::questionCard(QDExamQuestionCard *card, bool didTapMark)
{
    const auto question = card ? card->question() : nullptr;
    if (!question)
        return;
    const QString id = question->id;
    const quint64 sequence = ++m_markSequence;
    m_lastMark.insert(id, sequence);
    QDMapiNet::markAnswer(question->paper_id, id, didTapMark, this,
        [this, id, sequence, didTapMark](SXNetOperation *, const QJsonValue &,
            const QString &returnedId, const QString &errorText) {
            const bool latest = m_lastMark.value(id) == sequence;
            if (errorText.isNull()) {
                m_serverMark.insert(id, didTapMark ? 2 : 0);
                // Only a mark still pending becomes a mark; one taken back meanwhile stays off.
                for (const auto &q : std::as_const(m_examItem->questions))
                    if (q && q->id == returnedId && q->mark == 1)
                        q->mark = 2;
            } else {
                // Not recorded: the mark goes back to what the server holds, unless a later
                // tap is still on its way and decides.
                if (latest) {
                    const int held = m_serverMark.value(id);
                    for (const auto &q : std::as_const(m_examItem->questions))
                        if (q && q->id == id)
                            q->mark = held;
                    if (QDExamQuestionCard *c = m_cards.value(m_cardIndexById.value(id, -1)))
                        c->setMarkSelected(held != 0);
                }
                ProgressHUD::showErrorWithStatus(errorText);
            }
            emit markAnswered(id, errorText.isNull());
        });
}

// --- Bar and navigation ---

void QDExamViewController::onTapSheet()
{
    if (m_submission == Submission::Done)
        return; // the attempt is over: its result page, not its sheet
    if (!m_vcSheet) {
        m_vcSheet = new QDExamSheetViewController;
        QPointer<QDExamViewController> self(this);
        m_vcSheet->setSubmitAction([self] {
            if (self)
                self->submitPaper(true);
        });
        m_vcSheet->setSelectAction([self](qsizetype questionIndex) {
            if (!self)
                return;
            // A number whose question has no card has no page to open.
            const int index = self->cardIndexForQuestion(questionIndex);
            if (index < 0)
                return;
            if (NavigationController *nav = self->navigationController())
                nav->popToViewController(self, true);
            self->setCurrentIndex(index);
        });
    }
    m_vcSheet->setExamItem(m_examItem);
    if (NavigationController *nav = navigationController();
        nav && !nav->viewControllers().contains(m_vcSheet.data()))
        nav->pushViewController(m_vcSheet, true);
}

void QDExamViewController::onTapSubmitText()
{
    submitPaper(true);
}

void QDExamViewController::onBack()
{
    if (m_submission == Submission::Done || m_leaveAlert)
        return;
    m_leaveAlert = AlertView::showAlert(
        u"提示"_s, u"考试尚未提交，是否退出？"_s, u"取消"_s, {u"确定"_s}, this, [this](int button) {
            m_leaveAlert.clear();
            if (m_submission == Submission::Done)
                return;
            if (button == 1) {
                // Leaving ends the attempt here: a hand-in that keeps failing is not tried
                // again. The paper stays open with the server, to be continued from the list.
                stopCountdown();
                m_submission = Submission::Done;
                popToOpener(); // exactly this screen goes, with the sheet when it is over it
                return;
            }
            if (std::exchange(m_retryDue, false))
                retryHandIn(); // the round that waited for the learner's answer
        });
}

void QDExamViewController::popToOpener()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    const auto screens = nav->viewControllers();
    const qsizetype index = screens.indexOf(this);
    if (index > 0)
        nav->popToViewController(screens.at(index - 1), true);
}
