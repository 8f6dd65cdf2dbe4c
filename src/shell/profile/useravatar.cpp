#include "shell/profile/useravatar.h"

#include "api/model/xuser.h"
#include "kit/cache/sximagecache.h"
#include "platform/image/webimageview.h"

// Takes the account's avatar_url, or else that of its tabUserUserInfo, and hands it to
// WebImageView with the bundled default picture; a null user gives an empty address.
void showUserAvatar(QWidget *view, const XUser *user)
{
    QString address;
    if (user) {
        address = user->avatar_url;
        if (address.isEmpty() && user->tabUserUserInfo)
            address = user->tabUserUserInfo->avatar_url;
    }
    WebImageView::setImageWithURL(
        view, QUrl(address), SXImageCache::imageNamed(QStringLiteral("user_default_avatar")));
}
