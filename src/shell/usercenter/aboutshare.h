#pragma once

#include "platform/services/shareclient.h"

// What the about screen hands the share client for each target: the recommendation text (Weibo
// adds the site's address to it, e-mail sends the address alone), the picture, and the web page
// and titles of the targets that read them.
namespace AboutShare {

QString recommendationText();
ShareContent contentFor(const QString &platform, const QString &shareText, const QString &shareURL,
    const QByteArray &picture);

} // namespace AboutShare
