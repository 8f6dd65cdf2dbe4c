#pragma once

#include <QString>
#include <QUrl>

// What a shared micro-course carries: its landing page on the share site, the text, and the
// address of its picture (fetched with SharePicture::fetch).
namespace MicroCourseShare {

// The share site + "/api/tabChannelCourseEntity_share/" + the id (percent-encoded).
QString shareLink(const QString &courseId);
// The name directly followed by the link and a line feed (the Weibo text).
QString shareText(const QString &name, const QString &link);

// The micro-course's own picture, else the fixed one of the second resource server.
QUrl pictureUrl(const QString &imageUrl);

} // namespace MicroCourseShare
