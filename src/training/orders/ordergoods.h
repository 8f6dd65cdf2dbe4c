#pragma once

#include "training/orders/purchasegoods.h"

#include <QString>

// What each order the app made buys, written down when the server creates the order. The order
// list's orders name no goods of their own, so a payment of such an order (from the list, in this
// run or a later one) is held by, and holds, payments of the same goods as one made on the plan's
// detail is. An order the app never made (or one gone past the bound, or one whose goods a kill
// took before they reached the disk) has no goods here: its payment holds every purchase until
// the server has decided (UnconfirmedPayments::holding()), and waits for every unconfirmed one.
//
// A disk that refuses the list (full, or a folder in place of the settings file) does not make
// an order's goods unknown: the changes are kept in memory over what the disk holds and written
// once the settings take a write, by the next call here (or store()) or by a StoreRetry (right
// after any write the disk cache takes, else on the app's clock). Main thread only.
namespace OrderGoods {

// The oldest orders go beyond this many.
inline constexpr int kMaxKept = 50;

void remember(const QString &orderId, const PurchaseGoods &goods);
// Empty goods when the order is not known.
PurchaseGoods of(const QString &orderId);
// The order is gone (deleted): nothing will pay it again.
void forget(const QString &orderId);
// Writes the list kept since the disk refused it; whether nothing is left unwritten.
bool store();

} // namespace OrderGoods
