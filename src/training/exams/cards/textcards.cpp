/*
 * Two text cards. The fill card asks QDTextColor for the blank labels of the question text, makes
 * a label and a line edit for each blank, and fills a stored answer back in through splitBlanks;
 * its answer() joins the fields through joinBlanks. The question-and-answer card keeps its answer
 * as the text of one text view. Both clear the editor's focus when the card itself is pressed.
 */
#include "training/exams/cards/textcards.h"

#include "api/model/training.h"
#include "kit/categories/uiview_sideborder.h"
#include "platform/ui/placeholdertextview.h"
#include "training/text/qdtextcolor.h"
#include "training/trainingstyle.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Blank rows start 40 apart and are 30 high, which leaves a gap of 10.
constexpr int kBlankRow = 40;
constexpr int kBlankLabelWidth = 30;
constexpr int kBlankHeight = 30;

QLineEdit *makeBlankField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setClearButtonEnabled(true);
    field->setPlaceholderText(u"请填写答案"_s);
    field->setFont(Style::font(TrainingStyle::kAnswerFontSize));
    field->setFrame(false);
    field->setStyleSheet(
        u"QLineEdit { background: %1; }"_s.arg(TrainingStyle::fieldColor().name()));
    // With no frame, the bottom border is the only outline the field shows.
    UIViewSideBorder::setBottomBorder(field, true);
    // Return ("Done") ends editing.
    QObject::connect(field, &QLineEdit::returnPressed, field, &QWidget::clearFocus);
    field->show();
    return field;
}
} // namespace

// --- QDExamQuestionCardFill ---

QDExamQuestionCardFill::QDExamQuestionCardFill(QWidget *parent)
    : QDExamQuestionCard(parent)
    , m_conetentView(new QWidget(qsAnswerView()))
{
    m_conetentView->setAutoFillBackground(true);
    QPalette p = m_conetentView->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_conetentView->setPalette(p);
}

QString QDExamQuestionCardFill::typeText() const
{
    return u"[填空题]"_s;
}

QString QDExamQuestionCardFill::joinBlanks(const QStringList &texts)
{
    // A single text is returned as typed, separator included.
    if (texts.size() == 1)
        return texts.first();
    QStringList cleaned;
    // Each text is a copy, so remove changes only the copy: "x" and "y" join as x, separator, y.
    for (QString text : texts)
        cleaned.append(text.remove(kBlankSeparator));
    return cleaned.join(kBlankSeparator);
}

QStringList QDExamQuestionCardFill::splitBlanks(const QString &answer, qsizetype blanks)
{
    if (blanks <= 0)
        return {};
    // A single blank takes the whole stored answer, whatever it contains.
    if (blanks == 1)
        return {answer};
    QStringList texts = answer.split(kBlankSeparator);
    // For three blanks, two pieces give the two texts and one empty text.
    texts.resize(blanks); // missing blanks stay empty; extra pieces are dropped
    return texts;
}

QString QDExamQuestionCardFill::answer() const
{
    QStringList texts;
    for (const QLineEdit *field : m_textFieldArr)
        texts.append(field->text());
    return joinBlanks(texts);
}

void QDExamQuestionCardFill::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    // Widgets of the previous question are deleted before new ones are built.
    qDeleteAll(m_labelArr);
    qDeleteAll(m_textFieldArr);
    m_labelArr.clear();
    m_textFieldArr.clear();
    // A null question gives no blanks, so the area stays empty.
    const QStringList blanks = question
        ? QDTextColor::sharedInstance().setContentTextFeildNum(question->question)
        : QStringList();
    for (const QString &blank : blanks) {
        auto *label = new QLabel(blank, m_conetentView);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Style::font(TrainingStyle::kAnswerFontSize));
        label->show();
        m_labelArr.append(label);
        m_textFieldArr.append(makeBlankField(m_conetentView));
    }
    // Without a stored answer the new fields stay empty.
    if (question && !question->my_answer.isNull()) {
        const QStringList texts = splitBlanks(question->my_answer, m_textFieldArr.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            m_textFieldArr.at(i)->setText(texts.at(i));
    }
    QDExamQuestionCard::setContent(question);
}

void QDExamQuestionCardFill::layoutAnswerArea(int width)
{
    int bottom = 0;
    for (qsizetype i = 0; i < m_labelArr.size(); ++i) {
        // Row i starts at 5 + 40·i: with two blanks the rows are at 5 and 45, the last bottom is
        // 75, and the content view is 95 high.
        const int y = 5 + kBlankRow * int(i);
        m_labelArr.at(i)->setGeometry(5, y, kBlankLabelWidth, kBlankHeight);
        // Each field starts after its 30-wide label and is width - 60 wide.
        m_textFieldArr.at(i)->setGeometry(5 + kBlankLabelWidth, y, width - 60, kBlankHeight);
        bottom = y + kBlankHeight;
    }
    // The content view is inset 10 on both sides; without blanks it is 20 high.
    m_conetentView->setGeometry(10, 0, width - 20, m_labelArr.isEmpty() ? 20 : bottom + 20);
}

void QDExamQuestionCardFill::endEditing()
{
    for (QLineEdit *field : m_textFieldArr)
        if (field->hasFocus())
            field->clearFocus();
}

// --- QDExamQuestionCardQa ---

QDExamQuestionCardQa::QDExamQuestionCardQa(QWidget *parent)
    : QDExamQuestionCard(parent)
    , m_textView(new PlaceholderTextView(qsAnswerView()))
{
    m_textView->setPlaceholder(u"请填写答案"_s);
    m_textView->setFont(Style::font(TrainingStyle::kAnswerFontSize));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet(u"background: white;"_s);
}

QString QDExamQuestionCardQa::typeText() const
{
    return u"[问答]"_s;
}

QString QDExamQuestionCardQa::answer() const
{
    return m_textView->text();
}

void QDExamQuestionCardQa::setContent(const QSharedPointer<QDExamQuestion> &question)
{
    // A null stored answer leaves whatever text the view already has.
    if (question && !question->my_answer.isNull())
        m_textView->setText(question->my_answer);
    QDExamQuestionCard::setContent(question);
}

void QDExamQuestionCardQa::layoutAnswerArea(int width)
{
    // The text view has a fixed height of 120 with an 8 inset, so the answer area fits to 128.
    m_textView->setGeometry(8, 8, width - 16, 120);
}

void QDExamQuestionCardQa::endEditing()
{
    if (m_textView->hasFocus())
        m_textView->clearFocus();
}
