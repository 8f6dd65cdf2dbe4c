#pragma once

#include <QNetworkCookie>
#include <QString>

#include <optional>

class QNetworkCookieJar;

// Cookie helpers over a Qt cookie jar.

// The first cookie for `url` named `name`.
std::optional<QNetworkCookie> cookiesByUrl(
    QNetworkCookieJar *jar, const QString &url, const QString &name);
// Deletes every cookie for `url` (a null `name`), or only the first one named `name`; then
// asks the jar to save.
void removeCookiesInDomain(
    QNetworkCookieJar *jar, const QString &url, const QString &name = QString());
// Makes the jar write its cookies to disk when it can: a jar that keeps them on disk offers an
// invokable "saveCookies()"; any other jar is left alone.
void synCookies(QNetworkCookieJar *jar);
