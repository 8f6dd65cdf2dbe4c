#include "api/serverroots.h"

#include "platform/core/appdirs.h"

#include <QSettings>

namespace ServerRoots {

QString value(const QString &key, const QString &fallback)
{
    QString root
        = AppDirs::settings()->value(QStringLiteral("servers/") + key, fallback).toString();
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString resourceServer()
{
    return value(QStringLiteral("resource"), QStringLiteral("http://res.kivanto.com"));
}

QString secondResourceServer()
{
    return value(QStringLiteral("resource2"), QStringLiteral("http://res2.kivanto.com"));
}

QString shareSite()
{
    return value(QStringLiteral("site"), QStringLiteral("http://www.kivanto.com"));
}

} // namespace ServerRoots
