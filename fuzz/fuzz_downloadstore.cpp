// Arbitrary entries in the downloads' store ("downloads.sqlite" of the download folder), as a
// damaged file or another version could leave them, read back as a launch reads them: the
// progress of unfinished transfers and the course list. The input is the rows themselves,
// written into a fresh store (cheaper and nearer the reading code than the bytes of a database
// file): rows end at 0x1e, a row's key ends at its first 0x1f and its value follows. The key's
// first byte picks its family:
//   0: "progress/"   1: "course/"   2: "chapter/"   3: "known/" (what the store knows at all)
// Nothing may crash, hang or trip a sanitizer, and what is read keeps the store's promises: a
// progress is a share of a file under a URL key; courses are listed once each, a chapter once
// per course; the course list indexes what it lists; a chapter taken out stays out after a
// restart.
#include "fuzzfile.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "platform/storage/diskcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const QString kFamilies[] = {QStringLiteral("progress/"), QStringLiteral("course/"),
    QStringLiteral("chapter/"), QStringLiteral("known/")};

QList<DiskCache::Change> rowsOf(const QByteArray &bytes)
{
    QList<DiskCache::Change> rows;
    for (const QByteArray &row : bytes.split('\x1e')) {
        if (row.isEmpty())
            continue;
        const qsizetype end = row.indexOf('\x1f');
        const QByteArray key = row.mid(1, end < 0 ? -1 : end - 1);
        const QByteArray value = end < 0 ? QByteArray() : row.mid(end + 1);
        rows.append(
            {kFamilies[quint8(row[0]) % 4] + QString::fromUtf8(key), value, DiskCache::Forever});
    }
    return rows;
}

void checkProgress(DownloadStore &store)
{
    const auto progress = store.progress();
    if (!progress)
        return;
    for (auto it = progress->cbegin(); it != progress->cend(); ++it) {
        if (!DownloadStore::isUrlKey(it.key()) || !std::isfinite(it.value()) || it.value() < 0
            || it.value() >= 1)
            __builtin_trap();
    }
}

// Courses once each, a chapter once per course; answers the chapter ids.
QSet<QString> checkListedOnce(const QList<QDDownloadItem> &items)
{
    QSet<QString> courses;
    QSet<QString> chapters;
    for (const QDDownloadItem &item : items) {
        if (item.courseId.isEmpty() || courses.contains(item.courseId))
            __builtin_trap();
        courses.insert(item.courseId);
        QSet<QString> here;
        for (const QVariantMap &chapter : item.chapters) {
            if (here.contains(chapterId(chapter)))
                __builtin_trap();
            here.insert(chapterId(chapter));
        }
        chapters.unite(here);
    }
    return chapters;
}

QStringList courseIds(const QList<QDDownloadItem> &items)
{
    QStringList ids;
    for (const QDDownloadItem &item : items)
        ids.append(item.courseId);
    return ids;
}

void readBack(const QString &dir)
{
    QStringList listed;
    {
        DownloadStore store(dir);
        checkProgress(store);
        const auto stored = store.courses();
        DownloadCourseList list(&store, dir);
        // Without a course list of its own the store takes the earlier file's (none here).
        const QList<QDDownloadItem> expected = stored.value_or(QList<QDDownloadItem>());
        if (courseIds(list.items()) != courseIds(expected))
            __builtin_trap();
        const QSet<QString> chapters = checkListedOnce(list.items());
        for (qsizetype c = 0; c < list.items().size(); ++c) {
            if (list.indexOfCourse(list.items()[c].courseId) != c)
                __builtin_trap();
        }
        for (const QString &id : chapters) {
            if (!list.contains(id) || !list.remove(id) || list.contains(id))
                __builtin_trap();
        }
        for (const QDDownloadItem &item : list.items()) {
            if (!item.chapters.isEmpty())
                __builtin_trap();
        }
        listed = courseIds(list.items());
    }
    // The next launch finds the same courses and none of the chapters taken out.
    DownloadStore store(dir);
    const auto again = store.courses();
    if (!again || courseIds(*again) != listed)
        __builtin_trap();
    for (const QDDownloadItem &item : *again) {
        if (!item.chapters.isEmpty())
            __builtin_trap();
    }
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString dir = fuzzFolder() + QStringLiteral("/downloads");
    QDir().mkpath(dir);
    // One connection writes the rows of every run; the store under test opens its own.
    // Never destroyed: at exit Qt's SQL connections may be gone before it.
    static DiskCache *rows = new DiskCache(dir + QStringLiteral("/downloads.sqlite"));
    rows->removeAll();
    rows->apply(rowsOf(fuzzBytes(data, size)));
    readBack(dir);
    return 0;
}
