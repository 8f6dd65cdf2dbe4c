/*
 * Shows the answer sheet: three counters (answered, unanswered, marked), a grid of question
 * numbers, and a submit button. viewWillAppear schedules rebuild for the next event loop turn.
 * rebuild recounts the exam item's questions, refills the grid, resizes the counters side by side,
 * and emits viewsUpdated. Taps and submit are passed to the actions the owner set.
 */
#include "training/exams/qdexamsheetviewcontroller.h"

#include "api/model/training.h"
#include "kit/categories/uiimage_utility.h"
#include "shell/widgets/xtaglabel.h"
#include "training/showchildren.h"
#include "training/trainingstyle.h"

#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr int kCounterTop = 8;
constexpr int kCounterHeight = 18;
constexpr int kGridTop = 34;

// Makes a counter with a square of the grid's colour for its kind. Its geometry is only a
// placeholder until placeCounter sizes it.
XTagLabel *makeCounter(QWidget *parent, const QColor &key)
{
    auto *label = new XTagLabel(parent);
    label->setGeometry(8, kCounterTop, 10, kCounterHeight);
    label->setImageInset(QMargins(0, 0, 4, 0));
    label->setLabelType(0);
    label->setFont(Style::font(Style::kDetailFontSize));
    label->setTagImage(UIImageUtility::imageByColor(key));
    return label;
}

// Sizes the counter to its text, its left edge at `left`; answers its right edge.
int placeCounter(XTagLabel *label, const QString &text, int left)
{
    label->setText(text);
    // The width comes from sizeHint, so each counter is exactly as wide as its new text.
    label->setGeometry(left, kCounterTop, label->sizeHint().width(), kCounterHeight);
    return left + label->width();
}
} // namespace

QDExamSheetViewController::QDExamSheetViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"答题卡"_s);
}

void QDExamSheetViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(p);
    setAutoFillBackground(true);
    // The counter colours match QDExamSheetSpanContentView::colorFor, so each counter keys the
    // grid.
    m_doneLabel = makeCounter(this, TrainingStyle::answeredColor());
    m_unDoneLabel = makeCounter(this, TrainingStyle::unansweredColor());
    m_markLabel = makeCounter(this, TrainingStyle::markedColor());
    m_contentView = new QDExamSheetSpanContentView(this);
    // The controller receives tapped indexes from the grid as its delegate.
    m_contentView->setMyDelegate(this);
    m_submitButton = new QPushButton(u"交卷"_s, this);
    m_submitButton->setFont(Style::font(Style::kBodyFontSize));
    m_submitButton->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; }"_s.arg(
            Style::themeColor().name()));
    connect(m_submitButton, &QPushButton::clicked, this, &QDExamSheetViewController::onTapSubmit);
    showMadeChildren(this);
    // The screen may already have its size when the view loads.
    layoutViews(); // the screen may have its size already
}

void QDExamSheetViewController::viewWillAppear(bool animated)
{
    QDViewController::viewWillAppear(animated);
    updateViews();
}

void QDExamSheetViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutViews();
}

void QDExamSheetViewController::layoutViews()
{
    // Resizes before viewDidLoad have no widgets to place.
    if (!m_contentView)
        return;
    const int w = width();
    const int h = height();
    m_submitButton->setGeometry(8, h - 48, w - 16, 40);
    // The grid fills the space between the counters (top 34) and the button, whose band takes 48
    // plus an 8 margin: height h - 90.
    m_contentView->setGeometry(0, kGridTop, w, h - kGridTop - 48 - 8);
}

void QDExamSheetViewController::updateViews()
{
    // The rebuild runs after the current event processing, and each call schedules a rebuild of
    // its own.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

QDExamSheetViewController::Counts QDExamSheetViewController::rebuild()
{
    // The widgets are made first, so a direct call before the screen shows still works.
    loadViewIfNeeded();
    Counts counts;
    m_contentView->clean();
    // With no exam item the list is empty: the grid is cleared and every count is 0.
    const auto questions = m_examItem ? m_examItem->questions : decltype(m_examItem->questions)();
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const auto &question = questions.at(i);
        const bool marked = question && question->mark == 2;
        // A null question counts as unanswered and unmarked.
        const bool answered = question && !question->my_answer.isEmpty();
        // Marked is counted on top of answered or unanswered, so a marked, answered question adds
        // to both 已答 and 收藏. The grid shows it in the marked colour.
        counts.marked += marked;
        (answered ? counts.answered : counts.unanswered) += 1;
        m_contentView->addSpan(QString::number(i + 1),
            marked ? QDExamSheetSpanContentView::Marked
                   : (answered ? QDExamSheetSpanContentView::Answered
                               : QDExamSheetSpanContentView::Unanswered));
    }
    // The counters run left to right from x 8, each 8 past the previous one's right edge.
    int right = placeCounter(m_doneLabel, u"已答(%1)"_s.arg(counts.answered), 8);
    right = placeCounter(m_unDoneLabel, u"未答(%1)"_s.arg(counts.unanswered), right + 8);
    placeCounter(m_markLabel, u"收藏(%1)"_s.arg(counts.marked), right + 8);
    // Listeners hear only after the grid and counters both show the new counts.
    emit viewsUpdated();
    return counts;
}

void QDExamSheetViewController::onTapSubmit()
{
    if (m_submitAction)
        m_submitAction();
}

void QDExamSheetViewController::spanContentViewDidSelect(qsizetype index)
{
    // The index is zero-based, while the cell's title is index + 1.
    if (m_selectAction)
        m_selectAction(index);
}
