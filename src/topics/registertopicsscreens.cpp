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
}
