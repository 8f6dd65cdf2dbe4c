/*
 * Builds the share link, the share text and the picture address of a micro-course from the server
 * roots.
 */
#include "learning/microcourse/microcourseshare.h"

#include "api/serverroots.h"

namespace MicroCourseShare {

QString shareLink(const QString &courseId)
{
    // Percent-encoding keeps an id containing slashes or spaces inside one path segment.
    return ServerRoots::shareSite() + QStringLiteral("/api/tabChannelCourseEntity_share/")
        + QString::fromLatin1(QUrl::toPercentEncoding(courseId));
}

QString shareText(const QString &name, const QString &link)
{
    return name + link + u'\n';
}

QUrl pictureUrl(const QString &imageUrl)
{
    if (!imageUrl.isEmpty())
        return QUrl(imageUrl);
    return QUrl(ServerRoots::secondResourceServer() + QStringLiteral("/data/pic/kivanto.png"));
}

} // namespace MicroCourseShare
