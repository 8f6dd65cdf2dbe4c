/*
 * Checks the reading service's sign-on links. The constructor keeps the signing text from the
 * config, and signKey hashes name, signing text and a UTC hour. answer accepts a key matching the
 * current or the previous hour and builds either the welcome page or the refusal.
 */
#include "readingsignon.h"

#include <QCryptographicHash>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

ReadingSignOn::ReadingSignOn(const QJsonObject &config)
    : m_signText(config.value(u"signText"_s).toString())
{ }

QString ReadingSignOn::signKey(const QString &name, const QString &signText, const QDateTime &at)
{
    // Converting to UTC first makes the key independent of the server's time zone: 10:59 local
    // time at UTC+8 gives hour "02" of that day.
    const QString hour = at.toTimeZone(QTimeZone::utc()).toString(u"yyyyMMddHH"_s);
    return QString::fromLatin1(
        QCryptographicHash::hash((name + signText + hour).toUtf8(), QCryptographicHash::Md5)
            .toHex());
}

ReadingSignOn::Page ReadingSignOn::answer(const QUrlQuery &query, const QDateTime &now) const
{
    const QString name = query.queryItemValue(u"loginname"_s, QUrl::FullyDecoded);
    const QString key = query.queryItemValue(u"signkey"_s, QUrl::FullyDecoded);
    const QString landing = query.queryItemValue(u"redirecturl"_s, QUrl::FullyDecoded);
    // An empty signing text or name refuses every link. Accepting the previous hour means a key
    // made at 10:59 UTC still opens at 11:05, but no longer after 11:59.
    const bool signedRight = !m_signText.isEmpty() && !name.isEmpty()
        && (key == signKey(name, m_signText, now)
            || key == signKey(name, m_signText, now.addSecs(-3600)));
    const QString head = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width\">"
                         "<title>数字阅读</title></head><body>"_s;
    if (!signedRight)
        return {403,
            (head + u"<h2>数字阅读</h2><p>签名无效，请从知途重新进入。</p></body></html>"_s)
                .toUtf8()};
    // The name "youke" gets the guest greeting; any other name is escaped before it goes into the
    // page.
    const bool guest = name == u"youke";
    QString html = head + u"<h2>数字阅读</h2><p>"_s
        + (guest ? u"欢迎游客试读。"_s : u"欢迎，"_s + name.toHtmlEscaped() + u"。"_s)
        + u"</p><p>《职场沟通》《安全生产月刊》《管理者》本月新刊已上架。</p>"_s;
    const QUrl next(landing);
    // Only an http or https redirecturl becomes a link. An absent one has no scheme and adds
    // nothing.
    if (next.isValid() && (next.scheme() == u"http" || next.scheme() == u"https"))
        html += u"<p><a href=\""_s + next.toString(QUrl::FullyEncoded).toHtmlEscaped()
            + u"\">进入阅读首页</a></p>"_s;
    return {200, (html + u"</body></html>"_s).toUtf8()};
}
