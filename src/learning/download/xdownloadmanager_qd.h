#pragma once

#include "learning/download/qddownloaditem.h"
#include "learning/download/xdownloadstate.h"

#include <QVariantMap>

#include <optional>

class DownloadCourseList;
class XDownloadManager;

// The course level of XDownloadManager: the list of downloaded courses with their chapters
// (kept in the downloads' store, one entry per course and per chapter) and chapter-level
// wrappers. A chapter is given as its fields by server name; its URL is its "video".

// The course list, read on first use (empty when nothing was recorded or the record is
// unreadable, or while the store cannot be opened).
const QList<QDDownloadItem> &downloadItems(XDownloadManager &manager);
// The same list with its changes and look-ups.
DownloadCourseList &downloadList(XDownloadManager &manager);

// Records the chapter under the course ("id", "name", "image_url") and starts its video. When
// the record cannot be stored (a full disk) nothing starts and the answer is the learner's text
// saying why; empty otherwise.
QString downloadOfCourseInfo(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &courseInfo);
// The same with a course list entry ("id", "name", "image_url_s").
QString downloadOfCourse(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &course);

// Resumes the chapter when it is in the course list.
void continueDownload(XDownloadManager &manager, const QVariantMap &chapter);
void pauseDownloadChapter(XDownloadManager &manager, const QVariantMap &chapter);
std::optional<double> progressForChapter(
    const XDownloadManager &manager, const QVariantMap &chapter);
XDownloadState dowloadStateForChapter(const XDownloadManager &manager, const QVariantMap &chapter);
QString filePathOfChapter(const XDownloadManager &manager, const QVariantMap &chapter);
// Takes the chapter out of the course list and deletes its file or stops its transfer. When
// the store keeps the chapter (a full disk) both stay and the answer says why; empty otherwise.
QString removeChapter(XDownloadManager &manager, const QVariantMap &chapter);
