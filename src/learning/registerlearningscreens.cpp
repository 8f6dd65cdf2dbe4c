/*
 * Registers every learning screen type with ScreenRegistry, each keyed by its Qt meta-object class
 * name. Then it adds the home screen's segues and the micro-course screens.
 */
#include "learning/registerlearningscreens.h"

#include "learning/course/qdcoursedetailviewcontroller.h"
#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/course/qdcourseteachviewcontroller.h"
#include "learning/course/qdplayrecordviewcontroller.h"
#include "learning/discovery/qddiscoveryviewcontroller.h"
#include "learning/downloads/qddownloadlistviewcontroller.h"
#include "learning/downloads/qddownloadsviewcontroller.h"
#include "learning/home/qdindexviewcontroller.h"
#include "learning/microcourse/registermicrocoursescreens.h"
#include "platform/ui/screenregistry.h"

namespace {
// The key is the class name exactly as moc records it, read as Latin-1. Renaming a class therefore
// changes the identifier it is looked up by.
template<typename Screen> void registerByClassName()
{
    ScreenRegistry::registerScreen<Screen>(
        QString::fromLatin1(Screen::staticMetaObject.className()));
}
} // namespace

void registerLearningScreens()
{
    registerByClassName<QDIndexViewController>();
    // The home screen's segues are registered right after the screen itself and before the
    // remaining screens.
    QDIndexViewController::registerSegues();
    registerByClassName<QDCourseTeachViewController>();
    registerByClassName<QDPlayRecordViewController>();
    registerByClassName<QDDiscoveryViewController>();
    registerByClassName<QDCourseDetailViewController>();
    registerByClassName<QDCourseSectionListViewController>();
    registerByClassName<QDDownloadsViewController>();
    registerByClassName<QDDownloadListViewController>();
    registerMicroCourseScreens();
}
