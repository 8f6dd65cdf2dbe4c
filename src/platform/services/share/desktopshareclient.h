#pragma once

#include "platform/services/shareclient.h"

// The share client of the desktop, where no WeChat, QQ or Weibo application is at hand: "email"
// opens the mail program with the title and text, "sina", "qq" and "qzone" open the providers'
// web share pages in the browser (link, title, text and picture), and the WeChat targets show
// the link as a QR code to scan with the phone. Links go through Services::urlOpener().
class DesktopShareClient final : public KeptSettingsShareClient
{
public:
    // The mail program and the browser take the share at once: the share screen is done on the
    // next turn. The QR screen is done when the learner closes it. A target that cannot be
    // reached says why and is done too.
    void share(const QString &platform, const ShareContent &content, QWidget *presenter,
        QObject *context, std::function<void()> finished) override;
};
