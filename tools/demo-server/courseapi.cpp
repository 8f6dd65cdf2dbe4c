/*
 * Serves course detail, study history and progress saving from the course list plus per-login
 * progress and history tables built at construction. saveProgress updates a chapter's record and
 * moves the course to the front of the learner's history. courseInfo attaches those records to the
 * chapters, and courseEntry turns them into a percentage watched, so a save shows in both on the
 * next request. courseEntry and courseByEntity are public so that other APIs build list entries
 * with the same percentage.
 */
#include "courseapi.h"

#include "envelope.h"
#include "jsonlist.h"

#include <cmath>

using namespace envelope;

namespace {

const QString kChapters = QStringLiteral("chapters");
const QString kLocation = QStringLiteral("location");
const QString kStatus = QStringLiteral("status");
const QString kCompleted = QStringLiteral("completed");

// The keys of a course list entry; the detail carries more.
const QStringList kEntryKeys {QStringLiteral("id"), QStringLiteral("name"),
    QStringLiteral("image_url_s"), QStringLiteral("class_hours"), QStringLiteral("entity_id"),
    QStringLiteral("class_fee"), QStringLiteral("is_required"), QStringLiteral("has_weike")};

} // namespace

CourseApi::CourseApi(const QJsonObject &data)
    : m_courses(data.value(QStringLiteral("courses")).toArray())
{
    // Flattens the nested progress object into hashes keyed by login, course and chapter; a
    // chapter value that is not an object is stored as an empty record.
    const QJsonObject progress = data.value(QStringLiteral("progress")).toObject();
    for (auto login = progress.begin(); login != progress.end(); ++login) {
        const QJsonObject courses = login.value().toObject();
        for (auto course = courses.begin(); course != courses.end(); ++course) {
            const QJsonObject chapters = course.value().toObject();
            for (auto chapter = chapters.begin(); chapter != chapters.end(); ++chapter)
                m_progress[login.key()][course.key()][chapter.key()] = chapter.value().toObject();
        }
    }
    const QJsonObject history = data.value(QStringLiteral("history")).toObject();
    for (auto login = history.begin(); login != history.end(); ++login) {
        // History ids keep the file's order, which later code treats as most recent first.
        for (const QJsonValue &id : login.value().toArray())
            m_history[login.key()].append(id.toString());
    }
}

void CourseApi::addRoutes(ServerRoutes &routes)
{
    routes.main.insert(QStringLiteral("course_info"),
        [this](const ApiRequest &request) { return courseInfo(request); });
    routes.main.insert(QStringLiteral("study_history"),
        [this](const ApiRequest &request) { return studyHistory(request); });
    routes.main.insert(QStringLiteral("save_progress"),
        [this](const ApiRequest &request) { return saveProgress(request); });
}

// Parts combine in base 60 from the left: "1:02:03" is 1*3600 + 2*60 + 3 = 3723 and "05:30" is
// 330. Any part that is not a non-negative integer, an empty part included, makes the whole length
// 0.
int CourseApi::durationSeconds(const QString &text)
{
    int seconds = 0;
    for (const QString &part : text.split(u':')) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok || value < 0)
            return 0;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

QJsonObject CourseApi::courseEntry(const QString &courseId, const QString &login) const
{
    const QJsonObject course = jsonlist::find(m_courses, courseId);
    // An empty result tells callers such as studyHistory to drop the course.
    if (course.isEmpty())
        return {};
    QJsonObject entry;
    // A key that the course lacks stays absent from the entry, because inserting an undefined
    // value adds nothing to a QJsonObject.
    for (const QString &key : kEntryKeys)
        entry.insert(key, course.value(key));

    // Percentage watched: the seconds reached in each chapter over the course's length.
    const auto chapters = m_progress.value(login).value(courseId);
    double reached = 0;
    double total = 0;
    // Completed chapters count in full; the others count their stored location capped at the
    // chapter length. Example: chapters of 600 and 300 seconds, the first completed and the second
    // at 150, give (600 + 150) * 100 / 900 = 83 after truncation.
    for (const QJsonValue &value : course.value(kChapters).toArray()) {
        const QJsonObject chapter = value.toObject();
        const int length = durationSeconds(chapter.value(QStringLiteral("duration")).toString());
        total += length;
        const QJsonObject record = chapters.value(chapter.value(QStringLiteral("id")).toString());
        if (record.value(kStatus).toString() == kCompleted)
            reached += length;
        else
            reached += qMin<double>(length, record.value(kLocation).toDouble());
    }
    // A course with no readable chapter lengths has a total of 0 and reports 0 instead of dividing
    // by zero.
    entry.insert(QStringLiteral("study_progress"), total > 0 ? int(reached * 100 / total) : 0);
    return entry;
}

