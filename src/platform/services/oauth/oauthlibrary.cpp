#include "platform/services/oauth/oauthlibrary.h"

#include "platform/core/appmodule.h"

namespace {

AppModule::Lazy<OAuthModule> &library()
{
    static AppModule::Lazy<OAuthModule> lazy(QStringLiteral(ZHITU_OAUTH_MODULE_NAME),
        QStringLiteral(ZHITU_OAUTH_MODULE_PATH), kOAuthModuleEntry, "outside sign-in");
    return lazy;
}

} // namespace

namespace OAuthLibrary {

OAuthModule *module()
{
    return library().get();
}

QString errorString()
{
    return library().errorString();
}

bool wasRequested()
{
    return library().wasRequested();
}

void replaceModule(OAuthModule *module, const QString &error)
{
    library().replace(module, error);
}

} // namespace OAuthLibrary
