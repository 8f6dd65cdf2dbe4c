#include "training/orders/planpurchase.h"

#include "api/model/course.h"
#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "platform/core/clock.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/orders/ordergoods.h"
#include "training/orders/purchasehold.h"
#include "training/orders/qdordertableviewcontroller.h"
#include "training/orders/qdorderviewcontroller.h"
#include "training/orders/unconfirmedpayments.h"
#include "training/plans/qdtraindetailviewcontroller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using Action = PayDecision::Action;

namespace {
constexpr qint64 kStudying = 2;

// A chosen course as an order's chapter: what the order screen shows of it.
QJsonObject chapterOf(const QDCourse &course)
{
    return {{u"id"_s, course.id}, {u"entity_id"_s, course.entity_id}, {u"name"_s, course.name},
        {u"image_url_s"_s, course.image_url_s.toString()}, {u"class_fee"_s, course.class_fee}};
}

void showError(const QString &text)
{
    ProgressHUD::showErrorWithStatus(text);
}
} // namespace

PlanPurchase::PlanPurchase(QDTrainDetailViewController *detail)
    : QObject(detail)
    , m_detail(detail)
{
    connect(detail, &QDTrainDetailViewController::payTapped, this, &PlanPurchase::onTapPay);
    connect(detail, &QDTrainDetailViewController::planInfoLoaded, this, [this](bool ok) {
        if (ok)
            m_infoLoadedAt = Clock::nowMSecs();
    });
}

PayDecision::Input PlanPurchase::decisionInput() const
{
    PayDecision::Input input;
    const auto &plan = m_detail->plan();
    const auto &info = m_detail->planInfo();
    if (plan) {
        input.status = plan->status;
        input.payMethod = plan->pay_method;
    }
    input.courseStatus = m_detail->courseStatus();
    input.hasElectives = info && !info->unselected.isEmpty();
    input.balance = info ? info->account_balance : 0;
    const auto chosen = chosenCourses();
    input.selectedCount = chosen.size();
    for (const auto &course : chosen)
        input.selectedSum += course->class_fee;
    return input;
}

QList<QSharedPointer<QDCourse>> PlanPurchase::chosenCourses() const
{
    QList<QSharedPointer<QDCourse>> chosen;
    const QDCourseListViewController *electives = m_detail->unSelectedCourseVC();
    const auto &info = m_detail->planInfo();
    if (!electives || !info)
        return chosen;
    QList<qsizetype> rows(electives->set().cbegin(), electives->set().cend());
    std::sort(rows.begin(), rows.end());
    for (const qsizetype row : std::as_const(rows)) {
        if (const auto course = info->unselected.value(row))
            chosen.append(course);
    }
    return chosen;
}

void PlanPurchase::onTapPay()
{
    if (!m_detail->plan() || m_checkingHold)
        return;
    const Action action = PayDecision::decide(decisionInput());
    unlessHeld(goodsOf(action), [this, action] { start(action); });
}

PurchaseGoods PlanPurchase::goodsOf(Action action) const
{
    PurchaseGoods goods;
    goods.planId = m_detail->plan()->id;
    switch (action) {
    case Action::PlanOrder:
    case Action::ChooseActivation:
    case Action::ActivationCard:
        // A card activates the plan whole: spent while the plan's payment may be on its way,
        // it would pay twice.
        goods.wholePlan = true;
        break;
    case Action::ConfirmCourseOrder:
    case Action::DirectCourseOrder:
        for (const auto &course : chosenCourses())
            goods.courseIds << course->entity_id;
        break;
    default:
        break;
    }
    return goods;
}

void PlanPurchase::unlessHeld(const PurchaseGoods &goods, std::function<void()> go)
{
    // The detail offers these goods: a payment of them confirmed long enough before its load did
    // not buy them for good (refunded, or the plan ended), and no longer stops their order.
    if (m_infoLoadedAt)
        UnconfirmedPayments::offeredAgain(goods, *m_infoLoadedAt);
    const QStringList earlier = UnconfirmedPayments::holding(goods);
    if (earlier.isEmpty()) {
        go();
        return;
    }
    m_checkingHold = true;
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    PurchaseHold::check(
        earlier, goods, this, [this, earlier, go = std::move(go)](PurchaseHold::Verdict verdict) {
            m_checkingHold = false;
            switch (verdict) {
            case PurchaseHold::Verdict::Free:
                ProgressHUD::dismiss();
                go();
                return;
            case PurchaseHold::Verdict::Held:
                ProgressHUD::showInfoWithStatus(u"支付结果还在确认中，请稍后在订单列表中查看"_s);
                return;
            case PurchaseHold::Verdict::Bought:
            case PurchaseHold::Verdict::Settled:
                showOwned(earlier);
                return;
            }
        });
}

