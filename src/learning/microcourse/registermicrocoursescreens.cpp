/*
 * Registers the five micro-course screens with the screen registry under their Qt class names. It
 * also adds a push route from the comment screen's report segue to the report screen. The route's
 * first key is the comment screen's class name written out, so it must match the key
 * registerByClassName gives that class.
 */
#include "learning/microcourse/registermicrocoursescreens.h"

#include "learning/microcourse/qdmicrocoursechannelsviewcontroller.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"
#include "learning/microcourse/qdmicrocourserecommendviewcontroller.h"
#include "learning/microcourse/qdmicrocourseviewcontroller.h"
#include "platform/ui/screenregistry.h"

namespace {

// The key comes from the meta-object, so each screen needs its own Q_OBJECT; otherwise it would
// register under its base class's name.
template<class Screen> void registerByClassName()
{
    ScreenRegistry::registerScreen<Screen>(
        QString::fromLatin1(Screen::staticMetaObject.className()));
}

} // namespace

void registerMicroCourseScreens()
{
    registerByClassName<QDMicroCourseChannelsViewController>();
    registerByClassName<QDMicroCourseViewController>();
    registerByClassName<QDMicroCourseDetailViewController>();
    registerByClassName<QDMicroCourseCommentViewController>();
    registerByClassName<QDMicroCourseRecommendViewController>();
    ScreenRegistry::registerRoute(QStringLiteral("QDMicroCourseCommentViewController"),
        QString::fromLatin1(QDMicroCourseCommentViewController::kReportSegue),
        {QStringLiteral("QDReportViewController"), ScreenRegistry::SegueKind::Push, {}});
}
