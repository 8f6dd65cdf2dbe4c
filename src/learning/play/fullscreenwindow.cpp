#include "learning/play/fullscreenwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

FullScreenWindow::FullScreenWindow(const QList<QWidget *> &parts, QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    if (owner)
        setWindowTitle(owner->window()->windowTitle());
    for (QWidget *widget : parts) {
        if (!widget)
            continue;
        const bool hidden = widget->isHidden();
        m_parts.append({widget, widget->parentWidget(), widget->geometry()});
        // Reparenting hides a widget; each keeps its own visibility.
        widget->setParent(this);
        widget->setVisible(!hidden);
    }
}

FullScreenWindow::~FullScreenWindow() = default;

void FullScreenWindow::open()
{
    // The screen's size at once, so nothing is laid out for a small window first.
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : nullptr)
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void FullScreenWindow::giveBack()
{
    // In the order taken, so the parts keep their stacking among themselves.
    for (const Part &part : std::as_const(m_parts)) {
        if (!part.widget)
            continue;
        if (!part.parent) {
            delete part.widget; // its home went while it was away
            continue;
        }
        const bool hidden = part.widget->isHidden();
        part.widget->setParent(part.parent);
        part.widget->setGeometry(part.geometry);
        part.widget->setVisible(!hidden);
    }
    m_parts.clear();
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void FullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit exitRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenWindow::closeEvent(QCloseEvent *event)
{
    // The player decides; it hides and drops this window when it leaves full screen.
    event->ignore();
    emit exitRequested();
}

void FullScreenWindow::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit tapped();
}
