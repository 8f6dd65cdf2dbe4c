#include "topics/detail/topiclinkbridge.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

Action route(const QString &link, const QString &topicLinkPrefix)
{
    if (link.size() > kMaxLinkLength)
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
        const std::optional<bool> followed
            = followReading(QString(link).remove(QStringLiteral("follow:")));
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
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid())
            return nothing();
        Action action;
        action.kind = Action::OpenOutside;
        action.url = url;
        return action;
    }
    return nothing();
}

NavigationPolicy navigationPolicy(const WebNavigation &navigation, const QUrl &document)
{
    const QUrl &url = navigation.url;
    const bool blank = url.scheme() == u"about" && url.path() == u"blank";
    // Frames inside the page load nothing but blank ones.
    const bool loads = navigation.mainFrame ? blank || url == document : blank;
    return loads ? NavigationPolicy::Allow : NavigationPolicy::Handle;
}

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString appWorldScript(bool followed)
{
    static const QString bridge = resourceText(QStringLiteral(":/topics/bridge.js"));
    static const QString hook = resourceText(QStringLiteral(":/topics/hook.js"));
    if (bridge.isEmpty() || hook.isEmpty())
        return {}; // no bridge: the page's controls do nothing
    const QJsonObject config {{QStringLiteral("followed"), followed ? 1 : 0}};
    return bridge + u'(' + QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))
        + QStringLiteral(");\n") + hook;
}

QString followScript(bool followed)
{
    return followed ? QStringLiteral("follow(1)") : QStringLiteral("follow(0)");
}

} // namespace TopicLinkBridge
