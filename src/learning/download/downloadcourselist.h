#pragma once

#include "learning/download/qddownloaditem.h"

#include <QHash>
#include <QList>
#include <QString>

class DownloadStore;

// The course list of the downloads: the courses in the order they were first added, each with
// its chapters in the order they were added (at most one per chapter "id"). Every change writes
// only its own entries to the store, and the chapters of a video are found without walking the
// list, so neither grows in cost with the learner's downloads.
class DownloadCourseList final
{
public:
    // Reads the list from `store` (not owned), taking in the file of earlier versions
    // ("download_courses.plist" beside the store) the first time. A store that cannot be opened
    // now (a full disk) leaves the list empty and unread until load() succeeds.
    DownloadCourseList(DownloadStore *store, const QString &downloadDir);

    // Reads the list when it could not be read before; whether it is read. Nothing changes the
    // list before it is read, so nothing stored is written over.
    bool load();
    bool isLoaded() const { return m_loaded; }
    // Why the list cannot be read or the last change was not stored (for the learner); empty
    // when all is well.
    QString problemText() const;
    DownloadCourseList(const DownloadCourseList &) = delete;
    DownloadCourseList &operator=(const DownloadCourseList &) = delete;

    const QList<QDDownloadItem> &items() const { return m_items; }
    // The course's place in items(), or -1. Courses keep their place: none is ever taken out.
    qsizetype indexOfCourse(const QString &courseId) const
    {
        return m_courseIndex.value(courseId, -1);
    }

    // Adds the course when it is new and the chapter when that course does not list it yet;
    // answers whether the chapter was added. The list changes only once the store holds the
    // change: when it cannot be stored, nothing is added and `error` (if given) says why.
    bool add(const QVariantMap &chapter, const QString &courseId, const QString &courseName,
        const QUrl &courseImageUrl, QString *error = nullptr);
    // Takes the chapter out of every course (a course left without chapters stays); answers
    // whether any course listed it and the store let it go. When the store keeps it, the list
    // keeps it too and `error` (if given) says why.
    bool remove(const QString &chapterId, QString *error = nullptr);
    bool contains(const QString &chapterId) const { return m_coursesOf.contains(chapterId); }

    // Where a video is listed: the course's place in items() and the chapter's fields.
    struct Listing
    {
        qsizetype course = -1;
        QVariantMap chapter;
    };
    QList<Listing> listingsOfVideo(const QUrl &video) const;

    // Forgets every course and chapter (a test starting from an empty list).
    void clear();

private:
    void indexChapter(qsizetype course, const QVariantMap &chapter);

    DownloadStore *m_store;
    QString m_downloadDir;
    bool m_loaded = false;
    QList<QDDownloadItem> m_items;
    QHash<QString, qsizetype> m_courseIndex; // course id -> place in m_items
    QHash<QString, QList<qsizetype>> m_coursesOf; // chapter id -> courses that list it
    QHash<QString, QList<Listing>> m_byVideo; // URL key of the video -> its listings
};
