/*
 * Posts one chapter's study position to the main server as background "save_progress" work and
 * reports the reply to the caller as a flag.
 */
#include "learning/study/qdstudyprogressnet.h"

#include "api/net/qdmapinet.h"

using namespace Qt::StringLiterals;

namespace QDStudyProgressNet {

SXNetOperation *saveProgress(const QString &loginName, const QString &courseId,
    const QString &chapterId, const QString &studyLocation, QObject *context,
    QDFlagComplete complete)
{
    // The position is sent as text, beside the login name and the chapter's ids.
    const QVariantMap pars {{u"login_name"_s, loginName}, {u"course_id"_s, courseId},
        {u"chapter_id"_s, chapterId}, {u"study_location"_s, studyLocation}};
    return QDMapiNet::shared().postInBackground(u"save_progress"_s, pars, context,
        QDNetBase::deliver<bool>(std::move(complete), &QDNetBase::flag));
}

} // namespace QDStudyProgressNet
