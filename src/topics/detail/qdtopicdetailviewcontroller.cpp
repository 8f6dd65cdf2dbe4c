#include "topics/detail/qdtopicdetailviewcontroller.h"

#include "platform/ui/style.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 15;

QLabel *plainLabel(int fontSize, bool bold)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText); // the board's texts are the learners' own
    label->setWordWrap(true);
    label->setFont(Style::font(fontSize, bold));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

QDTopicDetailViewController::QDTopicDetailViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDTopicDetailViewController::~QDTopicDetailViewController() = default;

QDTopicViewModel *QDTopicDetailViewController::viewModel() const
{
    if (!m_viewModel)
        m_viewModel = new QDTopicViewModel(const_cast<QDTopicDetailViewController *>(this));
    return m_viewModel;
}

void QDTopicDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setTitle(QStringLiteral("详情"));
    viewModel(); // the screen's own when none was given

    m_titleLabel = plainLabel(Style::kNavigationTitleFontSize, true);
    m_contentLabel = plainLabel(Style::kBodyFontSize, false);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(m_titleLabel);
    column->addWidget(m_contentLabel);
    column->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    const QString title = m_topic ? m_topic->title : QString();
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    m_contentLabel->setText(m_topic ? m_topic->content : QString());
}
