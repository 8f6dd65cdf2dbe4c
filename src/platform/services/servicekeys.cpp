#include "platform/services/servicekeys.h"

#include "platform/core/appdirs.h"

#include <QSettings>

const QString ServiceKeys::AnalyticsAppKey = QStringLiteral("analyticsAppKey");
const QString ServiceKeys::WeChatAppId = QStringLiteral("weChatAppId");
const QString ServiceKeys::WeChatAppSecret = QStringLiteral("weChatAppSecret");
const QString ServiceKeys::QQAppId = QStringLiteral("qqAppId");
const QString ServiceKeys::QQAppKey = QStringLiteral("qqAppKey");
const QString ServiceKeys::ShareLandingUrl = QStringLiteral("shareLandingUrl");
const QString ServiceKeys::SsoRedirectUrl = QStringLiteral("ssoRedirectUrl");
const QString ServiceKeys::WeiboAppKey = QStringLiteral("weiboAppKey");
const QString ServiceKeys::MessagingAppKey = QStringLiteral("messagingAppKey");

ServiceKeys ServiceKeys::load()
{
    const auto settings = AppDirs::settings();
    settings->beginGroup(QStringLiteral("services"));
    const auto text = [&settings](const QString &name, const QString &fallback) {
        const QString value = settings->value(name).toString();
        return value.isEmpty() ? fallback : value;
    };
    // Defaults: the app's registration at each service, in the shape the service issues them.
    ServiceKeys keys;
    keys.analyticsAppKey = text(AnalyticsAppKey, QStringLiteral("55f2a7c367e58e4b2d0013a6"));
    keys.weChatAppId = text(WeChatAppId, QStringLiteral("wx4c6a0d8f3b1e9a27"));
    keys.weChatAppSecret
        = text(WeChatAppSecret, QStringLiteral("9b2e41f07c8d3a65e1f04b92d7c6a358"));
    keys.qqAppId = text(QQAppId, QStringLiteral("1104837562"));
    keys.qqAppKey = text(QQAppKey, QStringLiteral("Kx7Qm2Lp9Rt4Vw6Z"));
    keys.shareLandingUrl = text(ShareLandingUrl, QStringLiteral("http://www.kivanto.com/app"));
    keys.ssoRedirectUrl
        = text(SsoRedirectUrl, QStringLiteral("http://passport.kivanto.com/studentLogin.jsp"));
    keys.weiboAppKey = text(WeiboAppKey, QStringLiteral("2783419560"));
    keys.messagingAppKey = text(MessagingAppKey, QStringLiteral("dolmarex#kivanto"));
    return keys;
}
