#include "topics/detail/topiclinkbridge.h"

#include "platform/core/randomtoken.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace TopicLinkBridge {

namespace {

constexpr QStringView kBridgePrefix = u"zhitu-bridge:";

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

namespace {

// The link of a control the learner activated, as the table of the page's links reads it.
Action routeActivated(const QString &link, const QString &topicLinkPrefix)
{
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

} // namespace

Action route(const WebNavigation &navigation, const QUrl &document, const QString &topicLinkPrefix,
    const QString &token)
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
    if (link.startsWith(kBridgePrefix)) {
        // Only the bridge script knows the token, and it speaks only for the learner's own
        // activation of a control: a page's script alone likes, follows, reports and opens
        // nothing (a looping script would stack screens or send likes).
        const QStringView rest = QStringView(link).mid(kBridgePrefix.size());
        const qsizetype slash = rest.indexOf(u'/');
        if (token.isEmpty() || slash < 0 || rest.left(slash) != token)
            return nothing();
        return routeActivated(
            QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8()), topicLinkPrefix);
    }
    if (url == document || blank) {
        Action action;
        action.kind = Action::LoadInPage;
        return action;
    }
    return nothing(); // bare bridge links among them: no activation of the learner's
}

QString newToken()
{
    return randomToken128();
}

QString bridgeScript(const QString &token, bool followed)
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/topics/bridge.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    if (script.isEmpty())
        return {}; // no bridge: the page's controls do nothing
    const QJsonObject config {
        {QStringLiteral("token"), token}, {QStringLiteral("followed"), followed ? 1 : 0}};
    return script + u'(' + QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))
        + u");";
}

QString setFollowedScript(bool followed)
{
    return followed ? QStringLiteral("zhituBridge.setFollowed(1)")
                    : QStringLiteral("zhituBridge.setFollowed(0)");
}

} // namespace TopicLinkBridge
