/*
 * Implements the base screen: one-time loading through viewDidLoad(), parent and child links held
 * as QPointers, presentation and dismissal routed through the outermost container to
 * ModalPresentation, segues looked up in ScreenRegistry, and a four-state appearance machine.
 * Containers call beginAppearanceTransition() and then endAppearanceTransition(); each runs this
 * screen's hook before recursing into childrenForAppearance(). The presentation accessors read
 * their state from the outermost container, so any screen inside it answers for the whole stack.
 * contentLoaded() fires once, when the content is ready and the screen has appeared, in either
 * order.
 */
#include "platform/ui/viewcontroller.h"

#include "platform/core/softassert.h"
#include "platform/ui/modalpresentation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/style.h"

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
    , m_navigationItem(new NavigationItem(this))
{
    // Screens are opaque, so a pushed or presented screen hides the one below it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::backgroundColor());
    setPalette(p);
}

ViewController::~ViewController()
{
    // What this screen presented lives in the window, not under this widget: take it along.
    if (m_presented) {
        // m_presented is a QPointer, so an already deleted screen leaves it null; hiding removes
        // it from view at once, before the deferred delete runs.
        m_presented->hide();
        m_presented->deleteLater();
    }
}

QWidget *ViewController::view()
{
    loadViewIfNeeded();
    return this;
}

void ViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // The flag is set before viewDidLoad() runs, so a view() or loadViewIfNeeded() call from
    // inside viewDidLoad() returns at once instead of recursing.
    m_viewLoaded = true;
    viewDidLoad();
}

ViewController *ViewController::enclosing(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(widget))
            return screen;
    }
    return nullptr;
}

QString ViewController::className() const
{
    return QString::fromLatin1(metaObject()->className());
}

void ViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    // The navigation item follows the title unless a screen gave it a different one.
    if (m_navigationItem->title() == m_title)
        m_navigationItem->setTitle(title);
    // m_title changes only after the comparison above, which needs the old value: with screen and
    // item both titled "A", setTitle("B") moves both to "B"; with the item set to "C" it stays
    // "C".
    m_title = title;
    emit titleChanged(title);
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> children;
    for (const auto &child : m_children) {
        // Entries of deleted children are null QPointers and are skipped.
        if (child)
            children << child.data();
    }
    return children;
}

void ViewController::addChildViewController(ViewController *child)
{
    ZT_ASSERT(child && child != this, return );
    if (child->m_parent == this)
        return;
    // Detaching first keeps the child in only one parent's list.
    if (child->m_parent)
        child->removeFromParentViewController();
    child->m_parent = this;
    m_children << child;
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    m_parent->m_children.removeAll(QPointer<ViewController>(this));
    // Also drops entries whose child was deleted.
    m_parent->m_children.removeAll(QPointer<ViewController>());
    m_parent = nullptr;
}

