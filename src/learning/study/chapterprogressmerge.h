#pragma once

class QDCourseInfo;
class QDStudyManager;

// Gives each chapter of `info` the progress made on this device that the server has not seen
// yet (a stored record further than the chapter's server progress, uploaded or still pending),
// so the course screen's rows and progress line show what the learner did. Only the chapter's
// "location" and "status" change; a chapter the server counts as completed or passed stays so.
void mergeLocalProgressIntoChapters(QDCourseInfo &info, QDStudyManager &store);
