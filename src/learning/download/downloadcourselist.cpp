#include "learning/download/downloadcourselist.h"

#include "learning/download/downloadstore.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/core/softassert.h"
#include "platform/foundation/propertylist.h"
#include "platform/storage/diskcache.h"

#include <QFile>
#include <QSet>

namespace {

// The course list as earlier versions kept it: one property list of every course. A course
// listed twice becomes one (its first place, name and picture) and a chapter is kept once per
// course, as the store reads them back: the list of the first launch is that of the next.
QList<QDDownloadItem> readEarlierFile(const QString &path)
{
    QList<QDDownloadItem> items;
    const QVariant root = PropertyList::readFile(path);
    if (root.typeId() != QMetaType::QVariantList)
        return items;
    QHash<QString, qsizetype> indexOf;
    QHash<QString, QSet<QString>> listed;
    const QVariantList list = root.toList();
    for (const QVariant &value : list) {
        QDDownloadItem item;
        if (!QDDownloadItem::fromPropertyList(value, &item))
            continue;
        const qsizetype at = indexOf.value(item.courseId, items.size());
        if (at == items.size()) {
            indexOf.insert(item.courseId, at);
            items.append({item.courseId, item.courseName, item.courseImageUrl, {}});
        }
        QSet<QString> &ids = listed[item.courseId];
        for (const QVariantMap &chapter : std::as_const(item.chapters)) {
            if (!ids.contains(chapterId(chapter))) {
                ids.insert(chapterId(chapter));
                items[at].chapters.append(chapter);
            }
        }
    }
    return items;
}

} // namespace

DownloadCourseList::DownloadCourseList(DownloadStore *store, const QString &downloadDir)
    : m_store(store)
    , m_downloadDir(downloadDir)
{
    if (!load())
        qCWarning(lcZhitu, "the download store cannot be opened now; its course list waits");
}

bool DownloadCourseList::load()
{
    if (m_loaded)
        return true;
    // A store that cannot be opened reads as knowing nothing: taking that for a new store
    // would start a list over the stored one.
    if (!m_store->available())
        return false;
    if (auto stored = m_store->courses()) {
        m_items = std::move(*stored);
    } else {
        const QString earlier = m_downloadDir + QStringLiteral("/download_courses.plist");
        m_items = readEarlierFile(earlier);
        if (m_store->replaceCourses(m_items))
            QFile::remove(earlier);
        else
            qCWarning(lcZhitu, "course list not stored; the earlier file is kept");
    }
    m_loaded = true;
    for (qsizetype c = 0; c < m_items.size(); ++c) {
        m_courseIndex.insert(m_items[c].courseId, c);
        for (const QVariantMap &chapter : std::as_const(m_items[c].chapters))
            indexChapter(c, chapter);
    }
    return true;
}

QString DownloadCourseList::problemText() const
{
    const QString text = m_store->problemText();
    if (!text.isEmpty() || m_loaded)
        return text;
    return DiskCache::textOf(DiskCache::Problem::Unavailable);
}

void DownloadCourseList::indexChapter(qsizetype course, const QVariantMap &chapter)
{
    m_coursesOf[chapterId(chapter)].append(course);
    const QString key = XDownloadManager::keyForURL(chapterVideoUrl(chapter));
    if (!key.isEmpty())
        m_byVideo[key].append({course, chapter});
}

bool DownloadCourseList::add(const QVariantMap &chapter, const QString &courseId,
    const QString &courseName, const QUrl &courseImageUrl, QString *error)
{
    const auto fail = [&](const char *what) {
        qCWarning(lcZhitu, "%s %s not stored", what, qPrintable(courseId));
        if (error)
            *error = problemText();
        return false;
    };
    if (!load())
        return fail("course list unread; chapter of");
    qsizetype course = indexOfCourse(courseId);
    const QString id = chapterId(chapter);
    if (course >= 0 && m_coursesOf.value(id).contains(course))
        return false;
    const QDDownloadItem newCourse {courseId, courseName, courseImageUrl, {}};
    // The course and its first chapter land together or not at all.
    if (!m_store->addChapter(courseId, chapter, course < 0 ? &newCourse : nullptr))
        return fail("chapter of course");
    if (course < 0) {
        course = m_items.size();
        m_items.append(newCourse);
        m_courseIndex.insert(courseId, course);
    }
    m_items[course].chapters.append(chapter);
    indexChapter(course, chapter);
    return true;
}

bool DownloadCourseList::remove(const QString &chapterId, QString *error)
{
    if (!m_coursesOf.contains(chapterId))
        return false;
    if (!m_store->removeChapter(chapterId)) {
        qCWarning(lcZhitu, "chapter %s not taken out of the store", qPrintable(chapterId));
        if (error)
            *error = problemText();
        return false;
    }
    const QList<qsizetype> courses = m_coursesOf.take(chapterId);
    for (qsizetype course : courses) {
        QList<QVariantMap> &chapters = m_items[course].chapters;
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            if (::chapterId(chapters[i]) != chapterId)
                continue;
            const QString key = XDownloadManager::keyForURL(chapterVideoUrl(chapters[i]));
            const auto it = m_byVideo.find(key);
            if (it != m_byVideo.end()) {
                it->removeIf([&](const Listing &l) {
                    return l.course == course && ::chapterId(l.chapter) == chapterId;
                });
                if (it->isEmpty())
                    m_byVideo.erase(it);
            }
            chapters.removeAt(i);
            break;
        }
    }
    return true;
}

QList<DownloadCourseList::Listing> DownloadCourseList::listingsOfVideo(const QUrl &video) const
{
    return m_byVideo.value(XDownloadManager::keyForURL(video));
}

void DownloadCourseList::clear()
{
    m_store->replaceCourses({});
    m_items.clear();
    m_courseIndex.clear();
    m_coursesOf.clear();
    m_byVideo.clear();
}
