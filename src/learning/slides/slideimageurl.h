#pragma once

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

} // namespace SlideImageUrl