void PlanPurchase::showOwned(const QStringList &confirmed)
{
    // The goods are (or may be) the learner's now: the detail shows what is owned.
    ProgressHUD::dismiss();
    m_detail->reloadPlan();
    // A record the server ended still stands when the disk refused to take it away: it holds the
    // next tap just the same until there is room, so the learner reads why, once the reload's
    // own reply has cleared the indicator.
    if (std::none_of(confirmed.cbegin(), confirmed.cend(),
            [](const QString &id) { return UnconfirmedPayments::age(id).has_value(); }))
        return;
    disconnect(m_sayAfterReload);
    m_sayAfterReload = connect(
        m_detail, &QDTrainDetailViewController::planInfoLoaded, this,
        [] {
            ProgressHUD::showErrorWithStatus(u"手机存储空间已满，无法继续购买，请清理空间后再试"_s);
        },
        Qt::SingleShotConnection);
}

void PlanPurchase::start(Action action)
{
    if (!m_detail->plan())
        return;
    switch (action) {
    case Action::Nothing:
        return;
    case Action::OfflineUnlock:
        unlockOffline();
        return;
    case Action::ActivationCard:
        payAlertActCard();
        return;
    case Action::ChooseActivation:
        AlertView::showAlert(u"选择激活方式"_s, QString(), u"取消"_s, {u"激活卡"_s, u"银行卡"_s},
            this, [this](int index) {
                if (index == 1)
                    payAlertActCard();
                else if (index == 2)
                    payAlertAlipay();
            });
        return;
    case Action::PlanOrder:
        payAlertAlipay();
        return;
    case Action::ConfirmCourseOrder:
        payWithSelectedCourse();
        return;
    case Action::DirectCourseOrder:
        orderCoursesDirectly();
        return;
    case Action::NoMobilePath:
        ProgressHUD::showInfoWithStatus(
            u"该计划不支付手机激活或购买，请到网页操作后再于手机上学习"_s);
        return;
    case Action::AlreadyActive:
        ProgressHUD::showInfoWithStatus(u"课程已激活"_s);
        return;
    case Action::ChooseCoursesFirst:
        ProgressHUD::showInfoWithStatus(u"请先勾选课程"_s);
        return;
    }
}

void PlanPurchase::unlockOffline()
{
    const auto plan = m_detail->plan();
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    QDMapiNet::unlockPlanOffline(
        plan->id, this, [this, plan](SXNetOperation *, bool, const QString &errorText) {
            if (!errorText.isNull()) {
                showError(errorText);
                return;
            }
            ProgressHUD::dismiss();
            plan->status = kStudying;
            m_detail->reloadPlan();
        });
}

void PlanPurchase::payAlertActCard()
{
    AlertView::TextFields fields {u"卡号"_s, u"激活码"_s, true};
    AlertView::showLoginAndPasswordAlert(u"激活"_s, QString(), u"取消"_s, {u"激活"_s}, fields, this,
        [this](int index, const QString &cardNo, const QString &code) {
            if (index != 1)
                return;
            if (cardNo.isEmpty()) {
                ProgressHUD::showInfoWithStatus(u"卡号不能为空"_s);
                return;
            }
            if (code.isEmpty()) {
                ProgressHUD::showInfoWithStatus(u"激活号不能为空"_s);
                return;
            }
            const auto plan = m_detail->plan();
            if (!plan)
                return;
            ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
            // Number and code go as typed.
            QDMapiNet::unlockPlan(plan->id, cardNo, code, this,
                [this](SXNetOperation *, bool, const QString &errorText) {
                    if (!errorText.isNull()) {
                        showError(errorText);
                        return;
                    }
                    ProgressHUD::dismiss();
                    m_detail->reloadPlan();
                });
        });
}

