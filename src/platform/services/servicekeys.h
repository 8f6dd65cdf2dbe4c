#pragma once

#include <QString>

// The keys and ids the app presents to its outside services. They are configuration, not code:
// the user defaults group "services/" (where a deployment sets its own), else the values shipped
// with the app (servicekeys.ini beside this file). These values identify the app's accounts at
// the services: they are never logged and never shown.
struct ServiceKeys
{
    QString analyticsAppKey; // 24 lower-case hex digits; also the share client's app key
    QString weChatAppId; // "wx" and 16 hex digits
    QString weChatAppSecret; // 32 lower-case hex digits; not shipped (only a deployment's)
    QString qqAppId; // 10 digits
    QString qqAppKey; // 16 letters and digits; shipped as a placeholder
    QString shareLandingUrl; // the share client's default landing page (WeChat and QQ)
    QString ssoRedirectUrl; // the passport server's sign-on page, ".../studentLogin.jsp"
    QString weiboAppKey; // 10 digits
    QString messagingAppKey; // "organisation#application" at the messaging service
    // The periodicals reading service's single sign-on: the signing text agreed with the
    // service, its root ("http://host") and the landing page after sign-on, stored already
    // percent-encoded (lower-case hex digits) as it goes into the link.
    QString readingSignText;
    QString readingServiceRoot;
    QString readingLandingUrl;

    // The current values from AppDirs::settings(), the shipped ones where a value is not set.
    static ServiceKeys load();
    // One value of the "services/" group: the deployment's own, else the shipped one.
    static QString setting(const QString &name);
    // Whether a value stands for no real one: empty, or a shipped "placeholder-..." text.
    // A feature that needs the secret counts as not set up.
    static bool isPlaceholder(const QString &value);

    // The setting names inside the "services/" group.
    static const QString AnalyticsAppKey;
    static const QString WeChatAppId;
    static const QString WeChatAppSecret;
    static const QString QQAppId;
    static const QString QQAppKey;
    static const QString ShareLandingUrl;
    static const QString SsoRedirectUrl;
    static const QString WeiboAppKey;
    static const QString MessagingAppKey;
    static const QString ReadingSignText;
    static const QString ReadingServiceRoot;
    static const QString ReadingLandingUrl;
};
