#include "learning/registerlearningscreens.h"

#include "learning/course/qdcoursedetailviewcontroller.h"
#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/course/qdcourseteachviewcontroller.h"
#include "learning/course/qdplayrecordviewcontroller.h"
#include "learning/downloads/qddownloadlistviewcontroller.h"
#include "learning/downloads/qddownloadsviewcontroller.h"
#include "learning/home/qdindexviewcontroller.h"
#include "learning/microcourse/registermicrocoursescreens.h"
#include "platform/ui/screenregistry.h"

void registerLearningScreens()
{
    ScreenRegistry::registerScreen<QDIndexViewController>(
        QString::fromLatin1(QDIndexViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDCourseTeachViewController>(
        QString::fromLatin1(QDCourseTeachViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDPlayRecordViewController>(
        QString::fromLatin1(QDPlayRecordViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDCourseDetailViewController>(
        QString::fromLatin1(QDCourseDetailViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDCourseSectionListViewController>(
        QString::fromLatin1(QDCourseSectionListViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDDownloadsViewController>(
        QString::fromLatin1(QDDownloadsViewController::staticMetaObject.className()));
    ScreenRegistry::registerScreen<QDDownloadListViewController>(
        QString::fromLatin1(QDDownloadListViewController::staticMetaObject.className()));
    registerMicroCourseScreens();
}
