/*
 * Shows a finished exam's result page. The title and message are stored by their setters and
 * copied into plain-text labels when the view loads. Both the exit button and the custom back
 * button go through onTapExit to the caller's action. The layout is fixed top offsets across the
 * width, less the margins.
 */
#include "training/exams/qdexamreportviewcontroller.h"

#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "shell/widgets/xbutton.h"
#include "training/showchildren.h"
#include "training/trainingstyle.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 20;
} // namespace

QDExamReportViewController::QDExamReportViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"考试结果"_s);
}

void QDExamReportViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(p);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText); // the server's sentence shows as it is
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(Style::font(TrainingStyle::kResultTitleFontSize, true));
    // The label gets the text stored so far. setTitleStr and setMsg only store, so they must be
    // called before the view loads to show.
    m_titleLabel->setText(m_titleStr);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFont(Style::font(Style::kBodyFontSize));
    m_messageLabel->setText(m_msg);

    m_exitButton = new QPushButton(u"返回培训任务"_s, this);
    m_exitButton->setFont(Style::font(Style::kBodyFontSize));
    m_exitButton->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; }"_s.arg(
            Style::themeColor().name()));
    connect(m_exitButton, &QPushButton::clicked, this, &QDExamReportViewController::onTapExit);

    // No way back to the submitted exam: the left item leaves with the exit action.
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(
        XButton::backButton(u"培训任务"_s, this, [this] { onBack(); })));
    showMadeChildren(this);
    layoutViews(); // the screen may have its size already
}

void QDExamReportViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutViews();
}

void QDExamReportViewController::layoutViews()
{
    // A resize can arrive before viewDidLoad makes the widgets, and then there is nothing to lay
    // out.
    if (!m_titleLabel)
        return;
    const int w = width() - 2 * kMargin;
    m_titleLabel->setGeometry(kMargin, 60, w, 40);
    m_messageLabel->setGeometry(kMargin, 116, w, 80);
    m_exitButton->setGeometry(kMargin, 220, w, 40);
}

void QDExamReportViewController::onTapExit()
{
    // With no action set, the exit does nothing.
    if (m_onTapExit)
        m_onTapExit();
}

void QDExamReportViewController::onBack()
{
    // Back behaves exactly like the exit button.
    onTapExit();
}
