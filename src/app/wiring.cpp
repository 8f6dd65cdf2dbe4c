#include "wiring.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "chat/communication/qdcommunication.h"
#include "chat/feedback/chatviewcontroller.h"
#include "chat/kit/gallery/chatlistgallery.h"
#include "chat/registerchatscreens.h"
#include "kit/categories/uiimage_multiformat.h"
#include "kit/list/gallery/kitgallery.h"
#include "learning/registerlearningscreens.h"
#include "learning/study/qdstudymanager.h"
#include "shell/account/registeraccountscreens.h"
#include "shell/account/signinpage.h"
#include "shell/screens/registershellscreens.h"
#include "shell/shellhooks.h"
#include "shell/user/userhooks.h"
#include "topics/registertopicsscreens.h"
#include "training/registertrainingscreens.h"

void wireLayers()
{
    // Pictures from URLs: a GIF shows its first frame and keeps its bytes for the preview.
    UIImageMultiFormat::installAsLoaderDecoder();

    // The api layer asks the user manager who is signed in and records likes and marks there.
    ApiHooks &api = ApiHooks::current();
    fillUserHooks(api);
    // The start-up synchronisation reads and stores the chat identity through the bridge.
    api.loadUserChatID = [] { return QDCommunication::shareInatance()->loadUserChatID(); };
    api.synChantUserifnoID = [](const QSharedPointer<ChantModel> &chat) {
        QDCommunication::shareInatance()->synChantUserifnoID(chat);
    };

    // The shell drops the chat identity at sign-in and sign-out, and has pending study progress
    // uploaded after sign-in and at activation.
    ShellHooks &shell = ShellHooks::current();
    shell.removeChatID = [] { QDCommunication::shareInatance()->removeChatID(); };
    shell.reloadWhenUserLogin = [] { QDStudyManager::sharedInstance()->reloadWhenUserLogin(); };
    // The home grid's and the user centre's feedback openers push the chat screen.
    shell.makeChatScreen = [](const QString &chatter, int conversationType) -> ViewController * {
        return ChatViewController::create(chatter, conversationType);
    };

    // Outside sign-in pages open in the app's web screen.
    installSignInPage();
}

void registerScreens()
{
    registerKitGallery();
    registerChatListGallery();
    registerShellScreens();
    registerAccountScreens();
    registerLearningScreens();
    registerTrainingScreens();
    registerTopicsScreens();
    registerChatScreens();
}
