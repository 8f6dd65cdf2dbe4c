#pragma once

#include "training/orders/paydecision.h"
#include "training/orders/purchasegoods.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <functional>
#include <optional>

class QDCourse;
class QDTrainDetailViewController;
class planOrderModel;

// What the plan detail's pay button starts: unlocking the plan offline or with an activation
// card, a plan order, or an order for the ticked elective courses, each decided by PayDecision;
// an order that needs paying opens the order screen, and a confirmed payment leads to the order
// list, whose going away reloads the detail. Each order made here is written down with what it
// buys (OrderGoods), wherever it is paid later. While a payment of the same goods waits for the
// server's word (UnconfirmedPayments), a purchase starts nothing new: it says the earlier payment
// is being confirmed, or reloads the detail once the server confirms that payment (and says
// that the storage is full when the disk refused to end that payment's record).
class PlanPurchase final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanPurchase)
public:
    // Follows `detail`'s pay button; lives as the detail's child.
    explicit PlanPurchase(QDTrainDetailViewController *detail);

    // The decision for the detail as it stands.
    PayDecision::Input decisionInput() const;
    void onTapPay();

private:
    void start(PayDecision::Action action);
    // What `action` buys, empty for an action that buys nothing.
    PurchaseGoods goodsOf(PayDecision::Action action) const;
    // Runs `go` unless an earlier payment of `goods` still waits for the server's word.
    void unlessHeld(const PurchaseGoods &goods, std::function<void()> go);
    void unlockOffline();
    void payAlertActCard();
    void payAlertAlipay();
    void payWithSelectedCourse();
    void orderCoursesDirectly();
    // The ticked electives in ascending row order.
    QList<QSharedPointer<QDCourse>> chosenCourses() const;
    void openOrder(const QSharedPointer<planOrderModel> &order,
        const QList<QSharedPointer<QDCourse>> &courses, const PurchaseGoods &goods);
    void paid(bool paid);
    // Reloads the detail after the server confirmed the `confirmed` payments.
    void showOwned(const QStringList &confirmed);

    QDTrainDetailViewController *m_detail;
    bool m_checkingHold = false; // the server is being asked about earlier payments
    std::optional<qint64> m_infoLoadedAt; // the app's clock when the detail last loaded
    QMetaObject::Connection m_sayAfterReload;
};
