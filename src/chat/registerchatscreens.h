#pragma once

// Registers the chat screens that code opens by name.
void registerChatScreens();
