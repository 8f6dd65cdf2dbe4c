/*
 * Copies a course and every chapter, then for each chapter compares the server's "location" with
 * the store's merged record. When the stored one is further, it writes that location, and possibly
 * the local status, into the copy's progress.
 */
#include "learning/study/chapterprogressmerge.h"

#include "api/model/course.h"
#include "learning/study/qdstudymanager.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

QSharedPointer<QDCourseInfo> courseWithLocalProgress(
    const QSharedPointer<QDCourseInfo> &info, QDStudyManager &store)
{
    QSharedPointer<QDCourseInfo> shown = ATCModel::copyOf(info);
    if (!shown)
        return shown;
    // Every chapter is copied: the chapter list writes statuses back into the chapters it shows.
    for (auto &chapter : shown->chapters)
        chapter = ATCModel::copyOf(chapter);
    // Store keys need a course id, so a copy without one is returned unmerged.
    if (shown->id.isEmpty())
        return shown;
    for (const auto &chapter : std::as_const(shown->chapters)) {
        if (!chapter || chapter->id.isEmpty())
            continue;
        QJsonObject server = chapter->studyProgressObject();
        // The server's progress is reshaped as a store record so locationOf() reads both sides
        // alike.
        const QDStudyManager::Record asServer {{u"lesson_location"_s, server.value(u"location"_s)}};
        const QDStudyManager::Record merged
            = store.studyProgressForCourseId(shown->id, chapter->id);
        // Ties and a server that is ahead keep the server's values; for example, server 120 and
        // local 120 are skipped.
        if (!(QDStudyManager::locationOf(merged) > QDStudyManager::locationOf(asServer)))
            continue;
        const QString serverStatus = server.value(u"status"_s).toString();
        const QString localStatus = merged.value(u"lesson_status"_s).toString();
        server.insert(u"location"_s, merged.value(u"lesson_location"_s));
        // For example, server "completed" with local "incomplete" stays completed.
        if (serverStatus != u"completed"_s && serverStatus != u"passed"_s
            && (localStatus == u"completed"_s || localStatus == u"incomplete"_s))
            server.insert(u"status"_s, localStatus);
        chapter->study_progress = server;
    }
    return shown;
}