void PlanPurchase::payAlertAlipay()
{
    const auto plan = m_detail->plan();
    QDMapiNet::planCardOrderCreate(plan->id, this,
        [this, plan](SXNetOperation *, const QSharedPointer<planOrderModel> &order,
            const QString &errorText) {
            if (!errorText.isNull()) {
                showError(errorText);
                return;
            }
            if (!order) {
                m_detail->reloadPlan();
                return;
            }
            const PurchaseGoods goods {plan->id, true, {}};
            OrderGoods::remember(order->id, goods);
            order->imageURL = plan->image_url;
            openOrder(order, {}, goods);
        });
}

void PlanPurchase::payWithSelectedCourse()
{
    const auto courses = chosenCourses();
    if (courses.isEmpty()) {
        ProgressHUD::showInfoWithStatus(u"请先选课"_s);
        return;
    }
    AlertView::showAlert(
        u"确认"_s, u"确认生成订单？"_s, u"取消"_s, {u"确定"_s}, this, [this, courses](int index) {
            if (index != 1 || !m_detail->plan())
                return;
            QStringList ids;
            for (const auto &course : courses)
                ids << course->entity_id;
            const PurchaseGoods goods {m_detail->plan()->id, false, ids};
            ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
            QDMapiNet::orderPlanCoursePlanID(m_detail->plan()->id, ids.join(u','), this,
                [this, courses, goods](SXNetOperation *,
                    const QSharedPointer<planOrderModel> &order, const QString &errorText) {
                    if (!errorText.isNull()) {
                        showError(errorText);
                        return;
                    }
                    ProgressHUD::dismiss();
                    if (!order) {
                        m_detail->reloadPlan();
                        return;
                    }
                    OrderGoods::remember(order->id, goods);
                    QJsonArray chapters;
                    for (const auto &course : courses)
                        chapters.append(chapterOf(*course));
                    order->chapters = chapters;
                    openOrder(order, courses, goods);
                });
        });
}

void PlanPurchase::orderCoursesDirectly()
{
    QStringList ids;
    for (const auto &course : chosenCourses())
        ids << course->entity_id;
    const PurchaseGoods goods {m_detail->plan()->id, false, ids};
    ProgressHUD::show();
    // Only a request: whether the balance pays for it is the server's to say.
    QDMapiNet::orderPlanCoursePlanID(m_detail->plan()->id, ids.join(u','), this,
        [this, goods](SXNetOperation *, const QSharedPointer<planOrderModel> &order,
            const QString &errorText) {
            if (!errorText.isNull())
                showError(errorText);
            else
                ProgressHUD::dismiss();
            // Should the balance not cover it, the order waits in the list to be paid.
            if (order)
                OrderGoods::remember(order->id, goods);
            m_detail->reloadPlan();
        });
}

void PlanPurchase::openOrder(const QSharedPointer<planOrderModel> &order,
    const QList<QSharedPointer<QDCourse>> &courses, const PurchaseGoods &goods)
{
    NavigationController *navigation = m_detail->navigationController();
    auto *screen = qobject_cast<QDOrderViewController *>(
        ScreenRegistry::instantiate(u"QDOrderViewController"_s));
    if (!navigation || !screen) {
        delete screen;
        return;
    }
    screen->setModel(order);
    screen->setGoods(goods);
    screen->setImagUrl(m_detail->plan() ? m_detail->plan()->image_url : QString());
    if (!courses.isEmpty())
        screen->setOrders({courses.cbegin(), courses.cend()});
    const QPointer<NavigationController> nav(navigation);
    screen->setOnCancle([nav] {
        if (nav)
            nav->popViewController(true);
    });
    screen->setOnPaid([self = QPointer<PlanPurchase>(this)](bool isPaid) {
        if (self)
            self->paid(isPaid);
    });
    navigation->pushViewController(screen, true);
}

void PlanPurchase::paid(bool paid)
{
    NavigationController *navigation = m_detail->navigationController();
    if (!paid || !navigation)
        return;
    navigation->popViewController(false);
    auto *list = qobject_cast<QDOrderTableViewController *>(
        ScreenRegistry::instantiate(u"QDOrderTableViewController"_s));
    if (!list)
        return;
    const QPointer<QDTrainDetailViewController> detail(m_detail);
    list->setWillDismiss([detail] {
        if (detail)
            detail->reloadPlan();
    });
    navigation->pushViewController(list, true);
}
