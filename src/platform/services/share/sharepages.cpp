#include "platform/services/share/sharepages.h"

#include "platform/services/servicekeys.h"
#include "platform/services/shareclient.h"

#include <QUrlQuery>

namespace {

// Every value fully percent-encoded ('+', '&' and '#' included), so that the page reads back
// exactly the text that was shared.
void add(QUrlQuery &query, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

QString linkText(const QUrl &url)
{
    return url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
}

} // namespace

namespace SharePages {

QUrl mailLink(const ShareContent &content)
{
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    QUrlQuery query;
    add(query, QStringLiteral("subject"), content.emailTitle);
    add(query, QStringLiteral("body"), content.text);
    link.setQuery(query);
    return link;
}

QUrl webSharePage(const QString &platform, const ShareContent &content)
{
    QUrlQuery query;
    QString page;
    if (platform == QLatin1String(ShareClient::kSina)) {
        // Weibo's post is the text itself, which carries the link.
        page = ServiceKeys::setting(QStringLiteral("weiboSharePage"));
        add(query, QStringLiteral("title"), content.text);
        add(query, QStringLiteral("pic"), linkText(content.imageUrl));
        add(query, QStringLiteral("appkey"), ServiceKeys::setting(ServiceKeys::WeiboAppKey));
    } else if (platform == QLatin1String(ShareClient::kQQ)
        || platform == QLatin1String(ShareClient::kQZone)) {
        const bool qq = platform == QLatin1String(ShareClient::kQQ);
        page = ServiceKeys::setting(
            qq ? QStringLiteral("qqSharePage") : QStringLiteral("qzoneSharePage"));
        add(query, QStringLiteral("url"), linkText(qq ? content.qqUrl : content.qzoneUrl));
        add(query, QStringLiteral("title"), qq ? content.qqTitle : content.qzoneTitle);
        add(query, QStringLiteral("summary"), content.text);
        add(query, QStringLiteral("pics"), linkText(content.imageUrl));
    } else {
        return {};
    }
    QUrl url(page, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setQuery(query);
    return url;
}

} // namespace SharePages
