/*
 * Reads and writes per-account binding markers in the disk cache under keys built by key(). Every
 * call first derives that key, and when the user or its id is missing it does nothing, or answers
 * empty or false.
 */
#include "shell/account/bindingmarkers.h"

#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"

#include <QJsonValue>

namespace BindingMarkers {

QString key(Kind kind, const QString &accountId)
{
    if (accountId.isEmpty())
        return {};
    const QString kindName = kind == Kind::Weibo ? QStringLiteral("sina") : QStringLiteral("QQ");
    // For example, Weibo and account id 42 give "bindingMarker/sina/42"; QQ gives
    // "bindingMarker/QQ/42".
    return QStringLiteral("bindingMarker/") + kindName + u'/' + accountId;
}

QString marker(Kind kind, const XUser *user)
{
    const QString k = user ? key(kind, user->id) : QString();
    if (k.isEmpty())
        return {};
    return DiskCacheHelper::jsonForKey(k).toString();
}

bool isBound(Kind kind, const XUser *user)
{
    const QString k = user ? key(kind, user->id) : QString();
    return !k.isEmpty() && DiskCacheHelper::jsonForKey(k).isString();
}

void store(Kind kind, const XUser *user, const QString &outsideIdentity)
{
    const QString k = user ? key(kind, user->id) : QString();
    if (k.isEmpty())
        return;
    DiskCacheHelper::setForeverJson(outsideIdentity, k);
}

} // namespace BindingMarkers
