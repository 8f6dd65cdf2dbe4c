#pragma once

#include "platform/ui/viewcontroller.h"

#include <QPointer>
#include <QWidget>

// The phone's window: a 375x667 top-level widget that hosts the root screen (a navigation
// controller as a rule) and, above it, the screens presented modally and the overlays
// (progress indicator, alerts, sheets).
class PhoneWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneWindow)
public:
    explicit PhoneWindow(QWidget *parent = nullptr);
    ~PhoneWindow() override;

    // Takes ownership; the previous root is deleted later.
    void setRootViewController(ViewController *root);
    ViewController *rootViewController() const { return m_root; }
    // The topmost screen: the last one presented, else the root.
    ViewController *topViewController() const;

    // Shows the window and makes it the one that overlays go to.
    void makeKeyAndVisible();
    static PhoneWindow *keyWindow();

    // Writes a PNG of what the window shows; answers whether it was written.
    bool grabScreenshot(const QString &path);

    // Where window-wide overlays go: the key window, else the active window, else the first
    // visible top-level widget (nullptr when nothing shows).
    static QWidget *overlayHost();
    // Overlays mark themselves so they stay above screens presented after them.
    static void markAsOverlay(QWidget *overlay);
    static void raiseOverlays(QWidget *host);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ViewController> m_root;
    bool m_rootAppeared = false;
};
