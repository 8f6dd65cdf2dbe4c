#include "training/orders/paymenthandover.h"

#include "platform/services/paymentclient.h"
#include "platform/services/services.h"
#include "training/orders/ordergoods.h"
#include "training/orders/unconfirmedpayments.h"

#include <QObject>
#include <QPointer>

namespace PaymentHandover {

bool pay(const QString &orderId, const PurchaseGoods &goods, const QString &payInfo,
    const QString &scheme, QObject *context, std::function<void(const QVariantMap &)> done)
{
    // The learner who pays: the answer renews their record, whoever is signed in by then.
    const QString owner = UnconfirmedPayments::owner();
    if (!UnconfirmedPayments::recordFor(owner, orderId, goods))
        return false;
    // The settings took a write: goods of orders made while the disk refused them go along.
    OrderGoods::store();
    // The payment client lives as long as the app; the screen may not.
    Services::payment().payOrder(payInfo, scheme,
        [orderId, goods, owner, context = QPointer<QObject>(context), done = std::move(done)](
            const QVariantMap &result) {
            if (PaymentClient::mayHavePaid(PaymentClient::resultStatus(result)))
                UnconfirmedPayments::recordFor(owner, orderId, goods);
            else
                UnconfirmedPayments::forget(orderId);
            if (context && done)
                done(result);
        });
    return true;
}

} // namespace PaymentHandover
