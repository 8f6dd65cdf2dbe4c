#pragma once

#include "platform/messaging/chatmessage.h"

#include <QString>

class LumoMessageViewController;
class ViewController;

// Opens the chat screen of one conversation from a list: a new LumoMessageViewController for
// `chatter` and `type`, titled `title`, pushed with animation on the navigation controller of
// `from`. Answers the screen, or nullptr when `from` is in no navigation controller or there is
// no chatter.
LumoMessageViewController *openMessageScreen(
    ViewController *from, const QString &chatter, ChatType type, const QString &title);
