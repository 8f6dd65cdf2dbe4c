#pragma once

// Courses and download states for the course, chapter-list and download-screen tests.

#include "api/model/course.h"
#include "kit/model/sxmodel.h"
#include "learning/download/xdownloadmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace coursefixtures {

// A chapter "<course>-<n>" of ten minutes; `status` empty: no server progress; `video` false:
// no video.
inline QJsonObject chapter(
    const QString &courseId, int n, const QString &status = {}, bool video = true)
{
    const QString id = courseId + QLatin1Char('-') + QString::number(n);
    QJsonObject c {{QStringLiteral("id"), id}, {QStringLiteral("course_id"), courseId},
        {QStringLiteral("sequence"), n}, {QStringLiteral("title"), QStringLiteral("第%1章").arg(n)},
        {QStringLiteral("duration"), QStringLiteral("00:10:00")},
        {QStringLiteral("slides"), QJsonArray {QStringLiteral("http://127.0.0.1:1/s/1.jpg")}}};
    if (video)
        c.insert(QStringLiteral("video"), QStringLiteral("http://127.0.0.1:1/v/%1.mp4").arg(id));
    if (!status.isEmpty()) {
        c.insert(QStringLiteral("study_progress"),
            QJsonObject {
                {QStringLiteral("location"), status == QLatin1StringView("completed") ? 600 : 0},
                {QStringLiteral("status"), status}});
    }
    return c;
}

inline QJsonObject courseJson(const QString &id, const QJsonArray &chapters)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("安全生产基础")},
        {QStringLiteral("duration"), 30},
        {QStringLiteral("desc"), QStringLiteral("讲解安全生产。")},
        {QStringLiteral("image_url"), QStringLiteral("http://127.0.0.1:1/p/c.jpg")},
        {QStringLiteral("teacher"), QJsonObject {{QStringLiteral("name"), QStringLiteral("李明")}}},
        {QStringLiteral("chapters"), chapters}};
}

inline QSharedPointer<QDCourseInfo> course(const QString &id, const QJsonArray &chapters)
{
    return SXModel::fillObj<QDCourseInfo>(courseJson(id, chapters));
}

// Puts the video of `url` on disk as the manager would leave it: paused (a progress entry) or
// finished (none). Nothing is transferred.
inline void placeDownload(const QUrl &url, XDownloadState state, double progress = 0.4)
{
    XDownloadManager *manager = XDownloadManager::sharedInstance();
    const QString path = manager->filePath(url);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("video");
    manager->setProgress(state == XDownloadStatePaused ? progress : 1.0, url);
}

inline void removeDownload(const QUrl &url)
{
    XDownloadManager *manager = XDownloadManager::sharedInstance();
    manager->setProgress(1.0, url);
    QFile::remove(manager->filePath(url));
}

} // namespace coursefixtures
