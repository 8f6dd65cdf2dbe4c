/*
 * Maps a platform number to the sign-in client's name and runs that client's sign-in. The caller's
 * block gets the account the client kept, and only after a successful response.
 */
#include "shell/account/corethirdpartylogin.h"

#include <QPointer>
#include <QWidget>

QString CoreThirdPartyLogin::platformName(int platform)
{
    switch (platform) {
    case 0:
        return QStringLiteral("sina");
    case 1:
        return QStringLiteral("qq");
    case 2:
        return QStringLiteral("wxsession");
    default:
        return {};
    }
}

void CoreThirdPartyLogin::login(int platform, QWidget *vc, ResBlock resBlock)
{
    const QString name = platformName(platform);
    if (name.isEmpty())
        return;
    SnsSignIn::shared().login(name, vc, [name, platform, resBlock](const SnsResponse &response) {
        if (response.responseCode != SnsResponse::Success || !resBlock)
            return;
        // When the client kept no account, the sign-in ends silently, just as a failed response
        // does.
        if (const auto account = SnsSignIn::shared().account(name))
            resBlock(*account, platform);
    });
}
