#pragma once

#include "training/orders/purchasegoods.h"

#include <QStringList>

#include <functional>

class QObject;

// Whether a new purchase must wait for earlier payments of the same goods that the payment side
// reported and the server has not confirmed (UnconfirmedPayments::holding()). The server is asked
// about each such order: "paid" settles its record (what it bought stays bought:
// UnconfirmedPayments::settle()); unpaid, or in neither list, ends it once
// UnconfirmedPayments::kGrace has passed since the record; anything else, a failed request
// included, keeps it.
namespace PurchaseHold {

enum class Verdict {
    Free, // nothing stands in the way
    Held, // an earlier payment is still being confirmed
    // The server confirmed an earlier payment that bought the same as the new purchase
    // (PurchaseGoods::buysSameAs()): nothing to buy anew.
    Bought,
    // The server confirmed an earlier payment where the goods of either are not known: what the
    // learner owns may have changed, these goods among it or not.
    Settled,
};

// Asks about `orderIds` one after another, for a purchase of `goods` (empty: not known); `done`
// runs once, later, on `context`'s thread, and is dropped when `context` goes first. A confirmed
// payment of other goods than these holds nothing.
void check(const QStringList &orderIds, const PurchaseGoods &goods, QObject *context,
    std::function<void(Verdict)> done);

} // namespace PurchaseHold
