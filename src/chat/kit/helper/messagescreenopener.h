#pragma once

#include "platform/messaging/chatmessage.h"

#include <QString>

class ViewController;

// Opens the chat screen of one conversation from a list: a new LumoMessageViewController (made
// by the screen registry under its class name, with the properties "conversationChatter" and
// "conversationType" set before it loads), titled `title`, pushed with animation on the
// navigation controller of `from`. Answers the screen, or nullptr when none could be made or
// `from` is in no navigation controller (the screen is then not kept).
ViewController *openMessageScreen(
    ViewController *from, const QString &chatter, ChatType type, const QString &title);
