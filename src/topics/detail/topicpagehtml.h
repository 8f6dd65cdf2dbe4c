#pragma once

#include <QString>

// The topic page as the web view gets it: the server's HTML under a content security policy
// that lets none of the page's own scripts run (inline or fetched, handlers, "javascript:"
// links), nor plugins, a <base> that moves its links, or forms that leave it. The page needs no
// script: the app's own (the link bridge and the follow drawing) runs in a world of its own,
// which the policy does not reach.
namespace TopicPageHtml {

inline constexpr char kPolicy[]
    = "script-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";

// `html` with the policy as its first element, so nothing of the server's comes before it; a
// leading doctype stays first, so the page keeps its rendering mode. An empty page stays empty.
QString compose(const QString &html);

} // namespace TopicPageHtml
