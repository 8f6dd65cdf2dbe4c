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
