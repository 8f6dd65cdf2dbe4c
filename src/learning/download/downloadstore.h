#pragma once

#include "learning/download/qddownloaditem.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

class DiskCache;

// What the downloads keep across launches, one entry per fact, in a SQLite store in the download
// folder ("downloads.sqlite"): the progress of each unfinished transfer, each course of the
// course list and each chapter under its own key. Recording one thing writes only its entry,
// however long the lists grow. Whether the store knows the progress and the course list at all
// is kept too: a new store (or one that replaced a corrupt file) knows neither, and its owner
// fills it from the files of earlier versions or from what lies in the folder.
class DownloadStore final
{
public:
    explicit DownloadStore(const QString &downloadDir);
    ~DownloadStore();
    DownloadStore(const DownloadStore &) = delete;
    DownloadStore &operator=(const DownloadStore &) = delete;

    QString filePath() const;

    // What a progress entry may hold: a URL key (32 hex digits) and a share of a file (0 to
    // below 1). Anything else is no progress the downloads wrote.
    static bool isUrlKey(const QString &key);
    static std::optional<double> shareOf(const QVariant &value);

    // URL key -> share of the file (0 to below 1); none when the store does not know them.
    std::optional<QHash<QString, double>> progress();
    // Replaces what the store knows of the progress with `all`, and marks it known.
    bool replaceProgress(const QHash<QString, double> &all);
    // URL key -> new share, or none to drop the entry; in one transaction.
    bool writeProgress(const QList<std::pair<QString, std::optional<double>>> &changes);

    // The course list in the order it was recorded; none when the store does not know it.
    std::optional<QList<QDDownloadItem>> courses();
    // Replaces what the store knows of the course list with `items`, and marks it known.
    bool replaceCourses(const QList<QDDownloadItem> &items);
    // A course (its chapters aside) after the others.
    bool addCourse(const QDDownloadItem &course);
    // A chapter after the others of its course; with `newCourse`, that course (its chapters
    // aside) first, in the same transaction.
    bool addChapter(const QString &courseId, const QVariantMap &chapter,
        const QDDownloadItem *newCourse = nullptr);
    // Every entry of the chapter, whatever course lists it.
    bool removeChapter(const QString &chapterId);

    // Whether the store can be read and written now; one that could not be opened (a full
    // disk) is tried again, its file untouched.
    bool available();
    // The learner's text for the last failure to open or write; empty after a success.
    QString problemText() const;

    // Entries written since the store was opened (what a change costs).
    qint64 entriesWritten() const { return m_entriesWritten; }

private:
    QString nextKey(const QString &prefix);
    bool apply(const QList<std::pair<QString, std::optional<QByteArray>>> &changes);

    std::unique_ptr<DiskCache> m_cache;
    qint64 m_nextSequence = 0;
    QHash<QString, QStringList> m_chapterKeys; // chapter id -> its entries
    qint64 m_entriesWritten = 0;
};
