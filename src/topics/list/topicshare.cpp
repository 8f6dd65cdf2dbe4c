/*
 * Builds what a shared topic carries. The link is the share site's prefix plus the percent-encoded
 * id, the text is the title, and the picture is the topic's first image URL or a fixed fallback.
 * contentFor fills in the fields that each share target reads.
 */
#include "topics/list/topicshare.h"

#include "api/serverroots.h"

namespace TopicShare {

QString linkPrefix()
{
    return ServerRoots::shareSite() + QStringLiteral("/api/tabBbsTopic_share/");
}

QString shareLink(const QString &topicId)
{
    // Percent-encoding keeps reserved characters in the id from breaking the path; for example, a
    // space becomes %20.
    return linkPrefix() + QString::fromLatin1(QUrl::toPercentEncoding(topicId));
}

QString shareContent(const QDTopic &topic)
{
    return topic.title.isEmpty() ? QStringLiteral("") : topic.title;
}

QUrl pictureUrl(const QDTopic &topic)
{
    if (!topic.image_urls.isEmpty())
        return QUrl(topic.image_urls.first().toString());
    return QUrl(ServerRoots::secondResourceServer() + QStringLiteral("/data/pic/kivanto.png"));
}

ShareContent contentFor(const QString &target, const QDTopic &topic, const QByteArray &picture)
{
    const QString link = shareLink(topic.id);
    const QString content = shareContent(topic);
    const QString text = link + u'\n';
    ShareContent share;
    share.image = picture;
    share.imageUrl = pictureUrl(topic);
    share.text = content;
    // Sina gets the title followed by the link and a newline in one text; the other targets carry
    // the link in their own URL fields.
    if (target == QLatin1String(ShareClient::kSina)) {
        share.text = content + text;
    } else if (target == QLatin1String(ShareClient::kWeChatSession)
        || target == QLatin1String(ShareClient::kWeChatTimeline)) {
        share.weChatMessageType = ShareContent::kWeChatWebPage;
        share.weChatUrl = QUrl(link);
    } else if (target == QLatin1String(ShareClient::kQQ)) {
        share.qqUrl = QUrl(link);
        share.qqTitle = content;
    } else if (target == QLatin1String(ShareClient::kQZone)) {
        share.qzoneUrl = QUrl(link);
        share.qzoneTitle = content;
    } else if (target == QLatin1String(ShareClient::kEmail)) {
        share.emailTitle = content;
        // For email, the title moves to emailTitle and the text becomes the topic's body.
        share.text = topic.content;
    }
    return share;
}

} // namespace TopicShare
