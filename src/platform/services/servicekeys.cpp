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
const QString ServiceKeys::ReadingSignText = QStringLiteral("readingSignText");
const QString ServiceKeys::ReadingServiceRoot = QStringLiteral("readingServiceRoot");
const QString ServiceKeys::ReadingLandingUrl = QStringLiteral("readingLandingUrl");

QString ServiceKeys::setting(const QString &name)
{
    // The values shipped with the app, bundled as configuration beside the code.
    Q_INIT_RESOURCE(servicekeys);
    const QSettings shipped(QStringLiteral(":/config/servicekeys.ini"), QSettings::IniFormat);
    const QString key = QStringLiteral("services/") + name;
    const QString value = AppDirs::settings()->value(key).toString();
    return value.isEmpty() ? shipped.value(key).toString() : value;
}

bool ServiceKeys::isPlaceholder(const QString &value)
{
    return value.trimmed().isEmpty() || value.startsWith(QLatin1String("placeholder-"));
}

ServiceKeys ServiceKeys::load()
{
    const auto text = [](const QString &name) { return setting(name); };
    ServiceKeys keys;
    keys.analyticsAppKey = text(AnalyticsAppKey);
    keys.weChatAppId = text(WeChatAppId);
    keys.weChatAppSecret = text(WeChatAppSecret);
    keys.qqAppId = text(QQAppId);
    keys.qqAppKey = text(QQAppKey);
    keys.shareLandingUrl = text(ShareLandingUrl);
    keys.ssoRedirectUrl = text(SsoRedirectUrl);
    keys.weiboAppKey = text(WeiboAppKey);
    keys.messagingAppKey = text(MessagingAppKey);
    keys.readingSignText = text(ReadingSignText);
    keys.readingServiceRoot = text(ReadingServiceRoot);
    keys.readingLandingUrl = text(ReadingLandingUrl);
    return keys;
}
