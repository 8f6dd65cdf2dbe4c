#pragma once

#include <QString>

#include <functional>

class ViewController;

// The calls the shell makes upward, to objects of higher layers: the messaging bridge (dropping
// the stored chat identity), the study-progress store (uploading what the server has not yet
// accepted) and the chat screen. The app fills them once at start-up; until then each call does
// nothing. Tests set fakes and call reset() afterwards.
//
// Every call goes through the static helpers below, which check for an empty hook first.
struct ShellHooks
{
    // QDCommunication::removeChatID: forget the stored chat identity.
    std::function<void()> removeChatID;
    // QDStudyManager::reloadWhenUserLogin: upload pending study progress a little later.
    std::function<void()> reloadWhenUserLogin;
    // The chat screen with `chatter` (conversation type 0: one-to-one), not yet shown; nullptr
    // for an empty chatter.
    std::function<ViewController *(const QString &chatter, int conversationType)> makeChatScreen;

    static ShellHooks &current();
    static void reset(); // back to "nothing to call"

    static void callRemoveChatID();
    static void callReloadWhenUserLogin();
    static ViewController *callMakeChatScreen(const QString &chatter, int conversationType);
};
