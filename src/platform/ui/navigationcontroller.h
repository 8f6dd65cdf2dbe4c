#pragma once

#include "platform/ui/viewcontroller.h"

#include <QList>
#include <QPointer>

class NavigationBar;

// A stack of screens under a navigation bar. The top screen fills the area below the bar;
// pushing slides a screen in from the right, popping slides it out. Popped screens are deleted
// later. Not final: the application's navigation controller colours its bar in viewDidLoad().
class NavigationController : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationController)
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *screen, bool animated);
    // Answers the popped screen (deleted later), or nullptr when only the root is left.
    ViewController *popViewController(bool animated);
    // Pops down to `screen` (which stays); answers the popped screens.
    QList<ViewController *> popToViewController(ViewController *screen, bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    // Replaces the stack; screens left out are deleted later.
    void setViewControllers(const QList<ViewController *> &screens, bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The screen that shows: what the top screen presented, else the top screen.
    ViewController *visibleViewController() const;

    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // True while a push or pop slides.
    bool isTransitioning() const { return m_transition != nullptr; }

protected:
    QList<ViewController *> childrenForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void adopt(ViewController *screen);
    void updateBar();
    void layoutStack();
    QRect contentRect() const;
    void finishTransition();
    // Removes `screens` from the stack widgets and the containment, deleting them later.
    void discard(const QList<ViewController *> &screens);
    void transitionTo(ViewController *from, ViewController *to, bool animated, bool forward,
        const QList<ViewController *> &discarded);

    NavigationBar *m_bar;
    QWidget *m_content;
    QList<QPointer<ViewController>> m_stack;
    bool m_barHidden = false;
    QPointer<QObject> m_transition;
};
