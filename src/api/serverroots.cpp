#include "api/serverroots.h"

#include "platform/core/appdirs.h"

namespace ServerRoots {

QString value(const QString &key, const QString &fallback)
{
    // Read for every request: from memory, which follows our own changes of the
    // settings.
    const QVariant stored = AppDirs::memorizedSetting(QStringLiteral("servers/") + key);
    QString root = stored.isValid() ? stored.toString() : fallback;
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
