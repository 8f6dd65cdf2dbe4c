#pragma once

#include "chat/kit/contacts/lumouserslistviewcontroller.h"
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"

// The chat kit's two lists in the kit gallery, over the signed-in learner's chat account: both
// log the app's messaging client in with the stored chat identity, then load, and pull to
// refresh. The conversations count as loaded once shown; the contacts come with the roster.
// Registered as "kit-gallery-conversations" and "kit-gallery-contacts"; the gallery's "会话" and
// "联系人" buttons open them.
void registerChatListGallery();

class ConversationGalleryViewController final : public LumoConversationListViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConversationGalleryViewController)
public:
    explicit ConversationGalleryViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};

class ContactGalleryViewController final : public LumoUsersListViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactGalleryViewController)
public:
    explicit ContactGalleryViewController(QWidget *parent = nullptr);

    // Fetches once the client is logged in.
    void tableViewDidTriggerHeaderRefresh() override;

protected:
    void viewDidLoad() override;
};
