/*
 * Hosts one root view controller that fills a window of fixed screen size, and keeps the root's
 * appear and disappear calls paired with the window's own showing and hiding, tracked by
 * m_rootAppeared. A process-wide key window, set explicitly or by the first window shown, is the
 * default host for overlays, and children marked as overlays can be raised above the root.
 */
#include "platform/ui/phonewindow.h"

#include "platform/core/softassert.h"
#include "platform/ui/style.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHideEvent>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {
// This is a QPointer, so a destroyed key window reads as null and overlayHost() falls back to
// other windows.
QPointer<PhoneWindow> s_keyWindow;
constexpr char kOverlayProperty[] = "zhituOverlay";
} // namespace

PhoneWindow::PhoneWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"phoneWindow"_s);
    setFixedSize(Style::kScreenWidth, Style::kScreenHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::backgroundColor());
    setPalette(p);
}

PhoneWindow::~PhoneWindow() = default;

void PhoneWindow::setRootViewController(ViewController *root)
{
    if (m_root == root)
        return;
    ViewController *old = m_root;
    if (old) {
        // The outgoing root gets disappear calls only if it had been told that it appeared.
        if (m_rootAppeared) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        old->hide();
        // The window owns its root, so a replaced one is deleted later rather than handed back.
        old->deleteLater();
    }
    m_root = root;
    m_rootAppeared = false;
    if (!root)
        return;
    root->setParent(this);
    root->loadViewIfNeeded();
    root->setGeometry(rect());
    root->show();
    // Keeps the root beneath the window's other children, such as overlays.
    root->lower();
    // While the window is hidden, the appear calls wait for showEvent().
    if (isVisible()) {
        m_rootAppeared = true;
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

ViewController *PhoneWindow::topViewController() const
{
    ViewController *top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

// Unlike showEvent(), this takes the key role from any earlier window.
void PhoneWindow::makeKeyAndVisible()
{
    s_keyWindow = this;
    show();
}

PhoneWindow *PhoneWindow::keyWindow()
{
    return s_keyWindow;
}

bool PhoneWindow::grabScreenshot(const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return grab().save(path, "PNG");
}

QWidget *PhoneWindow::overlayHost()
{
    if (s_keyWindow)
        return s_keyWindow;
    // With no key window, the host is the active window, else the first visible top-level widget,
    // else nullptr.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void PhoneWindow::markAsOverlay(QWidget *overlay)
{
    if (overlay)
        overlay->setProperty(kOverlayProperty, true);
}

void PhoneWindow::raiseOverlays(QWidget *host)
{
    if (!host)
        return;
    // Only direct children are checked, so a marked overlay must be parented to the host itself.
    const auto children = host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->property(kOverlayProperty).toBool() && child->isVisible())
            child->raise();
    }
}

void PhoneWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!s_keyWindow)
        s_keyWindow = this;
    if (m_root && !m_rootAppeared) {
        m_rootAppeared = true;
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void PhoneWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hides that the window system makes on its own (spontaneous ones) do not count as the root
    // disappearing.
    if (m_root && m_rootAppeared && !event->spontaneous()) {
        m_rootAppeared = false;
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}

void PhoneWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
}
