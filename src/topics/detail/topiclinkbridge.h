#pragma once

#include "platform/web/webenginemodule.h"

#include <QMap>
#include <QString>
#include <QUrl>

// What a topic page may ask of the app. The page's controls speak in links: "js:" links with a
// query ("action" "more" reports a page item, "appzan" likes one, each with an "id"), "follow:"
// links carrying whether the learner follows the topic now, links to other topics on the share
// site, and outside links. A link counts only when the learner activated its control: the
// app's bridge script (bridge.js, in a script world the page cannot reach) then posts it to the
// app over that world's own channel. The page's own navigations never act: its script could
// start any of them, and it could watch every navigation. One pure function decides the links,
// so every rule sits in one table and is tested as one.
namespace TopicLinkBridge {

struct Action
{
    enum Kind {
        Nothing, // the page stays as it is and nothing else happens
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
};

// Links longer than this (in UTF-16 units) are no control's and do nothing.
inline constexpr qsizetype kMaxLinkLength = 8192;

// What the learner's activation of a control whose link is `link` asks of the app;
// `topicLinkPrefix`: the share site's topic link up to the id.
Action route(const QString &link, const QString &topicLinkPrefix);

// Where a navigation of the page may go: its own document (`document`) and blank pages load;
// any other leaves the page as it is and does nothing.
NavigationPolicy navigationPolicy(const WebNavigation &navigation, const QUrl &document);

// The app's script for a page whose topic the learner follows or not: the bridge and the
// follow drawing, run in the app's world.
QString appWorldScript(bool followed);
// Shows the follow state in the page shown and tells the bridge (run in the app's world).
QString followScript(bool followed);

// The query of a "js:" link: from the first "?" to the first "#", split at "&" and "=", with
// no percent-decoding; a later key replaces an earlier one.
QMap<QString, QString> urlQuery(const QString &link);
// True for ids of topics and page items: 1 to 64 letters, digits, "_" and "-".
bool isValidId(const QString &id);

} // namespace TopicLinkBridge
