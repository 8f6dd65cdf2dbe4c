#pragma once

#include "training/orders/purchasegoods.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

// Hands an order's payment to the payment client, and takes its result, for whichever screen
// asked. The order is written down as perhaps paid (UnconfirmedPayments, on disk) before the
// payment leaves the app: a screen closed meanwhile, or the app ended while the payment side
// holds the payment, leaves the record, and the order and its goods stay held until the server
// decides. The result is handled here, not by the screen, so it counts also when no screen is
// left to hear it: one that says no money moved ends the record, any other renews it (the grace
// counts from the payment side's word). Then `done` hears the result on `context`, unless
// `context` has gone.
namespace PaymentHandover {

// Nothing leaves, and the answer is false, when the record could not be written.
bool pay(const QString &orderId, const PurchaseGoods &goods, const QString &payInfo,
    const QString &scheme, QObject *context, std::function<void(const QVariantMap &)> done);

} // namespace PaymentHandover
