/*
 * Shared frame of every question card: a header, an answer area that subclasses fill, and a
 * confirm button. setContent sets the header texts and the mark, then runs layoutCard. layoutCard
 * places the header, puts the answer area under it, lets the subclass place its children, shrinks
 * the area to fit them and puts the button below. Resizing runs the layout again. Confirming
 * writes answer() into the question before the delegate hears of it; marking flips the button and
 * the question's mark.
 */
#include "training/exams/cards/qdexamquestioncard.h"

#include "api/model/training.h"
#include "shell/widgets/xbutton.h"
#include "training/trainingstyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 8;
constexpr int kTypeHeight = 20;
constexpr int kScoreWidth = 60;
constexpr int kDetailTop = 36;

QLabel *plainLabel(QWidget *parent, int fontSize, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // question texts come from the server
    label->setFont(Style::font(fontSize));
    label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    return label;
}
} // namespace

// --- QDExamQuestionCardHeaderView ---

QDExamQuestionCardHeaderView::QDExamQuestionCardHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_qsTypeLabel(
          plainLabel(this, TrainingStyle::kQuestionTypeFontSize, TrainingStyle::accentColor()))
    , m_qsScoreLabel(plainLabel(this, TrainingStyle::kQuestionTypeFontSize, Qt::black))
    , m_qsMarkButton(new XButton(this))
    , m_qsDetailLabel(plainLabel(this, TrainingStyle::kQuestionFontSize, Qt::black))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_qsMarkButton->setImageWithNames({u"mark_normal"_s, u"mark_checked"_s});
    m_qsDetailLabel->setWordWrap(true);
}

int QDExamQuestionCardHeaderView::layoutForWidth(int width)
{
    // The type label is never wider than the card less its two margins.
    const int typeWidth = qMin(m_qsTypeLabel->sizeHint().width(), qMax(0, width - 2 * kMargin));
    m_qsTypeLabel->setGeometry(kMargin, kMargin, typeWidth, kTypeHeight);
    m_qsScoreLabel->setGeometry(
        m_qsTypeLabel->geometry().right() + 1 + 2, kMargin, kScoreWidth, kTypeHeight);
    const int side = TrainingStyle::kMarkButtonSide;
    m_qsMarkButton->setGeometry(width - kMargin - side, kMargin, side, side);
    const int detailWidth = qMax(1, width - 2 * kMargin);
    m_qsDetailLabel->setGeometry(
        kMargin, kDetailTop, detailWidth, m_qsDetailLabel->heightForWidth(detailWidth));
    // The header ends 10 below the question text: a detail label at y 36 and 40 high gives 86.
    return m_qsDetailLabel->geometry().bottom() + 1 + 10;
}

// --- QDExamQuestionChadAnswerView ---

QDExamQuestionChadAnswerView::QDExamQuestionChadAnswerView(QWidget *parent)
    : QWidget(parent)
{ }

int QDExamQuestionChadAnswerView::fittingHeight() const
{
    int bottom = 0;
    // The area's height is the lowest bottom among its children that are not hidden; with none it
    // is 0.
    for (const QObject *child : children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child);
            widget && !widget->isHidden())
            bottom = qMax(bottom, widget->geometry().bottom() + 1);
    }
    return bottom;
}

// --- QDExamQuestionCard ---

QDExamQuestionCard::QDExamQuestionCard(QWidget *parent)
    : QWidget(parent)
    , m_headerView(new QDExamQuestionCardHeaderView(this))
    , m_qsAnswerView(new QDExamQuestionChadAnswerView(this))
    , m_nextButton(new QPushButton(u"确定"_s, this))
{
    setGeometry(0, 0, 320, 100);
    m_nextButton->setFlat(true);
    m_nextButton->setFont(Style::font(Style::kBodyFontSize));
    m_nextButton->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; }"_s.arg(
            Style::themeColor().name()));
    connect(m_headerView->qsMarkButton(), &QAbstractButton::clicked, this,
        &QDExamQuestionCard::onTapMark);
    connect(m_nextButton, &QPushButton::clicked, this, &QDExamQuestionCard::onTapNext);
}

QDExamQuestionCard::~QDExamQuestionCard() = default;

void QDExamQuestionCard::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    m_question = question;
    // The type text is set even for a null question, which then keeps its old labels and layout.
    m_headerView->qsTypeLabel()->setText(typeText());
    if (!question)
        return;
    m_headerView->qsScoreLabel()->setText(u"%1分"_s.arg(question->score));
    m_headerView->qsDetailLabel()->setText(question->question);
    setMarkSelected(question->mark == 2);
    layoutCard();
}

void QDExamQuestionCard::onTapNext()
{
    // The answer is stored before the delegate is told, so the delegate can read it from the
    // question.
    if (m_question)
        m_question->my_answer = answer();
    if (auto *d = delegate())
        d->questionCardDidTapNext(this);
}

void QDExamQuestionCard::onTapMark()
{
    // The new state is the opposite of what the button shows now.
    const bool marked = !isMarkSelected();
    setMarkSelected(marked);
    if (m_question)
        m_question->mark = marked ? 1 : 0;
    if (auto *d = delegate())
        d->questionCard(this, marked);
}

void QDExamQuestionCard::setMarkSelected(bool selected)
{
    m_headerView->qsMarkButton()->setSelected(selected);
}

bool QDExamQuestionCard::isMarkSelected() const
{
    return m_headerView->qsMarkButton()->isSelected();
}

void QDExamQuestionCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void QDExamQuestionCard::mousePressEvent(QMouseEvent *event)
{
    // Ends any text editing first, then the press gets its usual handling.
    endEditing();
    QWidget::mousePressEvent(event);
}

void QDExamQuestionCard::layoutCard()
{
    const int w = width();
    const int headerHeight = m_headerView->layoutForWidth(w);
    m_headerView->setGeometry(0, 0, w, headerHeight);
    // The answer area gets a provisional height here; it is resized to fit its children after they
    // are placed.
    m_qsAnswerView->setGeometry(0, headerHeight, w, TrainingStyle::kCardButtonHeight);
    layoutAnswerArea(w);
    m_qsAnswerView->resize(w, m_qsAnswerView->fittingHeight());
    // The button goes 10 below the answer area: an area at y 86 that is 122 high ends at 207, so
    // the button starts at 218.
    m_nextButton->setGeometry(kMargin, m_qsAnswerView->geometry().bottom() + 1 + 10,
        w - 2 * kMargin, TrainingStyle::kCardButtonHeight);
}
