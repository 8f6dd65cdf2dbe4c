/*
 * Builds the app's recommendation text and the share content for one platform: every platform gets
 * the given text and picture, the platform name picks which link and title fields are added, and
 * any other name gets just those two.
 */
#include "shell/usercenter/aboutshare.h"

using namespace Qt::StringLiterals;

namespace AboutShare {

QString recommendationText()
{
    return u"我正在用知途。在这里不仅可以提升职业能力，还可以和朋友们一起分享有趣味的学习内容。下载试试吧！"_s;
}

ShareContent contentFor(const QString &platform, const QString &shareText, const QString &shareURL,
    const QByteArray &picture)
{
    ShareContent content;
    content.text = shareText;
    content.image = picture;
    const QString title = u"趣味知途"_s;
    // For Sina the URL is appended straight after the text with no separator, and no URL field is
    // set.
    if (platform == QLatin1String(ShareClient::kSina)) {
        content.text = shareText + shareURL;
    } else if (platform == QLatin1String(ShareClient::kWeChatSession)
        || platform == QLatin1String(ShareClient::kWeChatTimeline)) {
        content.weChatMessageType = ShareContent::kWeChatWebPage;
        content.weChatUrl = QUrl(shareURL);
    } else if (platform == QLatin1String(ShareClient::kQQ)) {
        content.qqUrl = QUrl(shareURL);
        content.qqTitle = title;
    } else if (platform == QLatin1String(ShareClient::kQZone)) {
        content.qzoneUrl = QUrl(shareURL);
        content.qzoneTitle = title;
    } else if (platform == QLatin1String(ShareClient::kEmail)) {
        content.text = shareURL;
        content.emailTitle = title;
    }
    return content;
}

} // namespace AboutShare
