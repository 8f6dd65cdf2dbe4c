#pragma once

#include <QUrl>

struct ShareContent;

// Where a share goes on a desktop without the providers' apps: the mail program for "email",
// the providers' web share pages for "sina", "qq" and "qzone". An empty URL for any other
// target. The share pages' addresses are the "services/" settings (ServiceKeys::setting).
namespace SharePages {

// "mailto:" with the e-mail title as subject and the text as body.
QUrl mailLink(const ShareContent &content);
// The provider's share page carrying the link, the title, the text and the picture's address.
QUrl webSharePage(const QString &platform, const ShareContent &content);

} // namespace SharePages
