#pragma once

#include "platform/ui/navigationitem.h"
#include "platform/ui/storyboardsegue.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class NavigationController;

// The base of every screen: a widget with the phone's screen lifecycle.
//
// - viewDidLoad() runs once, the first time the screen is about to show (or view() is asked),
//   so subclasses build their widgets there rather than in the constructor.
// - viewWillAppear/viewDidAppear/viewWillDisappear/viewDidDisappear frame every time the screen
//   comes on or goes off the phone screen (pushes, pops, modal presentations, the window).
// - A screen lives in a container (a navigation controller, or a parent screen through
//   addChildViewController()) or is presented modally by another screen; the accessors answer
//   as the phone does.
//
// Ownership: a pushed or presented screen belongs to its container or presenter; a popped or
// dismissed screen is deleted later, so keep a QPointer to a screen you do not own.
class ViewController : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewController)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Q_ENUM(Appearance)

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // The screen's root view: the widget itself, loaded (viewDidLoad run) on first access.
    QWidget *view();
    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    // The storyboard identifier of the screen: its class name (every screen class declares
    // Q_OBJECT, so this names the screen's own class).
    QString className() const;
    // The screen `widget` belongs to: itself when it is one, else its nearest ancestor screen.
    static ViewController *enclosing(QWidget *widget);

    // Setting the title also titles the navigation item when that has no title of its own.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem() const { return m_navigationItem; }

    // Containment.
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    // Makes `child` a child of this screen; the caller places the child's widget itself.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    // The nearest navigation controller among the containers of this screen.
    NavigationController *navigationController() const;

    // Modal presentation. The presentation is made by the outermost container of this screen
    // (as on the phone, a screen inside a navigation controller presents through it). The
    // presented screen covers the whole window; `completion` runs once when the transition
    // ends, unless `context` (this screen when not given) is gone by then.
    void presentViewController(
        ViewController *screen, bool animated, std::function<void()> completion = {});
    void presentViewController(
        ViewController *screen, bool animated, QObject *context, std::function<void()> completion);
    // Dismisses what this screen (or its outermost container) presented, with everything that
    // presented on top of it; when it presented nothing, asks its own presenter to dismiss it.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, QObject *context, std::function<void()> completion);
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const;

    // Segues, looked up in ScreenRegistry's routes by this screen's class name and the
    // identifier. performSegue() always goes (as the phone's programmatic call does);
    // triggerSegue() is what a control wired to a segue does: it asks shouldPerformSegue()
    // first. Both answer whether the segue was performed.
    bool performSegue(const QString &identifier, QObject *sender);
    bool triggerSegue(const QString &identifier, QObject *sender);

    Appearance appearance() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    // Containers frame their children's appearance with these two calls.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Whether the screen has loaded: it has appeared, and a screen that loads its content (see
    // setLoadsContent()) shows it or its error placeholder. A screen that loads nothing counts
    // as loaded when it first appears. contentLoaded() is emitted once, when this turns true.
    bool isContentLoaded() const { return m_loadedAnnounced; }
    // Said by a screen that loads its content, once that content (or its error placeholder)
    // shows; the error placeholder says it by itself. Later calls change nothing.
    void markContentLoaded();

signals:
    void titleChanged(const QString &title);
    // The screen has loaded (isContentLoaded()); the start-up picture and the demo walks wait
    // for it.
    void contentLoaded();

protected:
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Called in the constructor of a screen whose content arrives later (a request, a file):
    // it then counts as loaded only once it calls markContentLoaded().
    void setLoadsContent(bool loads) { m_contentReady = !loads; }

    virtual bool shouldPerformSegue(const QString &identifier, QObject *sender);
    virtual void prepareForSegue(const StoryboardSegue &segue, QObject *sender);

    // The children whose appearance follows this screen's: by default every child whose widget
    // is not hidden; a navigation controller answers its top screen.
    virtual QList<ViewController *> childrenForAppearance() const;

    void showEvent(QShowEvent *event) override;

private:
    friend class NavigationController;
    friend class ModalPresentation;

    void announceLoadedIfReady();
    ViewController *outermostContainer();
    const ViewController *outermostContainer() const;

    QString m_title;
    NavigationItem *m_navigationItem;
    bool m_viewLoaded = false;
    bool m_inViewDidLoad = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    bool m_contentReady = true; // false while a screen that loads its content waits for it
    bool m_loadedAnnounced = false;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presenting; // who presented this screen
    QPointer<ViewController> m_presented; // what this screen presented
    QPointer<QObject> m_transition; // running present/dismiss animation
};
