// Courses: course detail with the chapters' recorded progress, the study history of an internal
// account, and "save_progress", whose effect the next "course_info" shows.
#pragma once

#include "apiroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class CourseApi final
{
public:
    explicit CourseApi(const QJsonObject &data);

    void addRoutes(ServerRoutes &routes);

    // The short course entry of lists and plans, with the learner's percentage; empty when the
    // course is unknown.
    QJsonObject courseEntry(const QString &courseId, const QString &login) const;
    // The course whose "entity_id" is `entityId`, as its entry; empty when unknown.
    QJsonObject courseByEntity(const QString &entityId, const QString &login) const;

    // Seconds of an "HH:MM:SS" (or "MM:SS") length; 0 when unreadable.
    static int durationSeconds(const QString &text);

private:
    QJsonObject courseInfo(const ApiRequest &request) const;
    QJsonObject studyHistory(const ApiRequest &request) const;
    QJsonObject saveProgress(const ApiRequest &request);

    QJsonArray m_courses;
    // login name -> course id -> chapter id -> {"location", "status"}
    QHash<QString, QHash<QString, QHash<QString, QJsonObject>>> m_progress;
    // login name -> course ids, most recent first
    QHash<QString, QStringList> m_history;
};
