#pragma once

// Connects the api layer's chat-identity hooks to QDCommunication, so the start-up
// synchronisation reads and stores the identity through the bridge. The app calls it once at
// start-up.
void installChatHooks();
