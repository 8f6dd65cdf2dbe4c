#pragma once

#include "training/orders/purchasegoods.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The orders whose payment was handed to the payment side (and not reported as failed) while
// the server has not said paid yet, each with when that was on the app's clock and, where it is
// known, what the order buys. Kept in the user defaults, so every order screen of such an order,
// in this run or after a restart, starts with "去支付" off, and a new purchase of the same goods
// is held: a second payment of money already on its way is worse than a wait.
//
// Each record belongs to the learner whose order it is: the account the order requests name
// (the bound internal account's login name), read as the record is written and whenever the
// records are consulted. Another learner signed in on the device sees none of them, and the
// learner finds them again after signing back in. Records of an older version name nobody and
// count for whoever is signed in, until they end.
//
// The server listing the order as unpaid is its normal word until the payment side has told it,
// so it lifts the block only kGrace after the record; the server's "paid" lifts it at once.
//
// A payment the server confirmed (settle()) stays known as bought, with what it bought, by
// whichever screen heard the server: another unpaid order of the same goods stays payable in
// the order list, and paying it would buy them twice. It stops exactly what it bought: a plan
// bought whole stops the plan's order, not its electives, and a course order stops the orders
// of its courses, not the plan's. It ends when the plan, loaded kGrace after the confirmation or
// later, still offers the goods (the purchase did not last: refunded, or the plan ended), or
// beyond kMaxKept. One whose goods are not known may have bought any goods, except those such a
// plan offered since.
namespace UnconfirmedPayments {

inline constexpr std::chrono::minutes kGrace {10};
// The oldest records go beyond this many; each screen that meets one asks the server anyway.
inline constexpr int kMaxKept = 50;
// Posted on NotificationCenter when a record ended (the server's word, or a payment that moved no
// money): a screen that waits on the order follows the record as it stands.
inline constexpr char kRecordEndedNotification[] = "UnconfirmedPaymentEnded";

// The account whose records are written and consulted now: the bound internal account's login
// name, empty without one.
QString owner();
// Records `orderId` as perhaps paid, now, for owner(); `goods` may be empty (not known: then it
// holds every purchase). Answers whether the record reached the disk: a payment must not leave
// without it. A record the disk refused is not kept in memory either (the records stay as they
// were), so it blocks and holds nothing.
bool record(const QString &orderId, const PurchaseGoods &goods = {});
// As record(), for the order of `account` (empty: nobody's), whoever is signed in now: the
// payment side's answer renews the record of the learner who paid.
bool recordFor(const QString &account, const QString &orderId, const PurchaseGoods &goods);
// The server has decided: the order is no longer waited for (kRecordEndedNotification follows).
// False when the disk refused the change; the record then stands, in memory as on disk.
bool forget(const QString &orderId);
// The server listed `orderId` paid: its record ends (as with forget()) and the order is kept as
// bought, by the record's learner (else owner()), with the goods its record knew, else `goods`
// (which may be empty: not known). False when the disk refused the change; the record then
// stands, and nothing is kept as bought.
bool settle(const QString &orderId, const PurchaseGoods &goods = {});
// The learner's bought orders whose known goods buy the same as `goods`
// (PurchaseGoods::buysSameAs()).
QStringList bought(const PurchaseGoods &goods);
// The learner's bought orders whose goods are not known and may be `goods`: all of them, except
// those past which a plan offered `goods` again.
QStringList mayHaveBought(const PurchaseGoods &goods);
// Every bought order of the learner: what a payment of goods that are not known may pay again.
QStringList settled();
// A plan loaded at `shownAt` (ms since the epoch, the app's clock) offers `goods` for sale: the
// learner's orders bought at least kGrace before that did not buy them for good. Those that
// bought the same no longer count; those whose goods are not known keep that these were not
// among them.
void offeredAgain(const PurchaseGoods &goods, qint64 shownAt);
// How long after its record `orderId` is now; nothing when it is not recorded for the learner.
std::optional<std::chrono::milliseconds> age(const QString &orderId);
// The learner's recorded orders that buy something of `goods` (PurchaseGoods::overlaps()), and
// those whose goods are not known (an older version's record, an order made elsewhere, or one
// whose goods never reached the disk): they may buy anything. Empty goods (a purchase that buys
// nothing) are held by nothing.
QStringList holding(const PurchaseGoods &goods);
// Every recorded order of the learner: what holds a payment of goods that are not known, since
// those may be any of the others'.
QStringList recorded();
// What the recorded `orderId` buys; empty when that is not known.
PurchaseGoods goodsOf(const QString &orderId);

} // namespace UnconfirmedPayments
