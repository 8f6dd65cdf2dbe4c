#include "learning/download/xdownloadmanager_qd.h"

#include "learning/download/downloadcourselist.h"
#include "learning/download/xdownloadmanager.h"

namespace {

QString download(XDownloadManager &manager, const QVariantMap &chapter, const QString &courseId,
    const QString &courseName, const QUrl &courseImageUrl)
{
    if (courseId.isEmpty())
        return {};
    // Listed before it starts, so the lists that follow the start find the chapter. A video no
    // list would show after a restart is not fetched.
    QString error;
    if (!downloadList(manager).add(chapter, courseId, courseName, courseImageUrl, &error)
        && !error.isEmpty())
        return error;
    // Every add starts the video, so adding a listed chapter again resumes it.
    manager.startDownload(chapterVideoUrl(chapter));
    return {};
}

QUrl urlField(const QVariant &v)
{
    return v.typeId() == QMetaType::QUrl ? v.toUrl() : QUrl(v.toString());
}

} // namespace

DownloadCourseList &downloadList(XDownloadManager &manager)
{
    if (!manager.m_courseList) {
        manager.m_courseList = std::make_unique<DownloadCourseList>(
            manager.m_store.get(), manager.downloadDirPath());
    }
    // A list and progress the store could not give at first (a full disk) are read once it
    // can.
    manager.m_courseList->load();
    manager.readProgressLeftUnread();
    return *manager.m_courseList;
}

const QList<QDDownloadItem> &downloadItems(XDownloadManager &manager)
{
    return downloadList(manager).items();
}

QString downloadOfCourseInfo(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &courseInfo)
{
    return download(manager, chapter, courseInfo.value(QStringLiteral("id")).toString(),
        courseInfo.value(QStringLiteral("name")).toString(),
        urlField(courseInfo.value(QStringLiteral("image_url"))));
}

QString downloadOfCourse(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &course)
{
    return download(manager, chapter, course.value(QStringLiteral("id")).toString(),
        course.value(QStringLiteral("name")).toString(),
        urlField(course.value(QStringLiteral("image_url_s"))));
}

void continueDownload(XDownloadManager &manager, const QVariantMap &chapter)
{
    if (downloadList(manager).contains(chapterId(chapter)))
        manager.startDownload(chapterVideoUrl(chapter));
}

void pauseDownloadChapter(XDownloadManager &manager, const QVariantMap &chapter)
{
    manager.pauseDownload(chapterVideoUrl(chapter));
}

std::optional<double> progressForChapter(
    const XDownloadManager &manager, const QVariantMap &chapter)
{
    return manager.progressForUrl(chapterVideoUrl(chapter));
}

XDownloadState dowloadStateForChapter(const XDownloadManager &manager, const QVariantMap &chapter)
{
    return manager.dowloadState(chapterVideoUrl(chapter));
}

QString filePathOfChapter(const XDownloadManager &manager, const QVariantMap &chapter)
{
    return manager.filePath(chapterVideoUrl(chapter));
}

QString removeChapter(XDownloadManager &manager, const QVariantMap &chapter)
{
    QString error;
    // A chapter the store still lists keeps its video, so the list and the files agree.
    if (!downloadList(manager).remove(chapterId(chapter), &error) && !error.isEmpty())
        return error;
    const QUrl video = chapterVideoUrl(chapter);
    const XDownloadState state = manager.dowloadState(video);
    if (state == XDownloadStateFinished || state == XDownloadStatePaused)
        manager.removeFile(video);
    else
        manager.cancleDownload(video);
    return {};
}
