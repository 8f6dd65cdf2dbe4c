#pragma once

#include <QUrl>

// Hands a link to the system, as the phone's "open this URL" does (the update prompt's download
// page, for example). The app uses the desktop's handler; tests install a recording fake.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when the system has no handler for the link.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Opens links with the desktop's default handler (xdg-open and friends).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};
