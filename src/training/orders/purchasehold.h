#pragma once

#include <QStringList>

#include <functional>

class QObject;

// Whether a new purchase must wait for earlier payments of the same goods that the payment side
// reported and the server has not confirmed (UnconfirmedPayments::holding()). The server is asked
// about each such order: "paid" settles its record (the goods are bought, or may be when the
// record does not know them, and stay so: UnconfirmedPayments::settle()); unpaid, or in neither
// list, ends it once UnconfirmedPayments::kGrace has passed since the record; anything else, a
// failed request included, keeps it.
namespace PurchaseHold {

enum class Verdict {
    Free, // nothing stands in the way
    Held, // an earlier payment is still being confirmed
    Bought, // the server confirmed an earlier payment of these goods: nothing to buy anew
    // The server confirmed an earlier payment whose goods are not known: what the learner owns
    // may have changed, these goods among it or not.
    Settled,
};

// Asks about `orderIds` one after another; `done` runs once, later, on `context`'s thread, and is
// dropped when `context` goes first.
void check(const QStringList &orderIds, QObject *context, std::function<void(Verdict)> done);

} // namespace PurchaseHold
