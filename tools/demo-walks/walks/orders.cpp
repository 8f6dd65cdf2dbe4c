// Buying a plan's elective courses: ticking them on the plan's detail, the order screen, paying
// through the app's cashier and the demo's payment service, the order list's two tabs; then the
// activation card alert of a plan unlocked by card.
#include "api/model/training.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/alertview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/viewcontroller.h"
#include "shell/widgets/xbutton.h"
#include "training/courses/qdcoursecell.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/plans/qdtrainviewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the app through buying a plan's electives and then unlocking another plan by activation
// card, one learner's tap at a time. openPlan opens a fresh plan list on each call and returns the
// named plan's detail once the server has filled it; walkOrders calls it three times. Every tap
// that must reach the server runs inside expectRequest under that request's name, and every wait
// names what it waits for, so a stalled step reports itself.
QDTrainDetailViewController *openPlan(Walk &walk, const QString &name)
{
    auto *list = qobject_cast<QDTrainViewController *>(walk.open(u"QDTrainViewController"_s));
    walk.waitLoaded(list);
    // The plan's name can be tapped only once the list holds the plans the server sent, so this
    // wait comes before the tap.
    walk.waitUntil(u"the plans from the server"_s, [list] { return !list->plansArr().isEmpty(); });
    walk.tap(name);
    auto *detail = qobject_cast<QDTrainDetailViewController *>(
        walk.waitForScreen(u"QDTrainDetailViewController"_s));
    // A null planInfo means the detail has not been filled yet; callers read its course lists and
    // buttons right after the return.
    walk.waitUntil(u"the plan's detail"_s, [detail] { return !detail->planInfo().isNull(); });
    walk.settle();
    return detail;
}

void tapSegment(Walk &walk, SegmentedControl *segment, int index)
{
    // Taps the centre of the segment's rectangle as a finger would, so the control handles the
    // change itself; the settle lets the new tab lay out.
    walk.tapAt(segment, segment->segmentRect(index).center());
    walk.settle();
}

void walkOrders(Walk &walk)
{
    QDTrainDetailViewController *detail = openPlan(walk, u"2024年新员工入职培训"_s);
    walk.waitUntil(u"the elective courses"_s, [detail] {
        // At least two electives, since the loop below ticks rows 0 and 1.
        return detail->unSelectedCourseVC() && detail->unSelectedCourseVC()->courses().size() >= 2;
    });
    walk.settle();
    QDCourseListViewController *electives = detail->unSelectedCourseVC();
    for (int row = 0; row < 2; ++row) {
        // Rows of section 0; a row with no built cell makes the walk fail with that row's number.
        auto *cell = qobject_cast<QDCourseCell *>(electives->tableView()->cellForRow({0, row}));
        if (!cell)
            walk.fail(u"no elective row %1"_s.arg(row));
        walk.tap(cell->tickButton());
    }
    walk.settle();
    walk.snap(u"electives-ticked"_s);

    walk.tapButton(u"确定选课"_s);
    walk.waitUntil(u"the order confirmation"_s, [] { return AlertView::current() != nullptr; });
    walk.snapOverlay(u"order-confirm"_s);
    // The tap runs inside expectRequest, so the create_course_order request is tied to the
    // confirmation's button.
    walk.expectRequest(u"create_course_order"_s, [&] { walk.tapButton(u"确定"_s); });
    walk.waitForScreen(u"QDOrderViewController"_s);
    walk.settle(1500ms); // the goods' pictures
    walk.snap(u"order"_s);

    walk.tapButton(u"去支付"_s);
    walk.waitUntil(u"the cashier"_s, [] { return AlertView::current() != nullptr; });
    walk.snapOverlay(u"cashier"_s);
    walk.expectRequest(u"/payment"_s, [&] { walk.tapButton(u"支付"_s); });
    walk.waitUntil(u"the order being confirmed"_s,
        [] { return ProgressHUD::isShowing() && ProgressHUD::status() == u"正在处理订单"_s; });
    walk.snap(u"confirming"_s);
    auto *orders = qobject_cast<QDOrderTableViewController *>(
        walk.waitForScreen(u"QDOrderTableViewController"_s, 15s));
    walk.waitUntil(
        u"the unpaid orders"_s, [orders] { return !orders->orderNeedPayArr().isEmpty(); });
    walk.settle(1500ms);
    walk.snap(u"orders-unpaid"_s);
    // Switches to the paid tab by its index constant, then waits for that tab's own list.
    tapSegment(walk, orders->selectView(), QDOrderTableViewController::kPaidTab);
    walk.waitUntil(u"the paid orders"_s, [orders] { return !orders->orderPaidArr().isEmpty(); });
    walk.settle(1500ms);
    walk.snap(u"orders-paid"_s);

    // A plan unlocked by an activation card.
    openPlan(walk, u"班组长管理能力认证"_s);
    walk.tapButton(u"我要参加"_s);
    walk.waitUntil(u"the activation card alert"_s, [] { return AlertView::current() != nullptr; });
    AlertView *alert = AlertView::current();
    // The alert's first and second text fields take the card's two strings, in that order.
    walk.type(alert->textFieldAtIndex(0), u"ZT2024B001"_s);
    walk.type(alert->textFieldAtIndex(1), u"train888"_s);
    walk.snapOverlay(u"card-alert"_s);
    walk.expectRequest(u"card_pay"_s, [&] { walk.tapButton(u"激活"_s); });
    // Both must hold: the alert gone and no progress hint showing.
    walk.waitUntil(u"the alert closed and the detail reloaded"_s,
        [] { return !AlertView::current() && !ProgressHUD::isShowing(); });
    // The detail keeps the plan the list handed over; the plan list, opened again, brings the
    // plan unlocked: it offers its courses instead of joining.
    openPlan(walk, u"班组长管理能力认证"_s);
    // Unlocked means the page offers 确定选课 and no longer shows 我要参加.
    walk.waitUntil(u"the plan unlocked"_s,
        [&walk] { return walk.shows(u"确定选课"_s) && !walk.shows(u"我要参加"_s); });
    walk.settle(1000ms);
    walk.snap(u"card-unlocked"_s);
}

} // namespace

ZHITU_DEMO_WALK("orders", walkOrders)
