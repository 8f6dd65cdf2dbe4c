// Arbitrary bytes as the course list that earlier versions kept ("download_courses.plist" of the
// download folder), taken into the downloads' store once, by the first launch that finds the
// store without a course list. Nothing may crash, hang or trip a sanitizer; the list taken in
// holds each course once and a chapter once per course, the earlier file goes once the store
// has the list, and the next launch reads the same courses and chapters in the same order.
#include "fuzzfile.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "platform/storage/diskcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

// Each course with its chapter ids, in order.
QStringList outline(const QList<QDDownloadItem> &items)
{
    QStringList lines;
    for (const QDDownloadItem &item : items) {
        QStringList chapters;
        for (const QVariantMap &chapter : item.chapters)
            chapters.append(chapterId(chapter));
        lines.append(item.courseId + QLatin1Char(':') + chapters.join(QLatin1Char(',')));
    }
    return lines;
}

void checkListedOnce(const QList<QDDownloadItem> &items)
{
    QSet<QString> courses;
    for (const QDDownloadItem &item : items) {
        if (item.courseId.isEmpty() || courses.contains(item.courseId))
            __builtin_trap();
        courses.insert(item.courseId);
        QSet<QString> chapters;
        for (const QVariantMap &chapter : item.chapters) {
            if (chapters.contains(chapterId(chapter)))
                __builtin_trap();
            chapters.insert(chapterId(chapter));
        }
    }
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString dir = fuzzFolder() + QStringLiteral("/downloads");
    QDir().mkpath(dir);
    // A store that knows no course list yet: kept open across runs and emptied, which costs
    // less than a new database file each time.
    // Never destroyed: at exit Qt's SQL connections may be gone before it.
    static DiskCache *entries = new DiskCache(dir + QStringLiteral("/downloads.sqlite"));
    entries->removeAll();
    const QString earlier
        = fuzzInputFile(fuzzBytes(data, size), "downloads/download_courses.plist");
    QStringList taken;
    {
        DownloadStore store(dir);
        DownloadCourseList list(&store, dir);
        checkListedOnce(list.items());
        if (QFile::exists(earlier))
            __builtin_trap(); // the store has the list: the earlier file is not read again
        taken = outline(list.items());
    }
    DownloadStore store(dir);
    DownloadCourseList list(&store, dir);
    if (outline(list.items()) != taken)
        __builtin_trap();
    return 0;
}
