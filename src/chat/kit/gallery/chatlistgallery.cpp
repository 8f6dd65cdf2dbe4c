/*
 * Registers the kit gallery's conversation and contact screens; both load only after a login
 * attempt made through whenLoggedIn.
 */
#include "chat/kit/gallery/chatlistgallery.h"

#include "chat/communication/qdcommunication.h"
#include "platform/ui/screenregistry.h"

namespace {

// Logs the messaging client in (when it is not yet) and then runs `then`, logged in or not.
void whenLoggedIn(QObject *context, std::function<void()> then)
{
    QDCommunication *chat = QDCommunication::shareInatance();
    // When already logged in, `then` runs at once, inside this call.
    if (chat->islogin()) {
        then();
        return;
    }
    // The login result is ignored, so `then` runs after success and failure alike.
    chat->login(context, [then = std::move(then)](bool) { then(); });
}

} // namespace

void registerChatListGallery()
{
    ScreenRegistry::registerScreen<ConversationGalleryViewController>(
        QStringLiteral("kit-gallery-conversations"));
    ScreenRegistry::registerScreen<ContactGalleryViewController>(
        QStringLiteral("kit-gallery-contacts"));
}

ConversationGalleryViewController::ConversationGalleryViewController(QWidget *parent)
    : LumoConversationListViewController(nullptr, parent)
{
    setTitle(QStringLiteral("会话"));
    setLoadsContent(true);
}

void ConversationGalleryViewController::viewDidLoad()
{
    LumoConversationListViewController::viewDidLoad();
    setShowRefreshHeader(true);
    whenLoggedIn(this, [this] {
        tableViewDidTriggerHeaderRefresh();
        // The conversations are marked as loaded right after the refresh starts, once the login
        // attempt is over.
        markContentLoaded();
    });
}

ContactGalleryViewController::ContactGalleryViewController(QWidget *parent)
    : LumoUsersListViewController(nullptr, parent)
{
    setTitle(QStringLiteral("联系人"));
}

void ContactGalleryViewController::viewDidLoad()
{
    LumoUsersListViewController::viewDidLoad();
    setShowRefreshHeader(true);
}

void ContactGalleryViewController::tableViewDidTriggerHeaderRefresh()
{
    // The base refresh is called by its qualified name; a plain call would come back into this
    // override.
    whenLoggedIn(this, [this] { LumoUsersListViewController::tableViewDidTriggerHeaderRefresh(); });
}
