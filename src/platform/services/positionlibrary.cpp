/*
 * Forwards each PositionLibrary call to one AppModule::Lazy built on first use with the module's
 * name, path and entry symbol; replaceModule changes what later module() calls return.
 */
#include "platform/services/positionlibrary.h"

#include "platform/core/appmodule.h"

namespace {

AppModule::Lazy<PositionModule> &library()
{
    static AppModule::Lazy<PositionModule> lazy(QStringLiteral(ZHITU_POSITION_MODULE_NAME),
        QStringLiteral(ZHITU_POSITION_MODULE_PATH), kPositionModuleEntry, "the position");
    return lazy;
}

} // namespace

namespace PositionLibrary {

PositionModule *module()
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

void replaceModule(PositionModule *module, const QString &error)
{
    library().replace(module, error);
}

} // namespace PositionLibrary
