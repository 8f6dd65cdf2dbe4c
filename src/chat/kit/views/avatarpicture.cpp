/*
 * Chooses between a web load and a local picture for a row's avatar.
 */
#include "chat/kit/views/avatarpicture.h"

#include "chat/kit/views/lumoimageview.h"
#include "platform/image/webimageview.h"

#include <QPointer>
#include <QUrl>

void fillAvatar(LumoImageView *avatar, const QString &urlPath, const QImage &image)
{
    // In StrictMode a malformed address is not invalid-tolerant, so it falls through to the local
    // picture.
    const QUrl url(urlPath, QUrl::StrictMode);
    if (!urlPath.isEmpty() && url.isValid()
        && (url.scheme() == u"http" || url.scheme() == u"https")) {
        if (!image.isNull())
            avatar->setImage(image);
        // The binding drops a late picture once the row shows another address.
        QPointer<LumoImageView> target(avatar);
        WebImageView::setImageWithURL(avatar, url, {}, [target](const WebImageLoader::Result &r) {
            if (target && !r.image.isNull())
                target->setImage(r.image.image);
        });
        return;
    }
    // Cancelling stops a load started for an earlier address from later replacing this row's
    // picture.
    WebImageView::cancelCurrentImageLoad(avatar);
    if (!image.isNull())
        avatar->setImage(image);
}
