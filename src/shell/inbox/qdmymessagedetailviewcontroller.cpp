/*
 * Shows one message's text in a scroll area that fills the screen. The label reads m_contentText
 * only in viewDidLoad, so the text has to be set before the view loads.
 */
#include "shell/inbox/qdmymessagedetailviewcontroller.h"

#include "platform/ui/style.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QDMyMessageDetailViewController::QDMyMessageDetailViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(QStringLiteral("消息详情"));
}

void QDMyMessageDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The label is made without a parent; setWidget hands it to the scroll area. Plain text shows
    // any markup in the server's text as it stands.
    m_textLabel = new QLabel;
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    // With word wrap and a resizable scroll widget, lines wrap to the viewport's width, so only
    // vertical scrolling appears.
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textLabel->setFont(Style::font(Style::kBodyFontSize));
    m_textLabel->setContentsMargins(15, 15, 15, 15);
    m_textLabel->setText(m_contentText);
    scroll->setWidget(m_textLabel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
