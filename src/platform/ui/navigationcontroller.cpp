/*
 * Manages a stack of ViewControllers shown one at a time in a content area under a NavigationBar.
 * m_stack holds QPointers, so screens deleted elsewhere drop out of viewControllers(). Stack
 * changes call finishTransition() first and then transitionTo(), or, when the top stays the same
 * in setViewControllers(), discard the removed screens directly. transitionTo() refreshes the bar,
 * pairs the appearance begin and end calls on the outgoing and incoming screens, slides the moving
 * screen sideways, and discards popped or replaced screens once the slide ends. layoutStack()
 * sizes the bar, the content widget and each screen, and leaves a sliding screen's position alone.
 */
#include "platform/ui/navigationcontroller.h"

#include "platform/core/softassert.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/style.h"

#include <QPointer>

using namespace Qt::StringLiterals;

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
    , m_bar(new NavigationBar(this))
    , m_content(new QWidget(this))
{
    m_content->setObjectName(u"navigationContent"_s);
    // The content widget was created later and would sit above the bar; raising keeps the bar on
    // top where the two meet.
    m_bar->raise();
    // The back button pops with animation; the popped screen is not used here.
    connect(m_bar, &NavigationBar::backTapped, this, [this] { popViewController(true); });
    if (root)
        setViewControllers({root}, false);
    layoutStack();
}

// The screens are children of the content widget and go with it; a running slide dies with its
// widget without running its end.
NavigationController::~NavigationController() = default;

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> screens;
    for (const auto &s : m_stack) {
        if (s)
            screens << s.data();
    }
    return screens;
}

