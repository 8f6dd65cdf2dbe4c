/*
 * Fills the screen registry with the account, profile and user-centre screens and the routes
 * between them, so screens can be instantiated by name and segues can resolve. Most screens are
 * registered under their Qt class name. The three account forms also get wrapper entries that
 * build a navigation controller with the form as its first screen. Each route maps a source screen
 * plus a segue identifier to a destination, either as a plain push or, through QDSegues, as a push
 * that needs a signed-in user. registerAccountScreens must run before anything instantiates these
 * names.
 */
#include "shell/account/registeraccountscreens.h"

#include "platform/ui/screenregistry.h"
#include "shell/account/qdbindingviewcontroller.h"
#include "shell/account/qdbindviewcontroller.h"
#include "shell/account/qdinternalbindviewcontroller.h"
#include "shell/account/qdsetnameviewcontroller.h"
#include "shell/account/thirdpartyloadcontrol.h"
#include "shell/account/xloginviewcontroller.h"
#include "shell/account/xsignupviewcontroller.h"
#include "shell/profile/qdupdatepasswordviewcontroller.h"
#include "shell/profile/qduserinfoupdateviewcontroller.h"
#include "shell/profile/qduserprofileviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdsegues.h"
#include "shell/usercenter/qdaboutviewcontroller.h"
#include "shell/usercenter/qdsettingviewcontroller.h"
#include "shell/usercenter/qdusercenterviewcontroller.h"

using namespace Qt::StringLiterals;

namespace {

template<typename Screen> QString nameOf()
{
    // The class name comes from the meta-object, for example "QDSettingViewController", so a
    // screen's registered name and the names its routes use come from the same source.
    return QString::fromLatin1(Screen::staticMetaObject.className());
}

template<typename Screen> void registerByClassName()
{
    ScreenRegistry::registerScreen<Screen>(nameOf<Screen>());
}

void registerPush(const QString &source, const QString &identifier, const QString &destination)
{
    // A plain push that carries no extra segue data (the empty third member).
    ScreenRegistry::registerRoute(
        source, identifier, {destination, ScreenRegistry::SegueKind::Push, {}});
}

// The profile's text rows open the field editor under the name of the field they edit.
void registerProfileRoutes()
{
    const QString profile = nameOf<QDUserProfileViewController>();
    // Each identifier becomes its own route from the profile, and all four end at the one editor
    // screen.
    for (const QString &field : {u"nick_name"_s, u"signature"_s, u"mobile"_s,
             QString::fromLatin1(QDUserInfoUpdateViewController::kEmailField)})
        registerPush(profile, field, nameOf<QDUserInfoUpdateViewController>());
    registerPush(profile, QString::fromLatin1(QDUserProfileViewController::kPasswordSegue),
        nameOf<QDUpdatePasswordViewController>());
}

void registerUserCenterRoutes()
{
    const QString centre = nameOf<QDUserCenterViewController>();
    QDSegues::registerNeedLoginPush(centre, QString::fromLatin1(QDSegues::kNeedLoginPushSegue),
        nameOf<QDUserProfileViewController>());
    QDSegues::registerNeedLoginPush(centre,
        QString::fromLatin1(QDUserCenterViewController::kMessagesSegue),
        u"QDMyMessageViewController"_s);
    registerPush(centre, QString::fromLatin1(QDUserCenterViewController::kSettingsSegue),
        nameOf<QDSettingViewController>());

    const QString settings = nameOf<QDSettingViewController>();
    QDSegues::registerNeedLoginPush(settings, QString::fromLatin1(QDSegues::kNeedLoginPushSegue),
        nameOf<QDUpdatePasswordViewController>());
    QDSegues::registerNeedLoginPush(settings, u"bindings"_s, nameOf<QDBindingViewController>());
    registerPush(settings, u"about"_s, nameOf<QDAboutViewController>());
    registerPush(settings, u"feedback"_s, u"QDFeedBackViewController"_s);
}

} // namespace

void registerAccountScreens()
{
    // These four are registered under literal strings that equal their class names, which is the
    // same name registerByClassName would produce.
    ScreenRegistry::registerScreen<QDBindViewController>(u"QDBindViewController"_s);
    ScreenRegistry::registerScreen<XLoginViewController>(u"XLoginViewController"_s);
    ScreenRegistry::registerScreen<XSignupViewcontroller>(u"XSignupViewcontroller"_s);
    ScreenRegistry::registerScreen<QDSetNameViewController>(u"QDSetNameViewController"_s);
    // Each factory call builds a new navigation around a new form, so every presentation starts
    // with empty fields.
    ScreenRegistry::registerScreen(
        u"login_nav"_s, [] { return new QDNavigationController(new XLoginViewController); });
    ScreenRegistry::registerScreen(
        u"signup_nav"_s, [] { return new QDNavigationController(new XSignupViewcontroller); });
    ScreenRegistry::registerScreen(u"QDSetNameViewController_nav"_s,
        [] { return new QDNavigationController(new QDSetNameViewController); });

    registerByClassName<QDBindingViewController>();
    registerByClassName<QDInternalBindViewController>();
    registerByClassName<QDUserProfileViewController>();
    registerByClassName<QDUserInfoUpdateViewController>();
    registerByClassName<QDUpdatePasswordViewController>();
    registerByClassName<QDUserCenterViewController>();
    registerByClassName<QDSettingViewController>();
    registerByClassName<QDAboutViewController>();
    // The user centre is registered twice, under its class name and under "user_center"; both
    // names build the same screen type.
    ScreenRegistry::registerScreen<QDUserCenterViewController>(u"user_center"_s);
    registerProfileRoutes();
    registerUserCenterRoutes();
}
