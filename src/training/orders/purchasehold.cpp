#include "training/orders/purchasehold.h"

#include "training/orders/orderpaidcheck.h"
#include "training/orders/unconfirmedpayments.h"

#include <QPointer>

#include <memory>

namespace PurchaseHold {
namespace {

struct Walk
{
    QStringList orderIds;
    PurchaseGoods goods;
    qsizetype next = 0;
    bool held = false;
    bool bought = false;
    bool settled = false;
    QPointer<QObject> context;
    std::function<void(Verdict)> done;
};

// Whether the record of `orderId` still stands after the server's word `state`.
bool stillHeld(const QString &orderId, OrderPaidCheck::State state)
{
    using State = OrderPaidCheck::State;
    const auto age = UnconfirmedPayments::age(orderId);
    if (!age)
        return false; // another screen of the order has heard the server's word meanwhile
    if (state == State::Unknown)
        return true;
    // Unpaid is what the server says until the payment side has told it: only after the grace
    // does it mean the money never went.
    if (*age < UnconfirmedPayments::kGrace)
        return true;
    UnconfirmedPayments::forget(orderId);
    return false;
}

void askNext(const std::shared_ptr<Walk> &walk)
{
    if (!walk->context)
        return;
    if (walk->next >= walk->orderIds.size()) {
        walk->done(walk->held   ? Verdict::Held
                : walk->bought  ? Verdict::Bought
                : walk->settled ? Verdict::Settled
                                : Verdict::Free);
        return;
    }
    const QString id = walk->orderIds.at(walk->next++);
    OrderPaidCheck::state(id, walk->context, [walk, id](OrderPaidCheck::State state) {
        if (state == OrderPaidCheck::State::Paid) {
            const PurchaseGoods earlier = UnconfirmedPayments::goodsOf(id);
            if (earlier.isEmpty() || walk->goods.isEmpty())
                walk->settled = true; // what it bought may be these goods, or not
            else if (earlier.buysSameAs(walk->goods))
                walk->bought = true;
            // Bought it stays, for every later payment of the same goods.
            UnconfirmedPayments::settle(id);
        } else if (stillHeld(id, state)) {
            walk->held = true;
        }
        askNext(walk);
    });
}

} // namespace

void check(const QStringList &orderIds, const PurchaseGoods &goods, QObject *context,
    std::function<void(Verdict)> done)
{
    if (!done || !context)
        return;
    auto walk = std::make_shared<Walk>(
        Walk {orderIds, goods, 0, false, false, false, context, std::move(done)});
    // Never at once, also with nothing to ask: the caller hears back the same way every time.
    QMetaObject::invokeMethod(
        context, [walk] { askNext(walk); }, Qt::QueuedConnection);
}

} // namespace PurchaseHold
