#include "training/orders/orderpaidcheck.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"

#include <QPointer>

#include <memory>

namespace OrderPaidCheck {
namespace {

constexpr qint64 kUnpaid = 0;
constexpr qint64 kPaid = 1;

enum class Found { Yes, No, Failed };

struct Walk
{
    QString orderId;
    qint64 status = kPaid;
    QPointer<QObject> context;
    std::function<void(Found)> done;
};

void askPage(const std::shared_ptr<Walk> &walk, int page)
{
    if (!walk->context)
        return;
    QDMapiNet::orderList(walk->status, qint64(page) * QDMapiNet::kOrderPageSize, walk->context,
        [walk, page](SXNetOperation *, const QList<QSharedPointer<planOrderModel>> &orders,
            const QString &errorText) {
            if (!errorText.isNull()) {
                walk->done(Found::Failed);
                return;
            }
            for (const auto &order : orders) {
                if (order && order->id == walk->orderId) {
                    walk->done(Found::Yes);
                    return;
                }
            }
            if (orders.size() < QDMapiNet::kOrderPageSize || page + 1 >= kMaxPages) {
                walk->done(Found::No);
                return;
            }
            askPage(walk, page + 1);
        });
}

// Looks for the order in the list of `status`.
void find(const QString &orderId, qint64 status, QObject *context, std::function<void(Found)> done)
{
    auto walk = std::make_shared<Walk>(Walk {orderId, status, context, std::move(done)});
    if (orderId.isEmpty()) {
        // Nothing names the order, so nothing can find it.
        QMetaObject::invokeMethod(
            context, [walk] { walk->done(Found::No); }, Qt::QueuedConnection);
        return;
    }
    askPage(walk, 0);
}

} // namespace

void run(const QString &orderId, QObject *context, std::function<void(bool paid)> done)
{
    if (!done)
        return;
    find(orderId, kPaid, context,
        [done = std::move(done)](Found found) { done(found == Found::Yes); });
}

void state(const QString &orderId, QObject *context, std::function<void(State)> done)
{
    if (!done)
        return;
    const QPointer<QObject> guard(context);
    find(orderId, kPaid, context, [orderId, guard, done = std::move(done)](Found paid) {
        if (paid == Found::Yes) {
            done(State::Paid);
            return;
        }
        if (paid == Found::Failed || !guard) {
            done(State::Unknown);
            return;
        }
        find(orderId, kUnpaid, guard, [done](Found unpaid) {
            done(unpaid == Found::Yes     ? State::Unpaid
                    : unpaid == Found::No ? State::Missing
                                          : State::Unknown);
        });
    });
}

} // namespace OrderPaidCheck
