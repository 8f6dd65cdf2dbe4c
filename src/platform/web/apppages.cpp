/*
 * Serves the app scheme from two sources. HTML documents are kept in memory under random tokens
 * carried in a query item, and files come from the :/web resource folder under the bundle host.
 * storeDocument() files a page and returns its URL, answer() looks it up for each request, and
 * removeDocument() drops it; a document stays until it is removed. All of these share the
 * documents() hash.
 */
#include "platform/web/apppages.h"

#include "platform/web/webengine.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrlQuery>
#include <QUuid>

namespace {

const QString kBundleHost = QStringLiteral("bundle");
const QString kDocumentHost = QStringLiteral("document");
const QString kDocumentKey = QStringLiteral("zhitu-document");

QHash<QString, QByteArray> &documents()
{
    static QHash<QString, QByteArray> d;
    return d;
}

QString tokenOf(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(kDocumentKey);
}

QByteArray mimeTypeFor(const QString &path)
{
    static const QHash<QString, QByteArray> types {
        {QStringLiteral("html"), "text/html;charset=utf-8"},
        {QStringLiteral("htm"), "text/html;charset=utf-8"},
        {QStringLiteral("css"), "text/css;charset=utf-8"},
        {QStringLiteral("js"), "text/javascript;charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("svg"), "image/svg+xml"},
    };
    // The suffix is taken after the last dot and lowercased, so "app.JS" maps to "js". A path
    // without a dot yields the whole path, which falls back to octet-stream.
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    return types.value(suffix, "application/octet-stream");
}

} // namespace

namespace AppPages {

QUrl bundleUrl(const QString &fileName)
{
    QUrl url;
    url.setScheme(QLatin1String(WebEngine::kAppScheme));
    url.setHost(kBundleHost);
    url.setPath(QLatin1Char('/') + fileName);
    return url;
}

QUrl storeDocument(const QByteArray &html, const QUrl &base)
{
    QUrl url;
    // A base on the app scheme keeps its host and path, so the page's relative links resolve
    // against it. Only the token query is kept on the URL.
    if (base.isValid() && base.scheme().compare(QLatin1String(WebEngine::kAppScheme)) == 0) {
        url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    } else {
        url.setScheme(QLatin1String(WebEngine::kAppScheme));
        url.setHost(kDocumentHost);
        url.setPath(QStringLiteral("/"));
    }
    // A fresh UUID per call makes a duplicate store of the same HTML get its own entry.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    documents().insert(token, html);
    QUrlQuery query;
    query.addQueryItem(kDocumentKey, token);
    url.setQuery(query);
    return url;
}

void removeDocument(const QUrl &documentUrl)
{
    documents().remove(tokenOf(documentUrl));
}

bool hasDocument(const QUrl &documentUrl)
{
    return documents().contains(tokenOf(documentUrl));
}

void answer(const std::shared_ptr<WebSchemeRequest> &request)
{
    const QUrl url = request->url();
    // Only GET is answered; every other method is denied.
    if (request->method() != "GET") {
        request->fail(WebSchemeRequest::Failure::Denied);
        return;
    }
    const QString token = tokenOf(url);
    // A token takes precedence: it is looked up no matter what the host or path is.
    if (!token.isEmpty()) {
        const auto it = documents().constFind(token);
        if (it == documents().cend())
            request->fail(WebSchemeRequest::Failure::NotFound);
        else
            request->reply("text/html;charset=utf-8", *it);
        return;
    }
    // A bundled file; the cleaned path cannot climb out of the bundle's folder.
    const QString path = QDir::cleanPath(url.path());
    // The path must also be on the bundle host and be absolute, and any ".." left after cleaning
    // is refused.
    if (url.host() != kBundleHost || !path.startsWith(QLatin1Char('/')) || path.contains(u"..")) {
        request->fail(WebSchemeRequest::Failure::NotFound);
        return;
    }
    QFile file(QStringLiteral(":/web") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        request->fail(WebSchemeRequest::Failure::NotFound);
        return;
    }
    request->reply(mimeTypeFor(path), file.readAll());
}

} // namespace AppPages
