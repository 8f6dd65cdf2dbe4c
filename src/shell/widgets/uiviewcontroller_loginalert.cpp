/*
 * Gates screens on sign-in. isLogin asks a replaceable source and falls back to XUserManager.
 * check_login answers at once, and for a guest shows a sheet whose login or signup choice presents
 * the screen registered under that name one event-loop turn later.
 */
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include "platform/core/softassert.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"
#include "shell/user/xusermanager.h"

#include <QPointer>
#include <QTimer>

namespace {
// A function-local static holds the override. It is empty until set, and an empty function makes
// isLogin fall back to XUserManager.
std::function<bool()> &isLoginSource()
{
    static std::function<bool()> source;
    return source;
}

void presentRegistered(ViewController *screen, const QString &identifier)
{
    // The registry is asked first, so an unknown identifier is only logged. A null result from
    // instantiate also presents nothing.
    if (!ScreenRegistry::contains(identifier)) {
        qCWarning(lcZhitu) << "no screen registered as" << identifier;
        return;
    }
    if (ViewController *nav = ScreenRegistry::instantiate(identifier))
        screen->presentViewController(nav, true);
}
} // namespace

void LoginAlert::setIsLoginSource(std::function<bool()> source)
{
    isLoginSource() = std::move(source);
}

bool LoginAlert::isLogin()
{
    if (const auto &source = isLoginSource())
        return source();
    return XUserManager::sharedInstance()->isLogin();
}

bool check_login(ViewController *screen)
{
    if (LoginAlert::isLogin())
        return true;
    // A null screen has nowhere to show the sheet, so the guest gets a plain false.
    if (!screen)
        return false;
    const QString login = QLatin1String(LoginAlert::kLoginNavIdentifier);
    const QString signup = QLatin1String(LoginAlert::kSignupNavIdentifier);
    ActionSheet::showInView(screen, QString(), QStringLiteral("取消"),
        {QStringLiteral("登录"), QStringLiteral("注册")}, screen,
        [screen, login, signup](int index) {
            // Index 0 is "登录" and index 1 is "注册". Any other index does nothing.
            if (index != 0 && index != 1)
                return; // "取消"
            // The timer takes `screen` as its context, so if the screen is destroyed before the
            // next turn, nothing is presented.
            const QString identifier = index == 0 ? login : signup;
            // Presented a turn later, once the sheet has gone.
            QTimer::singleShot(
                0, screen, [screen, identifier] { presentRegistered(screen, identifier); });
        });
    // False even when the sheet was offered. The caller's action is dropped and is not resumed
    // after a later login.
    return false;
}
