#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

// What a shared micro-course carries: its landing page on the share site, the text, and its
// picture, fetched in the background from an http(s) address, at most kMaxBytes, within
// kTimeout. Whatever goes wrong with the picture, the share goes out without one: the
// completion then gets empty bytes.
namespace MicroCourseShare {

// The share site + "/api/tabChannelCourseEntity_share/" + the id (percent-encoded).
QString shareLink(const QString &courseId);
// The name directly followed by the link and a line feed (the Weibo text).
QString shareText(const QString &name, const QString &link);

inline constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kTimeout {10000};

// The micro-course's own picture, else the fixed one of the second resource server.
QUrl pictureUrl(const QString &imageUrl);

// `complete` runs once on `context`'s thread unless `context` goes first.
void fetch(const QUrl &url, QObject *context, std::function<void(const QByteArray &data)> complete);

} // namespace MicroCourseShare
