#pragma once

#include "kit/categories/stringmd5.h"

#include <QString>
#include <QUrl>

// The addresses of slide pictures inside the slide page: the picture's own address behind the
// prefix "image-cache-" ("image-cache-https://host/1.png"), which the app's slide-image scheme
// answers from the image cache.
namespace SlideImageUrl {

inline constexpr char kPrefix[] = "image-cache-";

// The page's address of a slide entry: the prefix written directly before the entry's text.
inline QString forEntry(const QString &entry)
{
    return QLatin1String(kPrefix) + entry;
}

// The image cache's key of a slide entry's picture (lower-case hex MD5 of the entry's text):
// the course screen stores a downloaded chapter's slides under it, so they show offline.
inline QString cacheKey(const QString &entry)
{
    return md5String(entry);
}

} // namespace SlideImageUrl
