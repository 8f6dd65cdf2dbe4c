/*
 * Builds the matching card: left items come from the question text and right items from the
 * question's choices, each as an option button inside the answer area, with a transparent overlay
 * on top that draws the links. Every click goes through onSelect. A left click makes that item the
 * pending one; a right click links the pending item by storing the right item as its attachment
 * and copying its code as its answer code. answer() reads the left items' codes in order, and
 * setContent replays a stored answer through the same link(). Lines come from the buttons'
 * geometry, so they are recomputed after each layout and each new link.
 */
#include "training/exams/cards/linecard.h"

#include "api/model/training.h"
#include "training/exams/cards/optionbutton.h"
#include "training/trainingstyle.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int kItemHeight = 30;
constexpr int kItemGap = 8;
// The answer code of a left item that is not linked: one space character, so the item still takes
// its one place in the answer.
constexpr int kUnlinked = ' ';

// The left items' texts: the part after the only "##", split at "|".
QStringList leftItems(const QString &question)
{
    // For example "Match##cat|dog" gives ["Match", "cat|dog"] and so the items ["cat", "dog"];
    // "a##b##c" splits into three parts and gives no items.
    const QStringList parts = question.split(u"##"_s);
    if (parts.size() != 2)
        return {};
    return parts.at(1).split(u'|');
}
} // namespace

// --- QDExamQuestionLinesView ---

QDExamQuestionLinesView::QDExamQuestionLinesView(QWidget *parent)
    : QWidget(parent)
{
    // The overlay lies over the buttons, so it must let presses pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QDExamQuestionLinesView::setLines(const QList<QLineF> &lines)
{
    m_lines = lines;
    update();
}

void QDExamQuestionLinesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TrainingStyle::lineColor(), 1));
    // The overlay and the buttons share the answer view as parent, and the overlay sits at (0, 0),
    // so button geometry can be drawn without mapping.
    painter.drawLines(m_lines);
}

// --- QDExamQuestionCardLine ---

QDExamQuestionCardLine::QDExamQuestionCardLine(QWidget *parent)
    : QDExamQuestionCard(parent)
    , m_linesView(new QDExamQuestionLinesView(qsAnswerView()))
{ }

QString QDExamQuestionCardLine::typeText() const
{
    return u"[连线题]"_s;
}

QString QDExamQuestionCardLine::answer() const
{
    // With two left items where only the second is linked to a right item coded "B", this gives "
    // B".
    QString answer = u""_s;
    for (const auto *item : m_questionGroup)
        answer += item->answerCode();
    return answer;
}

QDExamQuestionCardChoiceOptionButton *QDExamQuestionCardLine::addItem(
    const QString &title, const QString &code, bool left)
{
    // Parenting to the answer view lets its fittingHeight count the button.
    auto *item = new QDExamQuestionCardChoiceOptionButton(qsAnswerView());
    item->setText(title);
    item->setAnswerCode(code);
    if (left)
        item->setSelectedBackground(QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    connect(item, &QAbstractButton::clicked, this, [this, item] { onSelect(item); });
    // The card may already be on screen, and a child added after that stays hidden until shown.
    item->show();
    (left ? m_questionGroup : m_answerGroup).append(item);
    return item;
}

void QDExamQuestionCardLine::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    // setContent can run again on the same card, so the buttons of the previous question are
    // deleted first.
    qDeleteAll(m_questionGroup);
    qDeleteAll(m_answerGroup);
    m_questionGroup.clear();
    m_answerGroup.clear();
    m_pending = nullptr;
    if (question) {
        for (const QString &piece : leftItems(question->question))
            addItem(piece, QString(QChar(kUnlinked)), true);
        if (question->choices) {
            for (const auto &choice : question->choices->list)
                if (choice)
                    addItem(choice->choice, choice->code, false);
        }
        // A stored answer has one code per left item (as answer() builds it); one of another
        // length is not ours to read.
        const QString stored = question->my_answer;
        // For example, with three left items, " AB" leaves the first unlinked and links the second
        // and third to the right items coded "A" and "B". If two right items share a code, both
        // are linked in turn and the later one stays.
        if (!stored.isNull() && stored.size() == m_questionGroup.size()) {
            for (qsizetype i = 0; i < stored.size(); ++i) {
                if (stored.at(i) == QChar(kUnlinked))
                    continue;
                for (auto *right : m_answerGroup)
                    if (right->answerCode() == QString(stored.at(i)))
                        link(m_questionGroup.at(i), right);
            }
        }
    }
    // The buttons were created after the overlay and would otherwise stack above it and hide its
    // lines.
    m_linesView->raise();
    // The base lays the card out, which places the buttons through layoutAnswerArea.
    QDExamQuestionCard::setContent(question);
    // For a null question the base returns before layout, so this call is what clears the old
    // lines.
    updateLinesView();
}

void QDExamQuestionCardLine::link(
    QDExamQuestionCardChoiceOptionButton *left, QDExamQuestionCardChoiceOptionButton *right)
{
    // This overwrites any earlier link, which moves the line. Several left items may link the same
    // right item.
    left->setAttachment(right);
    left->setAnswerCode(right->answerCode());
}

void QDExamQuestionCardLine::onSelect(QDExamQuestionCardChoiceOptionButton *item)
{
    if (m_questionGroup.contains(item)) {
        for (auto *left : m_questionGroup)
            left->setSelected(left == item);
        // The item stays pending after a link, so further right clicks move its link.
        m_pending = item;
        return;
    }
    if (!m_pending)
        return;
    link(m_pending, item);
    updateLinesView();
}

void QDExamQuestionCardLine::updateLinesView()
{
    QList<QLineF> lines;
    for (const auto *left : m_questionGroup) {
        const auto *right = left->attachment();
        if (!right)
            continue;
        const QRectF l = left->geometry();
        const QRectF r = right->geometry();
        // From the middle of the left item's right edge to the middle of the right item's left
        // edge. At width 400 this is (160, 23) to (240, 23) for the first row.
        lines.append(QLineF(l.right(), l.center().y(), r.left(), r.center().y()));
    }
    m_linesView->setLines(lines);
}

void QDExamQuestionCardLine::layoutAnswerArea(int width)
{
    // At width 400 each column is 160 wide; below width 82 it clamps to 1.
    const int column = qMax(1, width / 2 - 40);
    // Answers the bottom of the column.
    const auto stack = [column](const QList<QDExamQuestionCardChoiceOptionButton *> &items, int x) {
        int y = kItemGap;
        for (auto *item : items) {
            // Three items land at y 8, 46 and 84, and the lambda returns 122.
            item->setGeometry(x, y, column, kItemHeight);
            y += kItemHeight + kItemGap;
        }
        return y;
    };
    // The right column is flush with the right edge, at x = width - column.
    const int bottom = qMax(stack(m_questionGroup, 0), stack(m_answerGroup, width - column));
    // The overlay spans the taller column so that every line falls inside it.
    m_linesView->setGeometry(0, 0, width, bottom);
    updateLinesView();
}