ViewController *NavigationController::topViewController() const
{
    // Scans from the end and skips pointers whose screen has been deleted.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return it->data();
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    if (ViewController *presented = presentedViewController())
        return presented;
    return topViewController();
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    // Only the top screen follows the controller's own appearance changes.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

void NavigationController::adopt(ViewController *screen)
{
    // Links the screen as a child controller, then places it in the content widget at full size.
    addChildViewController(screen);
    screen->setParent(m_content);
    screen->setGeometry(QRect(QPoint(0, 0), m_content->size()));
}

void NavigationController::finishTransition()
{
    Animations::finishNow(m_transition);
    // The completion also clears m_transition; clearing it here as well leaves it null whether or
    // not a slide was running.
    m_transition = nullptr;
}

void NavigationController::pushViewController(ViewController *screen, bool animated)
{
    ZT_ASSERT(screen && screen != this, return );
    // A screen already on the stack is refused instead of being stacked twice.
    if (viewControllers().contains(screen)) {
        qCWarning(lcZhitu) << "pushing" << screen->className() << "which is already on the stack";
        return;
    }
    ZT_ASSERT(!screen->parentViewController() && !screen->presentingViewController(), return );
    finishTransition();
    ViewController *from = topViewController();
    // Appended before transitionTo(), so updateBar() already sees the new top and its back title.
    m_stack << screen;
    adopt(screen);
    transitionTo(from, screen, animated, true, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    const auto screens = viewControllers();
    // With one or no screen there is nothing to pop, and the result is null.
    if (screens.size() < 2)
        return nullptr;
    // Pops to the second screen from the top: the stack [A, B, C] pops to B and returns [C], so C
    // comes back.
    const auto popped = popToViewController(screens.at(screens.size() - 2), animated);
    return popped.isEmpty() ? nullptr : popped.first();
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const auto screens = viewControllers();
    if (screens.isEmpty())
        return {};
    return popToViewController(screens.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(
    ViewController *screen, bool animated)
{
    const auto screens = viewControllers();
    const qsizetype index = screens.indexOf(screen);
    // An unknown screen, or the top one itself, pops nothing.
    if (index < 0 || index == screens.size() - 1)
        return {};
    finishTransition();
    ViewController *from = screens.last();
    // With the stack [A, B, C, D] and a pop to B, popped is [C, D] and the stack becomes [A, B]. D
    // slides out while C is never shown, and both are discarded when the slide ends.
    const QList<ViewController *> popped = screens.mid(index + 1);
    m_stack.clear();
    for (ViewController *s : screens.first(index + 1))
        m_stack << s;
    transitionTo(from, screen, animated, false, popped);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &screens, bool animated)
{
    finishTransition();
    const auto old = viewControllers();
    ViewController *from = topViewController();
    QList<ViewController *> discarded;
    // Screens that are absent from the new list are discarded once the transition ends.
    for (ViewController *s : old) {
        if (!screens.contains(s))
            discarded << s;
    }
    m_stack.clear();
    for (ViewController *s : screens) {
        // Null entries and duplicates are dropped; the first occurrence keeps its place.
        if (!s || m_stack.contains(s))
            continue;
        m_stack << s;
        if (s->parentViewController() != this)
            adopt(s);
    }
    ViewController *to = topViewController();
    // When the top stays the same, no slide runs and the dropped screens are discarded at once.
    if (from == to) {
        discard(discarded);
        updateBar();
        layoutStack();
        return;
    }
    // It counts as a push when there was no top or the new top is new to the stack; a top that was
    // already stacked slides in as a pop.
    const bool forward = !from || !old.contains(to);
    transitionTo(from, to, animated, forward, discarded);
}

void NavigationController::transitionTo(ViewController *from, ViewController *to, bool animated,
    bool forward, const QList<ViewController *> &discarded)
{
    updateBar();
    const bool visible
        = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    // A screen loads when it is about to show, not when it is stacked: the first screen of a
    // navigation controller that is then presented loads knowing that it is presented.
    if (to && (visible || isViewLoaded()))
        to->loadViewIfNeeded();
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // Screens that are neither leaving nor arriving stay hidden.
    for (ViewController *s : viewControllers()) {
        if (s != to && s != from)
            s->hide();
    }
    if (to) {
        to->setGeometry(QRect(QPoint(0, 0), m_content->size()));
        to->show();
    }
    if (from)
        from->show();
    // The moving screen is the one on top: the new one when going forward, the old one back.
    ViewController *moving = forward ? to : from;
    if (moving)
        moving->raise();
    const int w = m_content->width();
    // Forward, the new screen enters from the right edge to 0. Back, the old top slides from 0 out
    // to the right and uncovers the screen below.
    const QPoint start = forward ? QPoint(w, 0) : QPoint(0, 0);
    const QPoint end = forward ? QPoint(0, 0) : QPoint(w, 0);

    auto done = [this, from = QPointer<ViewController>(from), to = QPointer<ViewController>(to),
                    visible, discarded] {
        // Cleared first, so code called from here sees no running transition.
        m_transition = nullptr;
        if (from && from != to) {
            from->hide();
            // The outgoing screen returns to the origin, so it is in place if it is shown again.
            from->move(0, 0);
        }
        if (to)
            to->move(0, 0);
        if (visible) {
            if (from)
                from->endAppearanceTransition();
            // While the controller itself still appears, its own end brings the top screen in.
            if (to && appearance() == Appearance::Appeared)
                to->endAppearanceTransition();
        }
        // Screens are discarded only after the appearance calls have ended, so the leaving screen
        // gets its end before it is deleted.
        discard(discarded);
    };
    // With nothing to slide from, as for the first screen, the move finishes at once and without
    // animation.
    if (!moving || !from) {
        if (to)
            to->move(0, 0);
        done();
        return;
    }
    m_transition
        = Animations::slide(moving, start, end, animated, Style::kPushDuration, std::move(done));
}

void NavigationController::discard(const QList<ViewController *> &screens)
{
    for (ViewController *s : screens) {
        if (!s)
            continue;
        s->hide();
        // Unlinked from this controller before the deferred delete, so the stack and child lists
        // no longer refer to it.
        s->removeFromParentViewController();
        s->deleteLater();
    }
}

void NavigationController::updateBar()
{
    const auto screens = viewControllers();
    ViewController *top = screens.isEmpty() ? nullptr : screens.last();
    QString backTitle;
    if (screens.size() > 1) {
        // The back title comes from the screen below the top; if that is empty, a fixed default
        // label is used.
        backTitle = screens.at(screens.size() - 2)->navigationItem()->backButtonTitle();
        if (backTitle.isEmpty())
            backTitle = u"返回"_s;
    }
    m_bar->setItem(top ? top->navigationItem() : nullptr, backTitle);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // The animated flag is ignored: the bar shows or hides at once and the content is laid out
    // again.
    Q_UNUSED(animated)
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    layoutStack();
}

QRect NavigationController::contentRect() const
{
    // The content starts below the full top bar height when the bar shows, and at 0 when it is
    // hidden.
    const int top = m_barHidden ? 0 : Style::kTopBarHeight;
    return QRect(0, top, width(), qMax(0, height() - top));
}

void NavigationController::layoutStack()
{
    m_bar->setGeometry(0, 0, width(), Style::kTopBarHeight);
    m_content->setGeometry(contentRect());
    for (ViewController *s : viewControllers()) {
        // During a slide, a screen away from the origin is only resized, so the animation keeps
        // its position; every other screen is placed at the origin.
        if (!(m_transition && (s->pos() != QPoint(0, 0))))
            s->setGeometry(QRect(QPoint(0, 0), m_content->size()));
        else
            s->resize(m_content->size());
    }
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutStack();
}
