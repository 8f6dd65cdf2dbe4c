#include "learning/download/xdownloadmanager_qd.h"

#include "learning/download/xdownloadmanager.h"
#include "platform/core/softassert.h"
#include "platform/foundation/propertylist.h"

namespace {

void writeItems(const XDownloadManager &manager, const QList<QDDownloadItem> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const QDDownloadItem &item : items)
        list.append(item.toPropertyList());
    QString error;
    if (!PropertyList::writeFile(profilePath(manager), list, &error))
        qCWarning(lcZhitu, "course list not written: %s", qPrintable(error));
}

void download(XDownloadManager &manager, const QVariantMap &chapter, const QString &courseId,
    const QString &courseName, const QUrl &courseImageUrl)
{
    if (courseId.isEmpty())
        return;
    QList<QDDownloadItem> &items = downloadItems(manager);
    auto item = std::find_if(items.begin(), items.end(),
        [&](const QDDownloadItem &i) { return i.courseId == courseId; });
    if (item == items.end()) {
        items.append({courseId, courseName, courseImageUrl, {}});
        item = items.end() - 1;
    }
    const qsizetype index = item - items.begin();
    // Every add starts the video, so adding a listed chapter again resumes it.
    manager.startDownload(chapterVideoUrl(chapter));

    QDDownloadItem &course = items[index];
    const QString id = chapterId(chapter);
    const bool listed = std::any_of(course.chapters.cbegin(), course.chapters.cend(),
        [&](const QVariantMap &c) { return chapterId(c) == id; });
    if (listed)
        return;
    course.chapters.append(chapter);
    writeItems(manager, items);
}

QUrl urlField(const QVariant &v)
{
    return v.typeId() == QMetaType::QUrl ? v.toUrl() : QUrl(v.toString());
}

} // namespace

QList<QDDownloadItem> &downloadItems(XDownloadManager &manager)
{
    if (!manager.m_downloadItemsLoaded) {
        manager.m_downloadItemsLoaded = true;
        const QVariant root = PropertyList::readFile(profilePath(manager));
        const QVariantList list = root.toList();
        if (root.typeId() == QMetaType::QVariantList) {
            for (const QVariant &value : list) {
                QDDownloadItem item;
                if (QDDownloadItem::fromPropertyList(value, &item))
                    manager.m_downloadItems.append(std::move(item));
            }
        }
    }
    return manager.m_downloadItems;
}

QString profilePath(const XDownloadManager &manager)
{
    return manager.downloadDirPath() + QStringLiteral("/download_courses.plist");
}

void downloadOfCourseInfo(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &courseInfo)
{
    download(manager, chapter, courseInfo.value(QStringLiteral("id")).toString(),
        courseInfo.value(QStringLiteral("name")).toString(),
        urlField(courseInfo.value(QStringLiteral("image_url"))));
}

void downloadOfCourse(
    XDownloadManager &manager, const QVariantMap &chapter, const QVariantMap &course)
{
    download(manager, chapter, course.value(QStringLiteral("id")).toString(),
        course.value(QStringLiteral("name")).toString(),
        urlField(course.value(QStringLiteral("image_url_s"))));
}

void continueDownload(XDownloadManager &manager, const QVariantMap &chapter)
{
    const QString id = chapterId(chapter);
    for (const QDDownloadItem &item : downloadItems(manager)) {
        for (const QVariantMap &listed : item.chapters) {
            if (chapterId(listed) == id)
                manager.startDownload(chapterVideoUrl(chapter));
        }
    }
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

void removeChapter(XDownloadManager &manager, const QVariantMap &chapter)
{
    const QString id = chapterId(chapter);
    QList<QDDownloadItem> &items = downloadItems(manager);
    bool removed = false;
    for (QDDownloadItem &item : items) {
        removed
            |= item.chapters.removeIf([&](const QVariantMap &c) { return chapterId(c) == id; }) > 0;
    }
    if (removed)
        writeItems(manager, items);
    const QUrl video = chapterVideoUrl(chapter);
    const XDownloadState state = manager.dowloadState(video);
    if (state == XDownloadStateFinished || state == XDownloadStatePaused)
        manager.removeFile(video);
    else
        manager.cancleDownload(video);
}
