#pragma once

#include "platform/services/oauth/snssignin.h"

#include <functional>

class QWidget;

// Signs in with an outside platform (0 Weibo "sina", 1 QQ "qq", 2 WeChat "wxsession") and hands
// back the account the sign-in client kept; other numbers, and sign-ins that do not succeed,
// end silently.
class CoreThirdPartyLogin final
{
public:
    using ResBlock = std::function<void(const SnsAccount &account, int platform)>;
    static void login(int platform, QWidget *vc, ResBlock resBlock);
    // The client's name of a platform number; empty outside the table.
    static QString platformName(int platform);
};
