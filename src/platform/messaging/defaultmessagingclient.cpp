#include "platform/messaging/defaultmessagingclient.h"

#include "platform/messaging/chatserversettings.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"

std::unique_ptr<MessagingClient> createDefaultMessagingClient()
{
    const ChatServerSettings settings = ChatServerSettings::load();
    StropheSession::Config config;
    config.host = settings.host;
    config.port = settings.port;
    config.domain = settings.domain;
    config.roomDomain = settings.roomDomain;
    config.requireTls = !settings.isLoopback();
    return std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
        std::make_unique<HttpAttachmentTransfer>(settings.uploadUrl));
}
