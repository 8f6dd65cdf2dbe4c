#pragma once

#include "platform/messaging/chatmessage.h"

#include <QList>
#include <QString>

// What the conversation list shows and in which order, by default.

// The latest message in a few words: its text (emoji shown as emoji), or the kind of
// attachment ("[图片]" ...); empty without a message or for another kind.
QString latestMessageTitle(const ConversationInfo &conversation);

// The day of the latest message, "yyyy-MM-dd" in the device's zone; empty without a message.
// Stamps from 140,000,000,001 on count as milliseconds, smaller ones as seconds.
QString latestMessageTime(const ConversationInfo &conversation);

// Newest latest message first; conversations without messages last. The sort is stable, so
// equal stamps keep the order they came in.
void sortNewestFirst(QList<ConversationInfo> &conversations);
// The order's comparison: true when a goes before b.
bool isNewerConversation(const ConversationInfo &a, const ConversationInfo &b);
