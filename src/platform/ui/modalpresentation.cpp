/*
 * Presents and dismisses ViewControllers modally. It links presenter and screen through
 * m_presented/m_presenting, reparents the screen onto the presenter's window and slides it
 * vertically. A presenter holds one presented screen at a time, and any running transition on it
 * is finished at once before a new one starts. Appearance calls come in pairs: begin before the
 * slide and end in the slide's completion, and only when the screen in question was appearing or
 * had appeared. bound() wraps each caller's completion so that it is skipped if its context object
 * has been destroyed by then.
 */
#include "platform/ui/modalpresentation.h"

#include "platform/core/softassert.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/style.h"
#include "platform/ui/viewcontroller.h"

#include <QEvent>
#include <QPointer>

namespace {

// Keeps a presented screen as large as the window it covers.
class CoverFollower final : public QObject
{
public:
    // Parented to the cover, so the filter goes away together with the presented screen; the
    // QPointer skips resizing once the cover is gone.
    CoverFollower(QWidget *host, QWidget *cover)
        : QObject(cover)
        , m_cover(cover)
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_cover)
            m_cover->setGeometry(static_cast<QWidget *>(watched)->rect());
        // Returns false so the host still processes its own resize.
        return false;
    }

private:
    QPointer<QWidget> m_cover;
};

// Binds a completion to its context: runs once, and not at all when the context is gone.
std::function<void()> bound(QObject *context, std::function<void()> completion)
{
    // An empty completion stays empty, so callers can test the result before calling it.
    if (!completion)
        return {};
    return [guard = QPointer<QObject>(context), hasContext = context != nullptr,
               fn = std::move(completion)] {
        // A null context means no guard, and the completion always runs. With a context, it runs
        // only while the QPointer still tracks a live object.
        if (!hasContext || guard)
            fn();
    };
}

} // namespace

void ModalPresentation::present(ViewController *presenter, ViewController *screen, bool animated,
    QObject *context, std::function<void()> completion)
{
    ZT_ASSERT(presenter && screen && screen != presenter, return );
    // A presenter shows one screen at a time. The refused screen is scheduled for deletion only
    // when it has no parent widget, so a screen held elsewhere survives.
    if (presenter->m_presented) {
        qCWarning(lcZhitu) << presenter->className() << "is already presenting"
                           << presenter->m_presented->className() << "- not presenting"
                           << screen->className();
        if (!screen->parentWidget())
            screen->deleteLater();
        return;
    }
    ZT_ASSERT(!screen->m_presenting && !screen->m_parent, return );
    // Completes any running slide of this presenter, so its completion runs before the links
    // change.
    Animations::finishNow(presenter->m_transition);

    QWidget *host = presenter->window();
    // The screen becomes a child of the top-level window, not of the presenter, so it covers the
    // whole window.
    screen->setParent(host);
    screen->m_presenting = presenter;
    presenter->m_presented = screen;
    // The view loads after the links are set, so loading code can already see the presenter.
    screen->loadViewIfNeeded();
    screen->setGeometry(host->rect());
    // The geometry matches the window now; CoverFollower keeps it matched on later host resizes.
    new CoverFollower(host, screen);
    screen->show();
    screen->raise();
    // Overlays on the window are raised back above the newly raised screen.
    PhoneWindow::raiseOverlays(host);

    // An off-screen presenter gets neither begin nor end calls, and neither does the screen;
    // `visible` is captured so that done makes the matching choice.
    const bool visible = presenter->appearance() == ViewController::Appearance::Appeared
        || presenter->appearance() == ViewController::Appearance::Appearing;
    if (visible) {
        presenter->beginAppearanceTransition(false, animated);
        screen->beginAppearanceTransition(true, animated);
    }
    // Captures QPointers, so a presenter or screen deleted during the slide is skipped in the
    // completion.
    auto done = [presenter = QPointer<ViewController>(presenter),
                    screen = QPointer<ViewController>(screen), visible,
                    fn = bound(context, std::move(completion))] {
        if (visible) {
            if (presenter)
                presenter->endAppearanceTransition();
            if (screen)
                screen->endAppearanceTransition();
        }
        if (fn)
            fn();
    };
    // The screen starts one window height below the top and slides up to the origin. The handle in
    // m_transition lets a later present or dismiss finish it early.
    presenter->m_transition = Animations::slide(screen, QPoint(0, host->height()), QPoint(0, 0),
        animated, Style::kPresentDuration, std::move(done));
}

void ModalPresentation::dismiss(
    ViewController *presenter, bool animated, QObject *context, std::function<void()> completion)
{
    // Wrapped first so that the same bound completion serves both the early return and the end of
    // the slide.
    auto fn = bound(context, std::move(completion));
    // With nothing presented, the completion still runs right here, so callers that wait on it are
    // not left hanging.
    if (!presenter || !presenter->m_presented) {
        qCWarning(lcZhitu) << "dismiss without a presented screen";
        if (fn)
            fn();
        return;
    }
    Animations::finishNow(presenter->m_transition);

    // Everything presented on top of the presented screen goes with it; only the topmost one
    // is seen leaving.
    QList<QPointer<ViewController>> chain;
    // If A presents B and B presents C, chain is [B, C]. C slides down, B is hidden at once, and
    // both are unlinked and deleted in done.
    for (ViewController *p = presenter->m_presented; p; p = p->m_presented)
        chain << p;
    // The chain is never empty here, because presenter->m_presented was checked above.
    ViewController *top = chain.takeLast();
    for (const auto &middle : chain) {
        if (!middle)
            continue;
        Animations::finishNow(middle->m_transition);
        middle->hide();
    }

    // Appearance calls depend on the top screen, the only one seen leaving, not on the hidden
    // middle screens.
    const bool visible = top->appearance() == ViewController::Appearance::Appeared
        || top->appearance() == ViewController::Appearance::Appearing;
    if (visible) {
        top->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }
    // chain is captured by value; its QPointers read null for screens deleted before the slide
    // ends.
    auto done = [presenter = QPointer<ViewController>(presenter),
                    top = QPointer<ViewController>(top), chain, visible, fn = std::move(fn)] {
        if (top) {
            top->hide();
            if (visible)
                top->endAppearanceTransition();
        }
        if (presenter && visible)
            presenter->endAppearanceTransition();
        // Unlink from the top down, then let the screens go.
        if (top) {
            top->m_presenting = nullptr;
            top->deleteLater();
        }
        for (const auto &middle : chain) {
            if (!middle)
                continue;
            middle->m_presented = nullptr;
            middle->m_presenting = nullptr;
            middle->deleteLater();
        }
        // Cleared last, so the presenter counts as presenting until the whole chain has been
        // unlinked.
        if (presenter)
            presenter->m_presented = nullptr;
        if (fn)
            fn();
    };
    // The slide runs from the screen's current position down by the host's height; a screen
    // without a parent uses its own height.
    const QWidget *host = top->parentWidget();
    const int height = host ? host->height() : top->height();
    presenter->m_transition = Animations::slide(
        top, top->pos(), QPoint(0, height), animated, Style::kPresentDuration, std::move(done));
}
