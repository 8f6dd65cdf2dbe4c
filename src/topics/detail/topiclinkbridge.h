#pragma once

#include "platform/web/webenginemodule.h"

#include <QMap>
#include <QString>
#include <QUrl>

// What a topic page may ask of the app. The page speaks by starting navigations: "js:" links
// with a query ("action" "more" reports a page item, "appzan" likes one, each with an "id"),
// "follow:" links carrying whether the learner follows the topic now, links to other topics on
// the share site, and outside links; each counts only when the learner tapped for it
// (`userClick`). One pure function decides, so every rule sits in one
// table and is tested as one.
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
// topic link up to the id.
Action route(const WebNavigation &navigation, const QUrl &document, const QString &topicLinkPrefix);

// The query of a "js:" link: from the first "?" to the first "#", split at "&" and "=", with
// no percent-decoding; a later key replaces an earlier one.
QMap<QString, QString> urlQuery(const QString &link);
// True for ids of topics and page items: 1 to 64 letters, digits, "_" and "-".
bool isValidId(const QString &id);

} // namespace TopicLinkBridge
