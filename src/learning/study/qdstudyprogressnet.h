#pragma once

#include "api/net/qdnetbase.h"

// The progress upload of the main server, kept beside the store that is its only caller.
namespace QDStudyProgressNet {

// POST "save_progress": one chapter's furthest position for an internal account, as background
// work (the learner's own requests go first). The completion gets true exactly when the reply's
// error text is null.
SXNetOperation *saveProgress(const QString &loginName, const QString &courseId,
    const QString &chapterId, const QString &studyLocation, QObject *context,
    QDFlagComplete complete);

} // namespace QDStudyProgressNet