NavigationController *ViewController::navigationController() const
{
    // The walk starts at the parent, so a navigation controller asked for itself answers its own
    // enclosing one.
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

ViewController *ViewController::outermostContainer()
{
    ViewController *c = this;
    while (c->m_parent)
        c = c->m_parent;
    return c;
}

const ViewController *ViewController::outermostContainer() const
{
    const ViewController *c = this;
    while (c->m_parent)
        c = c->m_parent;
    return c;
}

void ViewController::presentViewController(
    ViewController *screen, bool animated, std::function<void()> completion)
{
    // The context defaults to this screen, so the completion is dropped if this screen is gone
    // first.
    presentViewController(screen, animated, this, std::move(completion));
}

void ViewController::presentViewController(
    ViewController *screen, bool animated, QObject *context, std::function<void()> completion)
{
    ModalPresentation::present(
        outermostContainer(), screen, animated, context, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    dismissViewController(animated, this, std::move(completion));
}

void ViewController::dismissViewController(
    bool animated, QObject *context, std::function<void()> completion)
{
    ViewController *root = outermostContainer();
    // A container that presented something dismisses it; otherwise the request goes to whoever
    // presented the container.
    ViewController *presenter = root->m_presented ? root : root->m_presenting.data();
    ModalPresentation::dismiss(presenter, animated, context, std::move(completion));
}

ViewController *ViewController::presentingViewController() const
{
    return outermostContainer()->m_presenting;
}

ViewController *ViewController::presentedViewController() const
{
    return outermostContainer()->m_presented;
}

bool ViewController::performSegue(const QString &identifier, QObject *sender)
{
    const auto route = ScreenRegistry::route(className(), identifier);
    if (!route) {
        qCWarning(lcZhitu) << className() << "has no segue" << identifier;
        return false;
    }
    // A custom route without a destination (a segue that closes its source) makes none.
    const bool wantsDestination
        = !route->destination.isEmpty() || route->kind != ScreenRegistry::SegueKind::Custom;
    ViewController *destination
        = wantsDestination ? ScreenRegistry::instantiate(route->destination) : nullptr;
    if (wantsDestination && !destination)
        return false;
    const StoryboardSegue segue {identifier, this, destination};
    // The source configures the destination here, before it is pushed, presented or handed to the
    // custom route.
    prepareForSegue(segue, sender);

    bool performed = true;
    switch (route->kind) {
    case ScreenRegistry::SegueKind::Push:
        if (NavigationController *nav = navigationController()) {
            nav->pushViewController(destination, true);
        } else {
            qCWarning(lcZhitu) << "push segue" << identifier << "from a screen without navigation";
            performed = false;
        }
        break;
    case ScreenRegistry::SegueKind::Modal:
        presentViewController(destination, true);
        break;
    case ScreenRegistry::SegueKind::Custom:
        if (route->perform)
            route->perform(segue);
        break;
    }
    // A destination that the segue did not show (a gate said no) is not kept.
    if (destination && !destination->parentWidget() && !destination->m_presenting)
        destination->deleteLater();
    return performed;
}

bool ViewController::triggerSegue(const QString &identifier, QObject *sender)
{
    if (!shouldPerformSegue(identifier, sender))
        return false;
    return performSegue(identifier, sender);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Repeated begins in the same direction are ignored, so hooks do not replay; a begin in the
    // opposite direction during a transition reverses it.
    if (appearing
        && (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing))
        return;
    if (!appearing
        && (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing))
        return;
    // The view is loaded before the first will-appear hook, so that hook sees the widgets
    // viewDidLoad() built.
    loadViewIfNeeded();
    m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    m_transitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Children begin after this screen's hook, so a parent's viewWillAppear() runs before its
    // children's.
    for (ViewController *child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
        // A screen that loads nothing has m_contentReady already true, so its first appearance
        // announces it.
        announceLoadedIfReady();
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        // An end without a matching begin leaves this screen and its children untouched.
        return;
    }
    for (ViewController *child : childrenForAppearance())
        child->endAppearanceTransition();
}

void ViewController::markContentLoaded()
{
    m_contentReady = true;
    announceLoadedIfReady();
}

void ViewController::announceLoadedIfReady()
{
    // Both markContentLoaded() and the end of an appearance call this, so the signal comes with
    // whichever arrives last, and only once.
    if (m_loadedAnnounced || !m_contentReady || m_appearance != Appearance::Appeared)
        return;
    m_loadedAnnounced = true;
    emit contentLoaded();
}

void ViewController::viewDidLoad()
{ }
void ViewController::viewWillAppear(bool)
{ }
void ViewController::viewDidAppear(bool)
{ }
void ViewController::viewWillDisappear(bool)
{ }
void ViewController::viewDidDisappear(bool)
{ }

bool ViewController::shouldPerformSegue(const QString &, QObject *)
{
    return true;
}

void ViewController::prepareForSegue(const StoryboardSegue &, QObject *)
{ }

QList<ViewController *> ViewController::childrenForAppearance() const
{
    QList<ViewController *> children;
    for (const auto &child : m_children) {
        // Deleted children and children whose widget is hidden do not follow this screen's
        // appearance.
        if (child && !child->isHidden())
            children << child.data();
    }
    return children;
}

void ViewController::showEvent(QShowEvent *event)
{
    if (!m_viewLoaded) {
        loadViewIfNeeded();
        // Qt showed this widget's children just before this event: the ones viewDidLoad() made
        // now show as they would have, had they been there (unless it hid them).
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Windows are skipped, and so is any child explicitly shown or hidden, which keeps the
            // state given to it.
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
    QWidget::showEvent(event);
}
