/*
 * Performs the product's two custom segue kinds and registers them as ScreenRegistry routes that
 * point back at these perform functions. A need-login push consults the source's login gate before
 * pushing. A web push takes the page address from the segue identifier and then pushes the
 * QDWebViewController.
 */
#include "shell/screens/qdsegues.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdwebviewcontroller.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

void QDSegues::performNeedLoginPush(const StoryboardSegue &segue)
{
    // check_login runs last, so a segue missing its source or destination never triggers the login
    // gate.
    if (!segue.source || !segue.destination || !check_login(segue.source))
        return;
    if (NavigationController *nav = segue.source->navigationController())
        nav->pushViewController(segue.destination, true);
}

void QDSegues::performWebPush(const StoryboardSegue &segue)
{
    auto *page = qobject_cast<QDWebViewController *>(segue.destination);
    if (!page)
        return;
    if (!segue.identifier.isEmpty()) {
        // StrictMode leaves a malformed address without a URL instead of repairing it. The page is
        // still pushed either way.
        const QUrl url(segue.identifier, QUrl::StrictMode);
        if (url.isValid())
            page->setUrl(url);
    }
    if (!segue.source)
        return;
    if (NavigationController *nav = segue.source->navigationController())
        nav->pushViewController(page, true);
}

void QDSegues::registerNeedLoginPush(
    const QString &sourceClass, const QString &identifier, const QString &destination)
{
    ScreenRegistry::registerRoute(sourceClass, identifier,
        {destination, ScreenRegistry::SegueKind::Custom, &QDSegues::performNeedLoginPush});
}

void QDSegues::registerWebPush(const QString &sourceClass, const QString &pageAddress)
{
    // The page address doubles as the route identifier, which performWebPush() then reads back as
    // the URL.
    ScreenRegistry::registerRoute(sourceClass, pageAddress,
        {QStringLiteral("QDWebViewController"), ScreenRegistry::SegueKind::Custom,
            &QDSegues::performWebPush});
}

bool QDSegues::shouldPerform(ViewController *source, const QString &identifier)
{
    if (identifier == QLatin1String(kNeedLoginPushSegue))
        return check_login(source);
    return true;
}
