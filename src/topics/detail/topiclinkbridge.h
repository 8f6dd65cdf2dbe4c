#pragma once

#include "platform/web/webenginemodule.h"

#include <QMap>
#include <QString>
#include <QUrl>

// What a topic page may ask of the app. The page speaks by starting navigations: "js:" links
// with a query ("action" "more" reports a page item, "appzan" likes one, each with an "id"),
// "follow:" links carrying whether the learner follows the topic now, links to other topics on
// the share site, and outside links. Each counts only when the learner activated a control for
// it: the app's bridge script (bridge.js, in a script world the page cannot reach) then wraps
// the link as "zhitu-bridge:<token>/<percent-encoded link>" with the page's random token. A
// link that comes bare, or with another token, was started by a script and does nothing. One
// pure function decides, so every rule sits in one table and is tested as one.
namespace TopicLinkBridge {

struct Action
{
    enum Kind {
        Nothing, // the page stays as it is and nothing else happens
        LoadInPage, // the page's own document loads
        Report, // report page item `id`
        LikeItem, // like page item `id`
        ToggleFollow, // `followed` is the state before the tap
        OpenTopic, // the topic `id` on a page of its own
        OpenOutside, // `url` in the desktop's browser
    };
    Kind kind = Nothing;
    QString id;
    bool followed = false;
    QUrl url;

    // What the web view does with the navigation itself.
    NavigationPolicy policy() const
    {
        return kind == LoadInPage ? NavigationPolicy::Allow : NavigationPolicy::Handle;
    }
};

// `document`: the address of the page's own document; `topicLinkPrefix`: the share site's
// topic link up to the id; `token`: the token of the page shown (empty: nothing is trusted).
Action route(const WebNavigation &navigation, const QUrl &document, const QString &topicLinkPrefix,
    const QString &token);

// A fresh random token for one page: 128 bits as hex.
QString newToken();
// The bridge script for a page with `token`, whose topic the learner follows or not.
QString bridgeScript(const QString &token, bool followed);
// Tells the bridge script of the page shown the follow state (run in the app's world).
QString setFollowedScript(bool followed);

// The query of a "js:" link: from the first "?" to the first "#", split at "&" and "=", with
// no percent-decoding; a later key replaces an earlier one.
QMap<QString, QString> urlQuery(const QString &link);
// True for ids of topics and page items: 1 to 64 letters, digits, "_" and "-".
bool isValidId(const QString &id);

} // namespace TopicLinkBridge
