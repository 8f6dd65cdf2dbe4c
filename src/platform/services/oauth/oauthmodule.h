#pragma once

// The boundary between the app and the sign-in module (libzhitu_oauthgrant.so), which the app loads
// at the first outside sign-in: merely linking Qt Network Authorization makes every start load
// and relocate it before main() runs. Both sides compile this header, so only plain abstract
// classes and value types cross it; nothing from the app's static libraries.
//
// Every call in both directions happens on the main thread; the reports arrive from the event
// loop, never from inside a call of the app.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// One authorisation-code grant at a provider, with a loopback listener on 127.0.0.1 (a free
// port) that receives the browser's return.
struct OAuthGrantSetup
{
    QString clientId;
    QString secret;
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QString callbackText; // the page the browser shows on its return
    QNetworkAccessManager *network = nullptr; // the token exchange goes through it

    std::function<void(const QUrl &page)> openPage; // the provider's page to show
    std::function<void()> pageReturned; // the browser came back with a code: the page may close
    std::function<void(const QVariantMap &tokens)> tokens; // the exchange answered
    std::function<void()> refused; // an error, a foreign state or no code came back
};

// Runs from start() on; destroying it ends it without a report (also from inside a report).
class OAuthGrant
{
public:
    virtual ~OAuthGrant() = default;
    virtual void start() = 0;
};

class OAuthModule
{
public:
    virtual ~OAuthModule() = default;
    // Null with `error` set when no loopback listener can be opened.
    virtual std::unique_ptr<OAuthGrant> grant(const OAuthGrantSetup &setup, QString *error) = 0;
};

// The module's one exported function: the module object, which lives until the process ends.
using OAuthModuleEntry = OAuthModule *(*)();
inline constexpr char kOAuthModuleEntry[] = "zhituOAuthModule";
