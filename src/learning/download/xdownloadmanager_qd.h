#pragma once

#include "learning/download/qddownloaditem.h"
#include "learning/download/xdownloadstate.h"

#include <QVariantMap>

#include <optional>

class XDownloadManager;

// The course level of XDownloadManager: the list of downloaded courses with their chapters
// ("download_courses.plist" in the download folder) and chapter-level wrappers. A chapter is
// given as its fields by server name; its URL is its "video".

// The course list, read from disk on first use (empty when the file is missing or unreadable).
QList<QDDownloadItem> &downloadItems(XDownloadManager &manager);
QString profilePath(const XDownloadManager &manager);

// Records the chapter under the course ("id", "name", "image_url") and starts its video.
void downloadOfCourseInfo(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &courseInfo);
// The same with a course list entry ("id", "name", "image_url_s").
void downloadOfCourse(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &course);

// Resumes the chapter when it is in the course list.
void continueDownload(XDownloadManager &manager, const QVariantMap &chapter);
void pauseDownloadChapter(XDownloadManager &manager, const QVariantMap &chapter);
std::optional<double> progressForChapter(
    const XDownloadManager &manager, const QVariantMap &chapter);
XDownloadState dowloadStateForChapter(const XDownloadManager &manager, const QVariantMap &chapter);
QString filePathOfChapter(const XDownloadManager &manager, const QVariantMap &chapter);
// Takes the chapter out of the course list and deletes its file or stops its transfer.
void removeChapter(XDownloadManager &manager, const QVariantMap &chapter);
