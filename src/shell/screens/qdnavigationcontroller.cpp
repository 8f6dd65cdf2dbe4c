/*
 * Themes the navigation bar, answers rotation questions by asking the visible screen, and fixes
 * the presentation orientation to portrait.
 */
#include "shell/screens/qdnavigationcontroller.h"

#include "kit/categories/uicolor_hexstring.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/ui/navigationbar.h"
#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/qdviewcontroller.h"

QDNavigationController::QDNavigationController(ViewController *root, QWidget *parent)
    : NavigationController(root, parent)
{ }

void QDNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    // This runs after the base viewDidLoad so the bar exists. The hex theme colour is turned into
    // a plain image and set as the bar's background.
    navigationBar()->setBackgroundImage(UIImageUtility::imageByColor(
        UIColorHexString::colorWithHexString(QStringLiteral("#3ec3d5"))));
}

bool QDNavigationController::shouldAutorotate() const
{
    const ViewController *visible = visibleViewController();
    // Only the two product base classes are asked. Any other visible screen, or none at all, gets
    // true because qobject_cast of null yields null.
    if (const auto *screen = qobject_cast<const QDViewController *>(visible))
        return screen->shouldAutorotate();
    if (const auto *table = qobject_cast<const QDUITableViewController *>(visible))
        return table->shouldAutorotate();
    return true;
}

Qt::ScreenOrientation QDNavigationController::preferredInterfaceOrientationForPresentation() const
{
    // Every screen of the product is portrait only.
    return Qt::PortraitOrientation;
}
