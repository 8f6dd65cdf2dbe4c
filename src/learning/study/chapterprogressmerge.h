#pragma once

#include <QSharedPointer>

class QDCourseInfo;
class QDStudyManager;

// A copy of `info` whose chapters (copies too) carry the progress made on this device that the
// server has not seen yet (a stored record further than the chapter's server progress, uploaded
// or still pending), so the course screen's rows and progress line show what the learner did.
// Only a chapter's "location" and "status" differ; a chapter the server counts as completed or
// passed stays so. `info` keeps the server's values: the store reads them as the server's when
// it merges, and a local value read there as the server's would let its record go unsent.
QSharedPointer<QDCourseInfo> courseWithLocalProgress(
    const QSharedPointer<QDCourseInfo> &info, QDStudyManager &store);
