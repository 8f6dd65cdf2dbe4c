/*
 * Drives start-up and the app's lifecycle. The constructor wires the platform lifecycle signals to
 * the three application handlers. didFinishLaunching then configures sharing and analytics,
 * applies the theme, creates the user manager, registers with Weibo and runs the messaging
 * bridge's setup. Background and foreground changes go to the bridge, and activation goes to the
 * user manager. openURL hands each URL to the link router, the payment client and the share client
 * in turn.
 */
#include "shell/app/appdelegate.h"

#include "platform/core/notificationcenter.h"
#include "platform/services/analyticsclient.h"
#include "platform/services/applifecycle.h"
#include "platform/services/paymentclient.h"
#include "platform/services/servicekeys.h"
#include "platform/services/services.h"
#include "platform/services/shareclient.h"
#include "platform/services/weiboclient.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/progresshud.h"
#include "shell/app/linkrouter.h"
#include "shell/user/xusermanager.h"

#include <QColor>
#include <QPointer>
#include <QUrl>

namespace {
// Every orientation, as the share client's screens allow.
constexpr int kAllOrientations = 30;
// The analytics client sends its reports at launch.
constexpr int kReportPolicy = 1;
const QString kChannel = QStringLiteral("DOLMAREX");

// Any bridge member may be left empty; calling an empty std::function would throw
// bad_function_call.
void call(const std::function<void()> &fn)
{
    if (fn)
        fn();
}
} // namespace

AppDelegate::AppDelegate(MessagingBridge bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(std::move(bridge))
    , m_router(new LinkRouter(this))
{
    AppLifecycle &lifecycle = Services::lifecycle();
    connect(&lifecycle, &AppLifecycle::didEnterBackground, this,
        &AppDelegate::applicationDidEnterBackground);
    connect(&lifecycle, &AppLifecycle::willEnterForeground, this,
        &AppDelegate::applicationWillEnterForeground);
    connect(
        &lifecycle, &AppLifecycle::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
}

bool AppDelegate::didFinishLaunching()
{
    addum();
    attchTheme();
    XUserManager::sharedInstance(); // restores the saved learner
    Services::weibo().registerApp(ServiceKeys::load().weiboAppKey);
    call(m_bridge.setup);
    return true;
}

void AppDelegate::addum()
{
    // The keys are loaded here and loaded again in didFinishLaunching for the Weibo key.
    const ServiceKeys keys = ServiceKeys::load();
    ShareClient &share = Services::share();
    share.setSupportedOrientations(kAllOrientations);
    share.setAppKey(keys.analyticsAppKey);
    const QUrl landing(keys.shareLandingUrl);
    share.setWeChat(keys.weChatAppId, keys.weChatAppSecret, landing);
    share.setQQ(keys.qqAppId, keys.qqAppKey, landing);
    const QUrl sso(keys.ssoRedirectUrl);
    share.handleOpenUrl(sso); // the answer means nothing here
    share.setSinaSsoRedirectUrl(sso);
    Services::analytics().startWithAppKey(keys.analyticsAppKey, kReportPolicy, kChannel);
}

void AppDelegate::attchTheme()
{
    NavigationBarAppearance &bar = NavigationBar::defaultAppearance();
    // In 8-bit terms these components are about 84, 186 and 250.
    bar.barTintColor = QColor::fromRgbF(0.33f, 0.73f, 0.98f);
    bar.tintColor = Qt::white;
    QColor hud(0x3e, 0xc3, 0xd5);
    // The indicator uses the buttons' #3ec3d5 colour at 80% opacity, an alpha of 204 out of 255.
    hud.setAlphaF(0.8f);
    ProgressHUD::setBackgroundColor(hud);
    ProgressHUD::setForegroundColor(Qt::white);
}

void AppDelegate::applicationDidEnterBackground()
{
    call(m_bridge.enterBackground);
}

void AppDelegate::applicationWillEnterForeground()
{
    call(m_bridge.enterForeground);
}

void AppDelegate::applicationDidBecomeActive()
{
    // Refreshes the level and re-sends pending study progress while someone is signed in.
    XUserManager::sharedInstance()->applicationDidBecomeActive();
}

bool AppDelegate::openURL(const QUrl &url)
{
    open(url); // ignores every URL that is not an app link
    Services::payment().processOrderWithPaymentResult(
        url, [self = QPointer<AppDelegate>(this)](const QVariantMap &result) {
            NotificationCenter::defaultCenter()->post(
                QLatin1String(kPaymentNotification), self.data(), {{QStringLiteral("k"), result}});
        });
    return Services::share().handleOpenUrl(url);
}

void AppDelegate::open(const QUrl &url)
{
    m_router->open(url);
}
