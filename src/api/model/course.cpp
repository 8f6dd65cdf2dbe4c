#include "api/model/course.h"

ZT_DEFINE_MODEL(QDCourse)
ZT_DEFINE_MODEL(QDTeacher)
ZT_DEFINE_MODEL(QDChapter)
ZT_DEFINE_MODEL(QDCourseInfo)
