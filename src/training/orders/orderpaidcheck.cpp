#include "training/orders/orderpaidcheck.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"

#include <QPointer>

#include <memory>

namespace OrderPaidCheck {
namespace {

constexpr qint64 kPaid = 1;

struct Walk
{
    QString orderId;
    QPointer<QObject> context;
    std::function<void(bool)> done;
};

void askPage(const std::shared_ptr<Walk> &walk, int page)
{
    if (!walk->context)
        return;
    QDMapiNet::orderList(kPaid, qint64(page) * QDMapiNet::kOrderPageSize, walk->context,
        [walk, page](SXNetOperation *, const QList<QSharedPointer<planOrderModel>> &orders,
            const QString &errorText) {
            if (!errorText.isNull()) {
                walk->done(false);
                return;
            }
            for (const auto &order : orders) {
                if (order && order->id == walk->orderId) {
                    walk->done(true);
                    return;
                }
            }
            if (orders.size() < QDMapiNet::kOrderPageSize || page + 1 >= kMaxPages) {
                walk->done(false);
                return;
            }
            askPage(walk, page + 1);
        });
}

} // namespace

void run(const QString &orderId, QObject *context, std::function<void(bool paid)> done)
{
    if (!done)
        return;
    auto walk = std::make_shared<Walk>(Walk {orderId, context, std::move(done)});
    if (orderId.isEmpty()) {
        // Nothing names the order, so nothing can confirm it.
        QMetaObject::invokeMethod(
            context, [walk] { walk->done(false); }, Qt::QueuedConnection);
        return;
    }
    askPage(walk, 0);
}

} // namespace OrderPaidCheck
