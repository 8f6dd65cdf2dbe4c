#pragma once

#include "api/model/board.h"
#include "platform/services/shareclient.h"

#include <QString>
#include <QUrl>

// What a shared topic carries to each target of the share panel: its landing page on the share
// site, the texts and titles, and its picture.
namespace TopicShare {

// The landing page's prefix on the share site; what follows it is a topic id.
QString linkPrefix();
// linkPrefix() + the topic id (percent-encoded).
QString shareLink(const QString &topicId);
// The title, or the empty text.
QString shareContent(const QDTopic &topic);
// The topic's first picture, else the app's fixed share picture.
QUrl pictureUrl(const QDTopic &topic);

// The content for `target` (one of ShareClient's names) with the picture's bytes.
ShareContent contentFor(const QString &target, const QDTopic &topic, const QByteArray &picture);

} // namespace TopicShare
