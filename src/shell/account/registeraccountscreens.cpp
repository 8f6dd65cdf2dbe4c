#include "shell/account/registeraccountscreens.h"

#include "platform/ui/screenregistry.h"
#include "shell/account/qdbindviewcontroller.h"
#include "shell/account/qdsetnameviewcontroller.h"
#include "shell/account/thirdpartyloadcontrol.h"
#include "shell/account/xloginviewcontroller.h"
#include "shell/account/xsignupviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"

using namespace Qt::StringLiterals;

void registerAccountScreens()
{
    ScreenRegistry::registerScreen<QDBindViewController>(u"QDBindViewController"_s);
    ScreenRegistry::registerScreen<XLoginViewController>(u"XLoginViewController"_s);
    ScreenRegistry::registerScreen<XSignupViewcontroller>(u"XSignupViewcontroller"_s);
    ScreenRegistry::registerScreen<QDSetNameViewController>(u"QDSetNameViewController"_s);
    ScreenRegistry::registerScreen(
        u"login_nav"_s, [] { return new QDNavigationController(new XLoginViewController); });
    ScreenRegistry::registerScreen(
        u"signup_nav"_s, [] { return new QDNavigationController(new XSignupViewcontroller); });
    ScreenRegistry::registerScreen(u"QDSetNameViewController_nav"_s,
        [] { return new QDNavigationController(new QDSetNameViewController); });
}
