#pragma once

#include <QString>

#include <functional>

class QObject;

// Asks the server whether an order is paid: whether its id is among the paid orders
// ("order_list" status 1), page by page, newest first, until it is found or the pages end.
// `done` runs once on `context`'s thread, with false also when a request fails; it is dropped
// when `context` goes first.
namespace OrderPaidCheck {

inline constexpr int kMaxPages = 10;

void run(const QString &orderId, QObject *context, std::function<void(bool paid)> done);

// What the server says of an order: paid, still unpaid (among the unpaid orders, status 0), in
// neither list (deleted, or past the pages asked), or not known (a request failed).
enum class State { Paid, Unpaid, Missing, Unknown };
void state(const QString &orderId, QObject *context, std::function<void(State)> done);

} // namespace OrderPaidCheck
