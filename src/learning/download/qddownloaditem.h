#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// One downloaded course of the download list: the course and the chapters recorded for
// download, in the order they were added (at most one per chapter "id"). A chapter is kept as
// its fields by their server names ("id", "course_id", "title", "duration", "video", ...), so
// the list does not depend on the model classes and a chapter model fills from it directly.
struct QDDownloadItem
{
    QString courseId;
    QString courseName;
    QUrl courseImageUrl;
    QList<QVariantMap> chapters;

    QVariantMap toPropertyList() const;
    // Answers false for something that is not an item (not a map, no course id).
    static bool fromPropertyList(const QVariant &value, QDDownloadItem *item);
};

// The chapter's "video" field as a URL (the list keeps it as text).
QUrl chapterVideoUrl(const QVariantMap &chapter);
QString chapterId(const QVariantMap &chapter);
