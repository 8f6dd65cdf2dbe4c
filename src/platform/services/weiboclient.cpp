/*
 * Keeps the app key; registration succeeds only when the key is non-empty.
 */
#include "platform/services/weiboclient.h"

bool LocalWeiboClient::registerApp(const QString &appKey)
{
    m_appKey = appKey;
    return !appKey.isEmpty();
}
