/*
 * Opens the customer-service chat, but only once the shared reachability monitor has sent a report
 * after the tap. open installs a one-shot status handler keyed on the tapped screen. On that
 * handler's first report, openChat looks up the stored chat identity through ApiHooks, has
 * ShellHooks build the chat screen, and pushes it.
 */
#include "shell/feedback/feedbackchatopener.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "platform/core/softassert.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/viewcontroller.h"
#include "shell/shellhooks.h"

#include <QPointer>

#include <memory>

namespace {

constexpr int kOneToOneChat = 0;

void openChat(ViewController *from)
{
    const QSharedPointer<ChantModel> identity = ApiHooks::callLoadUserChatID();
    if (!identity || identity->cs_name.isEmpty()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("初始化失败"));
        return;
    }
    ViewController *chat = ShellHooks::callMakeChatScreen(identity->cs_name, kOneToOneChat);
    if (!chat) {
        qCWarning(lcZhitu) << "the chat screen is not available";
        return;
    }
    // With no navigation controller to take it, the newly built chat screen is deleted here.
    if (NavigationController *navigation = from->navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}

} // namespace

void FeedbackChat::open(ViewController *from)
{
    if (!from)
        return;
    Reachability &reachability = Services::reachability();
    // The flag is shared by every copy of the handler, so only the first report acts. The QPointer
    // reads null if the screen is destroyed before any report, and the handler then does nothing.
    auto answered = std::make_shared<bool>(false);
    const QPointer<ViewController> screen(from);
    reachability.setStatusHandler(from, [answered, screen](Reachability::Status status) {
        if (*answered || !screen)
            return;
        *answered = true;
        if (status == Reachability::Status::NotReachable)
            ProgressHUD::showErrorWithStatus(QStringLiteral("网络连接失败,初始化失败"));
        else
            openChat(screen);
    });
    reachability.startMonitoring();
}
