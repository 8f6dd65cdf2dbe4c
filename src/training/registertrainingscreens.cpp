/*
 * Registers every training screen class with the screen registry under the class name its
 * meta-object reports, then adds two push routes between screens. Each route is keyed by a source
 * screen name and a segue identifier, and names its target screen. A route's screen names are
 * built with nameOf, the same function that makes the registration keys, so both sides of a route
 * always match the names the screens were registered under.
 */
#include "training/registertrainingscreens.h"

#include "platform/ui/screenregistry.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/exams/qdexamreportviewcontroller.h"
#include "training/exams/qdexamsheetviewcontroller.h"
#include "training/exams/qdexamviewcontroller.h"
#include "training/exams/qdtrainexaminfoviewcontroller.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/plans/qdtrainviewcontroller.h"

namespace {
// Reads the name from the class's staticMetaObject, so Screen must carry Q_OBJECT or Q_GADGET. The
// name is converted from Latin-1, for example "QDTrainViewController".
template<class Screen> QString nameOf()
{
    return QString::fromLatin1(Screen::staticMetaObject.className());
}

// Routing every registration through nameOf keeps the registry key identical to the text the
// routes below use.
template<class Screen> void registerByClassName()
{
    ScreenRegistry::registerScreen<Screen>(nameOf<Screen>());
}
} // namespace

// Each route's segue name is the source screen's own kDetailSegue constant, converted from
// Latin-1.
void registerTrainingScreens()
{
    registerByClassName<QDTrainViewController>();
    registerByClassName<QDTrainDetailViewController>();
    registerByClassName<QDCourseListViewController>();
    registerByClassName<QDTrainExamInfoViewController>();
    registerByClassName<QDExamViewController>();
    registerByClassName<QDExamSheetViewController>();
    registerByClassName<QDExamReportViewController>();
    registerByClassName<QDOrderViewController>();
    registerByClassName<QDOrderTableViewController>();
    // A current plan's row opens its detail.
    ScreenRegistry::registerRoute(nameOf<QDTrainViewController>(),
        QString::fromLatin1(QDTrainViewController::kDetailSegue),
        {nameOf<QDTrainDetailViewController>(), ScreenRegistry::SegueKind::Push, {}});
    // An unpaid order's pay button opens the order screen.
    ScreenRegistry::registerRoute(nameOf<QDOrderTableViewController>(),
        QString::fromLatin1(QDOrderTableViewController::kDetailSegue),
        {nameOf<QDOrderViewController>(), ScreenRegistry::SegueKind::Push, {}});
}
