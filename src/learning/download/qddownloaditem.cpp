#include "learning/download/qddownloaditem.h"

namespace {
const QString kCourseId = QStringLiteral("courseId");
const QString kCourseName = QStringLiteral("courseName");
const QString kCourseImageUrl = QStringLiteral("courseImageUrl");
const QString kChapters = QStringLiteral("chapters");

QVariant urlValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QUrl ? v : QVariant(QUrl(v.toString()));
}
} // namespace

QVariantMap QDDownloadItem::toPropertyList() const
{
    QVariantList chapterList;
    chapterList.reserve(chapters.size());
    for (const QVariantMap &chapter : chapters)
        chapterList.append(chapter);
    QVariantMap map;
    map.insert(kCourseId, courseId);
    map.insert(kCourseName, courseName);
    if (courseImageUrl.isValid())
        map.insert(kCourseImageUrl, QString::fromUtf8(courseImageUrl.toEncoded()));
    map.insert(kChapters, chapterList);
    return map;
}

bool QDDownloadItem::fromPropertyList(const QVariant &value, QDDownloadItem *item)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    QDDownloadItem result;
    result.courseId = map.value(kCourseId).toString();
    if (result.courseId.isEmpty())
        return false;
    result.courseName = map.value(kCourseName).toString();
    result.courseImageUrl = urlValue(map.value(kCourseImageUrl)).toUrl();
    const QVariantList chapters = map.value(kChapters).toList();
    for (const QVariant &chapter : chapters) {
        if (chapter.typeId() == QMetaType::QVariantMap)
            result.chapters.append(chapter.toMap());
    }
    *item = std::move(result);
    return true;
}

QUrl chapterVideoUrl(const QVariantMap &chapter)
{
    return urlValue(chapter.value(QStringLiteral("video"))).toUrl();
}

QString chapterId(const QVariantMap &chapter)
{
    return chapter.value(QStringLiteral("id")).toString();
}