QJsonObject CourseApi::courseByEntity(const QString &entityId, const QString &login) const
{
    const QJsonObject course = jsonlist::find(m_courses, entityId, QStringLiteral("entity_id"));
    // Resolves the entity id to the course id and reuses courseEntry, so the percentage is
    // computed the same way for both lookups.
    return course.isEmpty() ? QJsonObject()
                            : courseEntry(course.value(QStringLiteral("id")).toString(), login);
}

QJsonObject CourseApi::courseInfo(const ApiRequest &request) const
{
    const QString courseId = request.value(QStringLiteral("course_id"));
    // Works on a copy of the course, so the stored list is never changed by a detail request.
    QJsonObject course = jsonlist::find(m_courses, courseId);
    if (course.isEmpty())
        return fail(QStringLiteral("课程不存在"), 404);
    const auto recorded
        = m_progress.value(request.value(QStringLiteral("login_name"))).value(courseId);
    QJsonArray chapters;
    for (const QJsonValue &value : course.value(kChapters).toArray()) {
        QJsonObject chapter = value.toObject();
        const QJsonObject record = recorded.value(chapter.value(QStringLiteral("id")).toString());
        // Only chapters with a record for this login gain study_progress; the others go out
        // exactly as stored.
        if (!record.isEmpty())
            chapter.insert(QStringLiteral("study_progress"), record);
        chapters.append(chapter);
    }
    course.insert(kChapters, chapters);
    return ok(QStringLiteral("course"), course);
}

QJsonObject CourseApi::studyHistory(const ApiRequest &request) const
{
    const QString login = request.value(QStringLiteral("login_name"));
    if (login.isEmpty())
        return noInternalAccount();
    const qsizetype count = jsonlist::pageSize(request.value(QStringLiteral("show_count")), 20);
    QJsonArray list;
    // The show_count limit counts returned entries, not ids read, so unknown course ids are
    // skipped without using up the limit.
    for (const QString &id : m_history.value(login)) {
        if (list.size() >= count)
            break;
        const QJsonObject entry = courseEntry(id, login);
        if (!entry.isEmpty())
            list.append(entry);
    }
    return ok(QStringLiteral("course_list"), list);
}

QJsonObject CourseApi::saveProgress(const ApiRequest &request)
{
    const QString login = request.value(QStringLiteral("login_name"));
    if (login.isEmpty())
        return noInternalAccount();
    const QString courseId = request.value(QStringLiteral("course_id"));
    const QString chapterId = request.value(QStringLiteral("chapter_id"));
    const QJsonObject course = jsonlist::find(m_courses, courseId);
    // An unknown course gives an empty chapters array, so an unknown course and an unknown chapter
    // end in the same 404.
    const QJsonObject chapter = jsonlist::find(course.value(kChapters).toArray(), chapterId);
    if (chapter.isEmpty())
        return fail(QStringLiteral("课程或章节不存在"), 404);
    bool ok = false;
    const double location = request.value(QStringLiteral("study_location")).toDouble(&ok);
    if (!ok || !std::isfinite(location) || location < 0)
        return fail(QStringLiteral("学习进度无效"), 400);

    // operator[] creates the login, course and chapter levels on the first save, so this reference
    // writes straight into m_progress.
    QJsonObject &record = m_progress[login][courseId][chapterId];
    // Keep the furthest point reached; a completed chapter stays completed.
    const double stored = record.value(kLocation).toDouble();
    const double furthest = qMax(stored, location);
    const int length = durationSeconds(chapter.value(QStringLiteral("duration")).toString());
    // The location never moves back: a save of 100 after 400 keeps 400. A chapter becomes
    // completed once the furthest point reaches its length, for example 600 for "10:00". With an
    // unreadable length of 0, a chapter is completed only if it already was.
    const bool completed
        = record.value(kStatus).toString() == kCompleted || (length > 0 && furthest >= length);
    record.insert(kLocation, furthest);
    record.insert(kStatus, completed ? kCompleted : QStringLiteral("incomplete"));

    // Removing before prepending keeps each course once in the history, moved to the front by its
    // latest save.
    QStringList &history = m_history[login];
    history.removeAll(courseId);
    history.prepend(courseId);
    return envelope::ok();
}
