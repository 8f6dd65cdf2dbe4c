/*
 * Opens one conversation's chat screen by pushing a new LumoMessageViewController on the caller's
 * navigation controller.
 */
#include "chat/kit/helper/messagescreenopener.h"

#include "chat/kit/message/lumomessageviewcontroller.h"
#include "platform/ui/navigationcontroller.h"

LumoMessageViewController *openMessageScreen(
    ViewController *from, const QString &chatter, ChatType type, const QString &title)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    LumoMessageViewController *screen
        = LumoMessageViewController::initWithConversationChatter(chatter, int(type));
    // Nothing is pushed when no screen could be made for the chatter.
    if (!screen)
        return nullptr;
    screen->setTitle(title);
    navigation->pushViewController(screen, true);
    return screen;
}
