/*
 * Gives the OAuth sign-in a page opener and a cookie-clearing step. The opener wraps the
 * provider's page in a web screen inside a new navigation and presents it over the screen that
 * holds the presenter widget. It returns a closer, which the sign-in calls to take the page down.
 * The page's cancel button both closes the page and reports the cancellation.
 */
#include "shell/account/signinpage.h"

#include "platform/services/oauth/snssignin.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/web/webengine.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

void installSignInPage()
{
    OAuthSignIn::setPageOpener(
        [](QWidget *presenter, const QUrl &page,
            std::function<void()> cancelled) -> std::function<void()> {
            ViewController *screen = ViewController::enclosing(presenter);
            if (!screen) {
                // With no screen to present over, the cancellation is still reported, but deferred
                // to the event loop so it never runs inside the caller's own call; an empty
                // function is returned as the closer.
                QTimer::singleShot(0, [cancelled] { cancelled(); });
                return {};
            }
            auto *web = new QDWebViewController;
            web->setTitle(u"授权登录"_s);
            web->setPageName(u"授权登录"_s); // not the reading pages' "报刊杂志"
            web->setUrl(page);
            auto *nav = new QDNavigationController(web);
            // Guarding the navigation lets the cancel action and the closer do nothing once the
            // navigation has been destroyed.
            QPointer<QDNavigationController> shown(nav);
            auto *cancel = new BarButtonItem(u"取消"_s, web);
            cancel->setAction(web, [shown, cancelled] {
                if (shown)
                    shown->dismissViewController(true);
                cancelled();
            });
            web->navigationItem()->setLeftBarButtonItem(cancel);
            screen->presentViewController(nav, true);
            return [shown] {
                if (shown)
                    shown->dismissViewController(true);
            };
        },
        // The provider's session lives in the pages' cookies.
        [] { WebEngine::deleteAllCookies(); });
}
