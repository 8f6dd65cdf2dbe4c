/*
 * Looks up and deletes cookies in a Qt cookie jar for one URL, matching names as UTF-8 bytes. A
 * deletion ends by asking the jar to save through a reflective saveCookies() call. A null jar
 * makes each function do nothing.
 */
#include "kit/categories/cookies.h"

#include <QNetworkCookieJar>
#include <QUrl>

std::optional<QNetworkCookie> cookiesByUrl(
    QNetworkCookieJar *jar, const QString &url, const QString &name)
{
    if (!jar)
        return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    for (const QNetworkCookie &cookie : jar->cookiesForUrl(QUrl(url))) {
        if (cookie.name() == wanted)
            return cookie;
    }
    return std::nullopt;
}

void removeCookiesInDomain(QNetworkCookieJar *jar, const QString &url, const QString &name)
{
    if (!jar)
        return;
    const QByteArray wanted = name.toUtf8();
    for (const QNetworkCookie &cookie : jar->cookiesForUrl(QUrl(url))) {
        // A null name deletes every cookie the jar returns for the URL; an empty but non-null name
        // matches only cookies whose name is empty.
        if (name.isNull()) {
            jar->deleteCookie(cookie);
        } else if (cookie.name() == wanted) {
            jar->deleteCookie(cookie);
            // Only the first match is deleted; a second cookie with the same name, for example
            // under another path, stays.
            break;
        }
    }
    synCookies(jar);
}

void synCookies(QNetworkCookieJar *jar)
{
    if (!jar)
        return;
    const QMetaObject *mo = jar->metaObject();
    // The signature lookup finds saveCookies only when it is a registered slot or invokable method
    // taking no arguments.
    if (mo->indexOfMethod("saveCookies()") >= 0)
        QMetaObject::invokeMethod(jar, "saveCookies", Qt::DirectConnection);
}
