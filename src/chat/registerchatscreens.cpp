/*
 * Maps the name LumoLocationViewController to a factory that makes a new screen of that type.
 */
#include "chat/registerchatscreens.h"

#include "chat/kit/location/lumolocationviewcontroller.h"
#include "platform/ui/screenregistry.h"

void registerChatScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("LumoLocationViewController"),
        [] { return new LumoLocationViewController; });
}
