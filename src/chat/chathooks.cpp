#include "chat/chathooks.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "chat/communication/qdcommunication.h"

void installChatHooks()
{
    ApiHooks &hooks = ApiHooks::current();
    hooks.loadUserChatID = [] { return QDCommunication::shareInatance()->loadUserChatID(); };
    hooks.synChantUserifnoID = [](const QSharedPointer<ChantModel> &chat) {
        QDCommunication::shareInatance()->synChantUserifnoID(chat);
    };
}
