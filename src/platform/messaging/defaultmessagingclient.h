#pragma once

#include <memory>

class MessagingClient;

// The app's messaging client: XMPP to the chat server of ChatServerSettings, attachments over
// HTTP to its upload host. TLS is required unless the server is on this machine.
std::unique_ptr<MessagingClient> createDefaultMessagingClient();
