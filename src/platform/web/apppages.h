#pragma once

#include "platform/web/webenginemodule.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// The pages the app serves itself under its own scheme:
// - files bundled as resources below ":/web" at "zhitu-app://bundle/<path>";
// - HTML documents the app made (a page built from a template, a teacher's introduction), each
//   at an address of its own that carries a random token, so a page cannot guess another's.
//   Unlike an inline HTML string, a document has no size limit.
namespace AppPages {

// "zhitu-app://bundle/<fileName>".
QUrl bundleUrl(const QString &fileName);

// Keeps `html` until removeDocument() and answers the address that shows it. The address sits
// at `base` when that is an app-scheme address (so the document's relative links resolve
// there, among the bundled files), else at a place of its own where nothing else lives.
QUrl storeDocument(const QByteArray &html, const QUrl &base = {});
void removeDocument(const QUrl &documentUrl);
bool hasDocument(const QUrl &documentUrl);

// Answers one request of the app scheme (GET only).
void answer(const std::shared_ptr<WebSchemeRequest> &request);

} // namespace AppPages
