#include "topics/detail/topiclinkbridge.h"

#include <QRegularExpression>

namespace TopicLinkBridge {

namespace {

// The readings of a follow state; anything else is not a state and does nothing.
std::optional<bool> followReading(const QString &text)
{
    const QString value = text.trimmed().toLower();
    if (value == u"true" || value == u"yes" || value == u"1")
        return true;
    if (value == u"false" || value == u"0" || value.isEmpty())
        return false;
    return std::nullopt;
}

Action nothing()
{
    return {};
}

Action withId(Action::Kind kind, const QString &id)
{
    if (!isValidId(id))
        return nothing();
    Action action;
    action.kind = kind;
    action.id = id;
    return action;
}

} // namespace

QMap<QString, QString> urlQuery(const QString &link)
{
    QMap<QString, QString> query;
    QString text = link;
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text.truncate(hash);
    const qsizetype mark = text.indexOf(u'?');
    if (mark < 0)
        return query;
    const QStringList items = text.mid(mark + 1).split(u'&', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            query.insert(item, QString());
        else
            query.insert(item.left(equals), item.mid(equals + 1).section(u'=', 0, 0));
    }
    return query;
}

bool isValidId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(id).hasMatch();
}

Action route(const WebNavigation &navigation, const QUrl &document, const QString &topicLinkPrefix)
{
    const QUrl &url = navigation.url;
    const bool blank = url.scheme() == u"about" && url.path() == u"blank";
    if (!navigation.mainFrame) {
        // Frames inside the page load nothing but blank ones; they never speak to the app.
        Action action;
        action.kind = blank ? Action::LoadInPage : Action::Nothing;
        return action;
    }
    const QString link = QString::fromUtf8(url.toEncoded());
    // Every request to the app needs the learner's tap: a page's script alone likes, follows,
    // reports and opens nothing (a looping script would stack screens or send likes).
    const bool bridge = link.startsWith(u"js:") || link.startsWith(u"follow:")
        || (!topicLinkPrefix.isEmpty() && link.startsWith(topicLinkPrefix))
        || link.startsWith(u"http://") || link.startsWith(u"https://");
    if (bridge && !navigation.userClick)
        return nothing();
    if (link.startsWith(u"js:")) {
        const QMap<QString, QString> query = urlQuery(link);
        const QString what = query.value(QStringLiteral("action"));
        const QString id = query.value(QStringLiteral("id"));
        if (what == u"more")
            return withId(Action::Report, id);
        if (what == u"appzan")
            return withId(Action::LikeItem, id);
        return nothing();
    }
    if (link.startsWith(u"follow:")) {
        const QString rest
            = QUrl::fromPercentEncoding(link.toUtf8()).remove(QStringLiteral("follow:"));
        const std::optional<bool> followed = followReading(rest);
        if (!followed)
            return nothing();
        Action action;
        action.kind = Action::ToggleFollow;
        action.followed = *followed;
        return action;
    }
    if (!topicLinkPrefix.isEmpty() && link.startsWith(topicLinkPrefix))
        return withId(Action::OpenTopic, link.mid(topicLinkPrefix.size()));
    if (link.startsWith(u"http://") || link.startsWith(u"https://")) {
        Action action;
        action.kind = Action::OpenOutside;
        action.url = url;
        return action;
    }
    if (url == document || blank) {
        Action action;
        action.kind = Action::LoadInPage;
        return action;
    }
    return nothing();
}

} // namespace TopicLinkBridge
