#include "kit/list/uiviewcontroller_ispresentmodal.h"

#include "platform/ui/navigationcontroller.h"

bool isPresentModal(const ViewController *screen)
{
    if (!screen)
        return false;
    if (const ViewController *presenter = screen->presentingViewController();
        presenter && presenter->presentedViewController() == screen)
        return true;
    const NavigationController *nav = screen->navigationController();
    if (nav) {
        const ViewController *presenter = nav->presentingViewController();
        if (presenter && presenter->presentedViewController() == nav
            && nav->viewControllers().value(0) == screen)
            return true;
    }
    // The phone's third rule looks at a tab bar controller that was presented; this app
    // presents none.
    return false;
}
