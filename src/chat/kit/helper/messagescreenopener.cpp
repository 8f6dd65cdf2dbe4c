#include "chat/kit/helper/messagescreenopener.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"

ViewController *openMessageScreen(
    ViewController *from, const QString &chatter, ChatType type, const QString &title)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    ViewController *screen
        = ScreenRegistry::instantiate(QStringLiteral("LumoMessageViewController"));
    if (!screen)
        return nullptr;
    screen->setProperty("conversationChatter", chatter);
    screen->setProperty("conversationType", int(type));
    screen->setTitle(title);
    navigation->pushViewController(screen, true);
    return screen;
}
