#include "kit/widgets/sxcancelpan.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

SXCancelPan::SXCancelPan(QWidget *parent)
    : QWidget(parent)
    , m_holder(new QLineEdit(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Hidden in sight only: a hidden widget cannot take the focus.
    m_holder->setGeometry(0, 0, 0, 0);
    m_holder->setFrame(false);
}

void SXCancelPan::onTap()
{
    m_holder->setFocus(Qt::OtherFocusReason);
    m_holder->clearFocus();
}

void SXCancelPan::mousePressEvent(QMouseEvent *event)
{
    onTap();
    event->accept();
}
