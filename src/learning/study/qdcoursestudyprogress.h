#pragma once

#include <QSharedPointer>
#include <QString>

class QDChapter;
class QDCourseInfo;

// Progress arithmetic of a course: chapter lengths ("HH:MM:SS") in seconds and the course
// percentage from the server's per-chapter progress. No state.
namespace QDCourseStudyProgress {

// Seconds of an "HH:MM:SS" length (hours may have more digits); 0 for anything else.
qint64 totalSumStudyProgressTimechapter(const QString &length);
double totalchapter(const QString &length);

// The course percentage 0..100: chapter weights in proportion to their lengths (integer
// percent, the last chapter taking what the divisions cut off), a completed or passed chapter
// its whole weight, any other its share of "location" (a chapter of length 0 adds nothing).
double studyTime(const QSharedPointer<QDCourseInfo> &info);

// Chapters whose server status is "completed".
qint64 totalSumStudyProgressCompleteCourse(const QSharedPointer<QDCourseInfo> &info);
// The chapter's length when completed, its server location when incomplete, else 0.
qint64 totalSumStudyProgresTotalTime(const QSharedPointer<QDChapter> &chapter);
// The sum of the chapter lengths.
qint64 totalSumStudyProgressCourseTotalTime(const QSharedPointer<QDCourseInfo> &info);

} // namespace QDCourseStudyProgress
