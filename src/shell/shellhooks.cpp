/*
 * Keeps one process-wide ShellHooks in a function-local static. Each call helper reads it at call
 * time, so hooks set or reset later apply from the next call.
 */
#include "shell/shellhooks.h"

ShellHooks &ShellHooks::current()
{
    static ShellHooks hooks;
    return hooks;
}

void ShellHooks::reset()
{
    current() = ShellHooks();
}

void ShellHooks::callRemoveChatID()
{
    if (const auto &hook = current().removeChatID)
        hook();
}

void ShellHooks::callReloadWhenUserLogin()
{
    if (const auto &hook = current().reloadWhenUserLogin)
        hook();
}

ViewController *ShellHooks::callMakeChatScreen(const QString &chatter, int conversationType)
{
    if (const auto &hook = current().makeChatScreen)
        return hook(chatter, conversationType);
    return nullptr;
}
