/*
 * Hands a link to QDesktopServices, returning whether the system could open it.
 */
#include "platform/services/urlopener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
