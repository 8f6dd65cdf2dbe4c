/*
 * Registers each topics screen class with ScreenRegistry under a string equal to its class name,
 * so that other code can create the screen from that string, as the course list does through
 * ScreenRegistry::instantiate. It must run before any code asks the registry for one of these
 * names.
 */
#include "topics/registertopicsscreens.h"

#include "platform/ui/screenregistry.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/list/qdtopicviewcontroler.h"
#include "topics/mine/qdmycommentlistviewcontroller.h"
#include "topics/mine/qdmymaklistviewcontroller.h"
#include "topics/mine/qdmymediaviewcontroller.h"
#include "topics/post/qdpostviewcontroller.h"
#include "topics/report/qdreportviewcontroller.h"

void registerTopicsScreens()
{
    // The string, not the C++ type, is the lookup key; changing a string changes the name that
    // callers must pass.
    ScreenRegistry::registerScreen<QDTopicViewControler>(QStringLiteral("QDTopicViewControler"));
    ScreenRegistry::registerScreen<QDTopicDetailViewController>(
        QStringLiteral("QDTopicDetailViewController"));
    ScreenRegistry::registerScreen<QDReportViewController>(
        QStringLiteral("QDReportViewController"));
    ScreenRegistry::registerScreen<QDPostViewController>(QStringLiteral("QDPostViewController"));
    ScreenRegistry::registerScreen<QDMyMediaViewController>(
        QStringLiteral("QDMyMediaViewController"));
    ScreenRegistry::registerScreen<QDMyCommentListViewController>(
        QStringLiteral("QDMyCommentListViewController"));
    ScreenRegistry::registerScreen<QDMyMakListViewController>(
        QStringLiteral("QDMyMakListViewController"));
}
