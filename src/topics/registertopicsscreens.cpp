#include "topics/registertopicsscreens.h"

#include "platform/ui/screenregistry.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/report/qdreportviewcontroller.h"

void registerTopicsScreens()
{
    ScreenRegistry::registerScreen<QDTopicDetailViewController>(
        QStringLiteral("QDTopicDetailViewController"));
    ScreenRegistry::registerScreen<QDReportViewController>(
        QStringLiteral("QDReportViewController"));
    // A micro-course comment's more button reports the comment.
    ScreenRegistry::registerRoute(QStringLiteral("QDMicroCourseCommentViewController"),
        QStringLiteral("report"),
        {QStringLiteral("QDReportViewController"), ScreenRegistry::SegueKind::Push, {}});
}
